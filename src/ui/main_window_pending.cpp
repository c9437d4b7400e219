// Window members whose own files are not written yet. Whoever writes a member's real
// file deletes it here in the same commit.
#include "main_window.h"

void TFormMain::MenuHelpClick() {}
void TFormMain::MenuVersionClick() {}
void TFormMain::MenuCreateShortcutClick() {}
void TFormMain::CreateVersionDialog() {}
