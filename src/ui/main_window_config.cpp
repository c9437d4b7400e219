// SPDX-License-Identifier: GPL-3.0-or-later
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
    // The keyboard comes back to the clock at once: the players' next key is theirs,
    // not lost while the window manager looks for a window to focus.
    if (!closing_ && isVisible())
        activateWindow();
}
