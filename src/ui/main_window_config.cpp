// The settings command of the menu: the settings dialog over the main window.
#include "config_dialog.h"
#include "main_window.h"

void TFormMain::CreateConfigDialog()
{
    FormConfig = new TFormConfig(*this);
}

void TFormMain::MenuConfigClick()
{
    FormConfig->CentreOnScreen();
    FormConfig->exec();
}
