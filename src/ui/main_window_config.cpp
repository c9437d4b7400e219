// The settings command of the menu: the settings dialog over the main window.
#include "main_window.h"

void TFormMain::MenuConfigClick() {}
void TFormMain::CreateConfigDialog() {}
