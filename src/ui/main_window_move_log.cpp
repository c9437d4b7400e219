// SPDX-License-Identifier: GPL-3.0-or-later
// The time of every move: the log's events on the window's clock, and the 消費時間 window.
#include "main_window.h"

#include "../clock/time_source.h"
#include "../storage/game_folder.h"
#include "../storage/user_folders.h"
#include "desktop_services.h"
#include "move_log_window.h"

std::string TFormMain::LogNow() const
{
    return LogStamp(time_.now());
}

void TFormMain::MenuMoveLogClick()
{
    if (!FormMoveLog) {
        // Exports are proposed beside the saved games.
        FormMoveLog = new TFormMoveLog(GameLog, *this, services_, time_,
                                       StorageFoldersFor(Folda).games / kGameFolderName, this);
    }
    FormMoveLog->Refresh();
    FormMoveLog->show();
    FormMoveLog->raise();
    FormMoveLog->activateWindow();
}

void TFormMain::MoveLogChanged()
{
    if (FormMoveLog && FormMoveLog->isVisible())
        FormMoveLog->Refresh();
    PublishTournamentLog();
}

void TFormMain::LogCorrection(std::vector<FigureChange> changes)
{
    AppendCorrection(GameLog, *this, std::move(changes), LogNow());
    MoveLogChanged();
    KeepRecoveryCopy();
}
