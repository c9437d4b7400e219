// Window members whose own files are not written yet. Whoever writes a member's real
// file deletes it here in the same commit.
#include "main_window.h"

void TFormMain::TimerNowTimer(QObject*) {}
void TFormMain::ShowCountDown() {}
void TFormMain::MenuSennichiteClick() {}
void TFormMain::ChooseBackPictures() {}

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
