// SPDX-License-Identifier: GPL-3.0-or-later
// Moves, pause and resume, reset and the one-second tick of the running clock.
#include "main_window.h"

#include "../clock/clock_reading.h"

#include "../clock/announcements.h"
#include "../clock/tick.h"
#include "../clock/time_control.h"
#include "../clock/time_display.h"
#include "../clock/time_source.h"
#include "../schedule/timetable.h"
#include "bevel_label.h"
#include "desktop_services.h"
#include "figure_measures.h"
#include "hint_texts.h"
#include "image_widget.h"
#include "window_style.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <chrono>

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

void TFormMain::DrawTime(int n)
{
    const PanelTexts t = DrawTimeTexts(*this, n);
    if (t.underLimit) {
        ImgBack[n]->hide();
        SetBackground(PanelTime[n], ToQColor(kLimitColor));
    } else {
        SetBackground(PanelTime[n], ToQColor(kMainTimeColor));
        ImgBack[n]->show();
    }
    LblKeikaTime[n]->setVisible(!t.usedLine.empty());
    if (n == Teban)
        SetBackground(PanelTeban, PanelTime[n]->palette().color(QPalette::Window));
    LblTime[n]->SetCaption(Q(t.figures));
    CentreFigures(n);
    // Only the letters that changed are repainted, with what lies beneath them.
    SetFiguresText(LblKeikaTime[n], Q(t.usedLine));
    PublishLive();
}

void TFormMain::SetFigureColors(int side)
{
    SetTextColor(LblTime[side], ToQColor(HColor));
    SetTextColor(LblTime[1 - side], ToQColor(kSilver));
}

void TFormMain::ChangeTeban()
{
    // The move's second is counted from the press, not from the end of the redrawing
    // and logging below.
    const auto pressed = std::chrono::steady_clock::now();
    GameTimer->stop();
    if (Teban == kNoSide) {
        if (IsSetTaikyokuTime) {
            TimerNow->stop();
            ShowNextStopTime();
        } else {
            LblStartCountDown->hide();
        }
        SetHint(RunningHint());
        BtnStopTimer->setText(kStopCaption);
    } else {
        services_.playMoveSound();
        // A move after a time over goes on with the game: the hint of a running clock.
        if (LblSpaceKey->text() != RunningHint())
            SetHint(RunningHint());
        ++Tesu;
        ShowTesu();
        // The move is complete: its increment, and the rest of a unit it used is gone.
        EndMoveAndLog(*this, GameLog, LogNow());
        DrawTime(Teban);
    }

    const bool starting = Teban == kNoSide;
    Teban = Teban == kSente ? kGote : kSente;
    const int t = Teban;
    if (starting)
        LogStart(GameLog, *this, LogNow());
    MoveLogChanged();
    // Off from the press itself: the settings must not open beside a game shown as running.
    RefreshCommands();
    PanelTeban->show();
    SetPanelTebanTo(t);
    KeikaTime[t] = 0;
    LblKeikaTime[t]->setText(Q(FreshUsedLine(IsNoNokoriSecond)));
    LblKeikaTime[t]->adjustSize();
    SetFigureColors(t);
    PublishLiveNow();
    if (NokoriTime[t] == 0)
        DrawTime(t);
    else if (IsNoNokoriSecond)
        ProgressBarSecond[t]->setValue(ProgressBarSecond[t]->maximum());
    // The first move is charged from the press like every other: the start is announced
    // over the running clock, where it ends before the move's first call.
    if (!IsTaikyokuStartByTimer && Tesu == 0) {
        if (const std::string start = StartAnnouncement(*this); !start.empty())
            SpeakTime(start);
    } else if (!starting && speakEachMove_) {
        SpeakTime(MoveConfirmText(t));
    }
    GameTimer->start(pressed);
    TimerNow->start();
    KeepRecoveryCopy();
}

void TFormMain::ShowNextStopTime()
{
    const auto text = NextStopTimeText(*this, time_.now().timeOfDay());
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
    if (Teban == kNoSide || IsTimerChanging)
        return;
    IsTimerChanging = true;
    const bool byButton = sender == BtnStopTimer;
    if (BtnStopTimer->text() == kStopCaption) {
        GameTimer->stop();
        BtnStopTimer->setText(kStartCaption);
        IsTurnEnable = false;
        SetHint(kPausedHint);
        // The clock stopped for the end of the game is no pause: the result follows.
        if (!IsTaikyokuEnd) {
            LogPause(GameLog, *this, LogNow());
            MoveLogChanged();
        }
        if (byButton)
            SpeakTime(kPauseText);
    } else {
        GameTimer->start();
        BtnStopTimer->setText(kStopCaption);
        IsTurnEnable = true;
        SetHint(RunningHint());
        if (IsSetTaikyokuTime)
            ShowNextStopTime();
        else
            LblStartCountDown->hide();
        LogResume(GameLog, *this, LogNow());
        MoveLogChanged();
        if (byButton)
            SpeakTime(kResumeText);
        PanelInfo->setFocus();
    }
    RefreshCommands();
    KeepRecoveryCopy();
    PublishLive();
    QCoreApplication::processEvents();
    LockOut();
    IsTimerChanging = false;
}

