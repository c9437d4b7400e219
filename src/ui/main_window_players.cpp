// SPDX-License-Identifier: GPL-3.0-or-later
// One key and one half of the window per player, and the arbiter's correction of a
// stopped clock. The rules are in clock/player_keys.h and clock/time_correction.h; this
// file applies them to the window's events and controls.
#include "main_window.h"

#include "../clock/command_states.h"
#include "../clock/time_control.h"
#include "../clock/time_correction.h"
#include "../storage/game_file.h"
#include "hint_texts.h"
#include "time_correction_dialog.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

bool TFormMain::SentePanelOnLeft() const
{
    return game_.SenteOnLeft();
}

GamePhase TFormMain::PhaseNow() const
{
    return game_.Phase();
}

void TFormMain::SetPlayerKeys(const PlayerKeys& keys)
{
    playerKeys_ = keys;
    for (HeldKeyFilter& key : playerKey_)
        key.Reset();
    // The hint says how the move ends now.
    ShowGame();
}

QString TFormMain::StartHint() const
{
    if (!playerKeys_.enabled)
        return kStartHint;
    return QStringLiteral("後手が自分のキー(%1)か画面の後手側を押すと対局を開始します。")
        .arg(Q(SideOnPanel(PanelSide::Left, SentePanelOnLeft()) == kGote ? playerKeys_.left : playerKeys_.right));
}

QString TFormMain::PlayerKeysRunningHint() const
{
    return QStringLiteral("手番の対局者が自分のキー(左 %1、右 %2)か自分の側の画面を押すと手番が変わります。")
        .arg(Q(playerKeys_.left), Q(playerKeys_.right));
}

bool TFormMain::HandlePlayerPress(PanelSide panel)
{
    if (!game_.TakesPressNow())
        return false;
    const PressResult result = PlayerPress(panel, SentePanelOnLeft(), PhaseNow(), Fields().Teban);
    if (result == PressResult::Nothing)
        return false;
    game_.PressWithLockOut();
    return true;
}

bool TFormMain::HandlePlayerClick(QPoint clientPos)
{
    QWidget* hit = HitControl(clientPos);
    if (hit == BtnStopTimer || hit == PanelMenu)
        return false;
    const std::optional<PanelSide> half = HalfOf(clientPos.x(), width());
    return half && HandlePlayerPress(*half);
}

bool TFormMain::HandlePlayerKey(const QKeyEvent* key, std::uint64_t stamp)
{
    std::optional<PanelSide> panel = PanelOfKey(KeyName(key->nativeVirtualKey()), playerKeys_);
    // A release may come when its key no longer has a name (a device's key map changed
    // meanwhile): the key that was pressed is known by its code.
    if (!panel && key->type() == QEvent::KeyRelease && key->nativeScanCode() != 0) {
        for (const PanelSide side : {PanelSide::Left, PanelSide::Right})
            if (playerKeyCode_[side == PanelSide::Left ? 0 : 1] == key->nativeScanCode())
                panel = side;
    }
    if (!panel)
        return false;
    const int index = *panel == PanelSide::Left ? 0 : 1;
    HeldKeyFilter& filter = playerKey_[index];
    if (key->type() == QEvent::KeyRelease) {
        filter.Release(stamp);
        if (longPress_[index])
            longPress_[index]->stop();
    } else {
        playerKeyCode_[index] = key->nativeScanCode();
        if (filter.Press(stamp) && !key->isAutoRepeat()) {
            HandlePlayerPress(*panel);
            // Still down a second later (its release stops the timer): the clock is read.
            if (playerKeys_.longPressReads) {
                if (!longPress_[index]) {
                    longPress_[index] = new QTimer(this);
                    longPress_[index]->setSingleShot(true);
                    longPress_[index]->setInterval(kLongPressMs);
                    connect(longPress_[index], &QTimer::timeout, this, &TFormMain::ReadClockAloud);
                }
                longPress_[index]->start();
            }
        }
    }
    return true;
}

// --- the arbiter's correction ---

bool TFormMain::IsClockStopped() const
{
    return game_.IsClockStopped();
}

void TFormMain::RefreshCommands()
{
    const bool paused = game_.IsPaused();
    const bool afterReplay = !GameLog.empty() && GameLog.entries.back().kind == LogKind::Replay;
    const CommandStates c = CommandsFor(PhaseNow(), paused, afterReplay);
    BtnStopTimer->setEnabled(c.stopTimer);
    MenuStopTimer->setEnabled(c.stopTimer);
    MenuStopTimer->setText(paused ? kStartCaption : kStopCaption);
    MenuConfig->setEnabled(c.config);
    MenuSaveData->setEnabled(c.saveData);
    MenuLoadData->setEnabled(c.loadData);
    MenuSennichite->setEnabled(c.sennichite);
    MenuCorrection->setEnabled(c.correction);
    MenuResetClock->setEnabled(c.resetClock);
}

void TFormMain::MenuCorrectionClick()
{
    if (!IsClockStopped())
        return;
    TimeCorrectionDialog dialog(Fields(), this, SentePanelOnLeft());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog waited for the arbiter; the game may have changed meanwhile (a recovery
    // notice, a timetable stop), so the values are checked against the game as it is now.
    if (!IsClockStopped())
        return;
    if (game_.Correct(dialog.Values()))
        ShowLoadedTimetable();
}
