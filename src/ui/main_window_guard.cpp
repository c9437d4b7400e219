// SPDX-License-Identifier: GPL-3.0-or-later
// The questions that come before a command loses a game under way: the reset, closing
// the window and new times from the settings. A ready clock or an ended game has nothing
// to lose, and nothing is asked then.
#include "main_window.h"

#include "desktop_services.h"

#include <QAction>

QString TFormMain::GameUnderWayText() const
{
    return QStringLiteral("対局が進行中です(%1手)。").arg(Fields().Tesu);
}

bool TFormMain::ConfirmLosingGame(const QString& question, const QString& proceed)
{
    if (!IsGameUnderWay())
        return true;
    return services_.confirm(this, GameUnderWayText() + u'\n' + question, proceed);
}

void TFormMain::MenuResetClockCommand()
{
    if (!ConfirmLosingGame(QStringLiteral("時計をリセットすると、この対局の手数と残り時間は失われます。\n"
                                          "時計をリセットしますか?"),
                           QStringLiteral("リセットする(&R)")))
        return;
    MenuResetClockClick();
}

bool TFormMain::MayClose()
{
    if (!IsGameUnderWay())
        return true;
    // A second request while the question is open (the close box again, Ctrl+Q) waits
    // for the answer to the first.
    if (askingToClose_)
        return false;
    askingToClose_ = true;
    const DesktopServices::CloseChoice choice = services_.askBeforeClosing(
        this, GameUnderWayText() + QStringLiteral("\n保存せずに終了すると、この対局は失われます。\n"
                                                  "終了する前に対局状態を保存しますか?"));
    askingToClose_ = false;
    switch (choice) {
    case DesktopServices::CloseChoice::Discard:
        return true;
    case DesktopServices::CloseChoice::SaveFirst:
        // A save cancelled or failed keeps the window and the game.
        return SaveGameWithDialog();
    case DesktopServices::CloseChoice::Stay:
        break;
    }
    return false;
}
