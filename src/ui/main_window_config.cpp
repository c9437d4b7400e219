// The settings command of the menu: the settings dialog over the main window.
#include "config_dialog.h"
#include "main_window.h"

#include "../clock/time_display.h"

#include <QLabel>

void TFormMain::CreateConfigDialog()
{
    FormConfig = new TFormConfig(*this);
}

void TFormMain::MenuConfigClick()
{
    FormConfig->CentreOnScreen();
    FormConfig->exec();
}

void TFormMain::ShowSenGoCaptions()
{
    for (int i : {kSente, kGote}) {
        LblSenGo[i]->setText(QString::fromStdString(SenGoCaption(i, Taikyokusha[i])));
        LblSenGo[i]->adjustSize();
    }
}