void TFormMain::MenuIsTurnByClockClickedClick()
{
    if (!IsStart && IsSide(Teban) && GameTimer->isActive())
        SetHint(RunningHint());
}

void TFormMain::MenuResetClockClick()
{
    IsTaikyokuEnd = false;
    GameTimer->stop();
    TimerNow->start();
    Teban = kNoSide;
    BtnStopTimer->setText(kStopCaption);
    Tesu = 0;
    ShowTesu();
    PanelTeban->hide();
    SetPanelTebanTo(kSente);
    IsTurnEnable = true;
    SetHint(StartHint());
    ResetTimes(*this);
    for (int i : {kSente, kGote}) {
        SetTextColor(LblTime[i], ToQColor(kSilver));
        ProgressBarSecond[i]->setVisible(IsNoNokoriSecond && NokoriTime[i] > 0);
        ProgressBarSecond[i]->setValue(ProgressBarSecond[i]->maximum());
        DrawTime(i);
    }
    RefreshCommands();
    GameLog.entries.clear(); // a new game
    MoveLogChanged();
    DropRecoveryCopy();
    CancelHallStart(); // the hall's start was for the game before
}

bool TFormMain::HandleClick(QPoint clientPos)
{
    if (IsTurning || !IsTurnEnable)
        return false;
    QWidget* hit = HitControl(clientPos);
    if (hit == BtnStopTimer || hit == PanelMenu)
        return false;
    if (MenuIsTurnByClockClicked->isChecked() && IsSide(Teban) && hit != PanelTime[Teban] && hit != PanelTeban)
        return false;
    TurnWithLockOut();
    return true;
}

void TFormMain::TurnWithLockOut()
{
    // A second press within the lock-out, a double click or a bounce, ends nothing more.
    IsTurning = true;
    ChangeTeban();
    QCoreApplication::processEvents();
    LockOut();
    IsTurning = false;
}

void TFormMain::GameTick()
{
    if (!IsSide(Teban))
        return;
    services_.keepAwake();
    const int s = Teban;
    const TickStep step = CountSecond(*this);
    if (step.progress >= 0)
        ProgressBarSecond[s]->setValue(step.progress);
    // Every second goes into the recovery copy (the writer thread does the disk's part):
    // a crash then costs the thinking player less than the second under way.
    KeepRecoveryCopy();

    switch (step.kind) {
    case TickCase::MainTime:
    case TickCase::Limit:
    case TickCase::KouryoStarted:
        if (!step.speech.empty())
            SpeakTime(step.speech);
        break;
    case TickCase::MainTimeSpent:
        // The side now plays under the limit with nothing used yet: red panel, 000. The
        // limit runs from this second while the voice says so, as a timekeeper speaks
        // over a running clock.
        DrawTime(s);
        ProgressBarSecond[s]->hide();
        if (!step.speech.empty())
            SpeakTime(step.speech);
        break;
    case TickCase::TimeOver: {
        // The wall clock goes on: with the game clock stopped and the players' keys still
        // live, the timetable finds nothing to start, pause or resume.
        GameTimer->stop();
        LogTimeOver(GameLog, *this, LogNow());
        MoveLogChanged();
        SpeakTime(step.speech);
        // The room hears the result at once, as a timekeeper calls it; the question only
        // lets the arbiter take it back.
        SpeakTime(WinnerText(Tesu, WinnerCall(*this, 1 - s)));
        DrawTime(s);
        RefreshCommands();
        SetHint(playerKeys_.enabled ? kTimeOverPlayerKeysHint : kTimeOverHint);
        // The question is a modal box: it waits until this tick has ended.
        QTimer::singleShot(0, this, [this, s, tesu = Tesu] { AskTimeOver(s, tesu); });
        return;
    }
    }
    if (IsSide(Teban))
        DrawTime(Teban);
}

void TFormMain::AskTimeOver(int side, int tesu)
{
    // Anything done to the clock since the time ran out (a reset, a replay, a load, a
    // move) has already answered the question.
    const auto stillOver = [&] {
        return !closing_ && Teban == side && Tesu == tesu && !GameTimer->isActive() && !IsTaikyokuEnd &&
               BtnStopTimer->text() == kStopCaption;
    };
    if (!stillOver())
        return;
    const bool end = services_.question(this, QStringLiteral("タイムオーバー!\n対局を終了しますか?"));
    if (!stillOver())
        return;
    if (!end) {
        // The game goes on (a wrong press, a faulty clock): what was announced is taken
        // back aloud, and the log, which records a result only once it stands, has none.
        SpeakTime(kResultWithdrawnText);
        if (!TimerNow->isActive())
            TimerNow->start();
        return;
    }
    // The ended game must not be resumed by the timetable.
    TimerNow->stop();
    IsTaikyokuEnd = true;
    BtnStopTimerClick(GameTimer);
    RefreshCommands();
    SetHint(kEndedHint);
    const int w = 1 - side;
    LogResult(GameLog, *this, w, LogNow());
    MoveLogChanged();
    services_.information(this, Q(ResultMessage(Tesu, LblSenGo[w]->text().toStdString(), IsAddSan)));
}
