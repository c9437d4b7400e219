// Window members whose own files are not written yet. Whoever writes a member's real
// file deletes it here in the same commit.
#include "main_window.h"

bool TFormMain::ConfigFileExists() const { return false; }
void TFormMain::ReadConfigFile() {}
void TFormMain::ReadWindowSize() {}
void TFormMain::WriteConfigFile() {}
void TFormMain::PrepareGameFolder() {}
void TFormMain::MenuSaveDataClick() {}
void TFormMain::MenuLoadDataClick() {}

void TFormMain::MenuConfigClick() {}
void TFormMain::MenuHelpClick() {}
void TFormMain::MenuVersionClick() {}
void TFormMain::MenuCreateShortcutClick() {}
