// SPDX-License-Identifier: GPL-3.0-or-later
// The game on the window: the controller's state shown on the panels, and the window's
// handlers of presses, the stop button, the reset and the arbiter's time-over question.
#include "main_window.h"

#include "../clock/time_control.h"
#include "../clock/time_display.h"
#include "../clock/time_source.h"
#include "../schedule/timetable.h"
#include "clock_panel.h"
#include "desktop_services.h"
#include "figure_measures.h"
#include "hint_texts.h"
#include "image_widget.h"
#include "window_style.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

QString TFormMain::RunningHint() const
{
    if (playerKeys_.enabled)
        return PlayerKeysRunningHint();
    if (MenuIsTurnByClockClicked->isChecked())
        return QStringLiteral("手番側の時計をクリックすれば相手の手番に変わります。\n[Enter]キー押下でも手番が変わります。");
    return QStringLiteral("画面上のどこをクリックしても手番が変わります。\n[Enter]キー押下でも手番が変わります。");
}

QString TFormMain::HintNow() const
{
    switch (game_.Phase()) {
    case GamePhase::Ready:
        return StartHint();
    case GamePhase::Running:
        return RunningHint();
    case GamePhase::Paused:
        return kPausedHint;
    case GamePhase::TimeOver:
        // A game loaded or corrected with a side's time over waits, paused, for the players.
        if (game_.IsPaused())
            return kPausedHint;
        return playerKeys_.enabled ? kTimeOverPlayerKeysHint : kTimeOverHint;
    case GamePhase::Ended:
        return kEndedHint;
    }
    return {};
}

void TFormMain::DrawTime(int n)
{
    const GameFields& g = Fields();
    PanelView view;
    view.texts = DrawTimeTexts(g, n);
    view.caption = Q(game_.Caption(n));
    view.figureColor = n == g.Teban ? g.HColor : kSilver;
    view.barShown = g.IsNoNokoriSecond && g.NokoriTime[n] > 0;
    view.progress = game_.Progress(n);
    panels_[n]->Show(view);
}

void TFormMain::ShowGame()
{
    const GameFields& g = Fields();
    // The panels stand where the players sit.
    const bool senteLeft = game_.SenteOnLeft();
    PanelTime[kSente]->move(senteLeft ? PanelTimeLeftPos : PanelTimeRightPos, PanelTime[kSente]->y());
    PanelTime[kGote]->move(senteLeft ? PanelTimeRightPos : PanelTimeLeftPos, PanelTime[kGote]->y());
    for (int i : {kSente, kGote})
        DrawTime(i);
    PanelTeban->setVisible(IsSide(g.Teban));
    // The hidden marker waits beside 先手 after a new game or a swap; at start-up it stands
    // where it was designed.
    if (IsSide(g.Teban) || markerFollows_)
        SetPanelTebanTo(IsSide(g.Teban) ? g.Teban : kSente);
    // The count is measured for its box only when it changes.
    if (g.Tesu != shownTesu_) {
        shownTesu_ = g.Tesu;
        ShowTesu();
    }
    BtnStopTimer->setText(game_.IsPaused() ? kStartCaption : kStopCaption);
    if (const QString hint = HintNow(); hint != shownHint_)
        SetHint(hint);
    const QString title = Q(game_.Title());
    if (windowTitle() != title)
        setWindowTitle(title);
    RefreshCommands();
    // A turn, a count or a phase goes to the pages before the voice speaks; a tick's new
    // figures once the handler is done.
    const auto facts = std::make_tuple(g.Teban, g.Tesu, game_.Phase());
    if (facts != publishedAtOnce_) {
        publishedAtOnce_ = facts;
        PublishLiveNow();
    } else {
        PublishLive();
    }
}

void TFormMain::ShowRunningCountDown()
{
    if (Fields().IsSetTaikyokuTime)
        ShowNextStopTime();
    else
        LblStartCountDown->hide();
}

void TFormMain::ChangeTeban()
{
    game_.Press();
}

void TFormMain::ShowNextStopTime()
{
    const auto text = NextStopTimeText(Fields(), time_.now().timeOfDay());
    if (!text) {
        LblStartCountDown->hide();
        return;
    }
    LblStartCountDown->setText(Q(*text));
    LblStartCountDown->resize(LblStartCountDown->fontMetrics().horizontalAdvance(LblStartCountDown->text()) + 20,
                              LblStartCountDown->height());
    LblStartCountDown->show();
}

void TFormMain::BtnStopTimerClick(QObject* sender)
{
    // The button and its key say so aloud; the timetable and the hall say their own texts.
    game_.PauseOrResume(sender == BtnStopTimer);
}

void TFormMain::MenuIsTurnByClockClickedClick()
{
    ShowGame();
}

void TFormMain::MenuResetClockClick()
{
    game_.Reset();
    CancelHallStart(); // the hall's start was for the game before
}

bool TFormMain::HandleClick(QPoint clientPos)
{
    if (!game_.TakesPressNow())
        return false;
    QWidget* hit = HitControl(clientPos);
    if (hit == BtnStopTimer || hit == PanelMenu)
        return false;
    const int teban = Fields().Teban;
    if (MenuIsTurnByClockClicked->isChecked() && IsSide(teban) && hit != PanelTime[teban] && hit != PanelTeban)
        return false;
    game_.PressWithLockOut();
    return true;
}

void TFormMain::GameTick()
{
    game_.Tick();
}

void TFormMain::AskTimeOver(int side, int tesu)
{
    if (closing_ || !game_.TimeOverStands(side, tesu))
        return;
    const bool end = services_.question(this, QStringLiteral("タイムオーバー!\n対局を終了しますか?"));
    game_.AnswerTimeOver(side, tesu, end);
}

void TFormMain::ShowResult(const QString& message)
{
    // The ended game must not be resumed by the timetable.
    TimerNow->stop();
    services_.information(this, message);
}
