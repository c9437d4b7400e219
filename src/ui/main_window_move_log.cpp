// SPDX-License-Identifier: GPL-3.0-or-later
// The time of every move: the log's events on the window's clock, and the 消費時間 window.
#include "main_window.h"

#include "../clock/time_source.h"
#include "../storage/game_folder.h"
#include "../storage/user_folders.h"
#include "desktop_services.h"
#include "move_log_window.h"
#include "window_size_rules.h"

#include <QScreen>
#include <algorithm>

namespace {

// The 消費時間 window's size where the screen has room, and the least that keeps its
// table, charts and buttons usable (a 1024×600 netbook screen holds it).
constexpr PixelSize kLogWindowSize{1240, 700};
constexpr PixelSize kLogWindowFloor{640, 400};

PixelRect RectOf(const QRect& r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

// Opens `log` beside the clock's frame, within the work area of the clock's screen: the
// clock stays in view and the players keep playing.
void PlaceBesideClock(TFormMoveLog& log)
{
    const auto* clock = log.parentWidget();
    const QScreen* screen = clock ? clock->screen() : nullptr;
    if (!screen)
        return;
    const PixelRect frame = BesideRect(RectOf(screen->availableGeometry()), RectOf(clock->frameGeometry()),
                                       kLogWindowSize, kLogWindowFloor);
    // The window manager adds its frame around the client area: the frame is what has
    // to fit, and the clock's own frame tells how thick it is.
    const int sides = clock->frameGeometry().width() - clock->width();
    const int top = clock->frameGeometry().height() - clock->height();
    log.resize(std::max(frame.width - sides, 1), std::max(frame.height - top, 1));
    log.move(frame.x, frame.y);
}

} // namespace

void TFormMain::MenuMoveLogClick()
{
    if (!FormMoveLog) {
        // Exports are proposed beside the saved games.
        FormMoveLog = new TFormMoveLog(GameLog, Fields(), services_, time_,
                                       StorageFoldersFor(Folda).games / kGameFolderName, this);
        PlaceBesideClock(*FormMoveLog);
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
