// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_controller.h"

#include "../clock/announcements.h"
#include "../clock/clock_reading.h"
#include "../clock/replay.h"
#include "../clock/tick.h"
#include "../clock/time_control.h"
#include "../clock/time_display.h"
#include "../clock/time_source.h"
#include "../speech/speakable.h"
#include "../storage/background_writer.h"
#include "../storage/game_file.h"
#include "../storage/recovery.h"
#include "../ui/desktop_services.h"
#include "second_timer.h"

#include <unistd.h>

namespace {

// Seconds a whole reading takes at the clock's speed, and the part for the side to move.
constexpr int kReadingSeconds = 8;
constexpr int kShortReadingSeconds = 3;

bool Within(std::uint32_t since, std::uint32_t now, std::uint32_t span)
{
    return static_cast<std::uint32_t>(now - since) < span;
}

} // namespace

GameController::GameController(DesktopServices& services, TimeSource& time, QObject* parent)
    : QObject(parent)
    , services_(services)
    , time_(time)
    , timer_(new SecondTimer(this))
    , silence_(speech_)
{
    timer_->setInterval(1000);
    connect(timer_, &SecondTimer::timeout, this, &GameController::Tick);
}

GameController::~GameController() = default;

GamePhase GameController::Phase() const
{
    return PhaseOf(fields_, IsPaused());
}

bool GameController::IsClockStopped() const
{
    const GamePhase phase = Phase();
    return phase == GamePhase::Paused || phase == GamePhase::TimeOver;
}

bool GameController::TimerRunning() const
{
    return timer_->isActive();
}

void GameController::SetSenteOnLeft(bool left)
{
    if (senteOnLeft_ == left)
        return;
    senteOnLeft_ = left;
    emit changed();
}

void GameController::SetTitle(const std::string& title)
{
    if (title_ == title)
        return;
    title_ = title;
    emit changed();
}

std::string GameController::Caption(int side) const
{
    return replayCaptions_ ? SenGoReplayCaption(side, fields_.Taikyokusha[side])
                           : SenGoCaption(side, fields_.Taikyokusha[side]);
}

// --- presses ---

bool GameController::TakesPressNow() const
{
    return fields_.IsTurnEnable && !(pressLocked_ && Within(pressTakenAt_, time_.tickCount(), kLockOutMs));
}

void GameController::PressWithLockOut()
{
    if (!TakesPressNow())
        return;
    // A second press within the lock-out, a double click or a bounce, ends nothing more.
    pressTakenAt_ = time_.tickCount();
    pressLocked_ = true;
    Press();
}

void GameController::Press()
{
    if (closing_)
        return;
    GameFields& g = fields_;
    // The move's second is counted from the press, not from the end of the redrawing
    // and logging below.
    const auto pressed = std::chrono::steady_clock::now();
    timer_->stop();
    const bool starting = g.Teban == kNoSide;
    if (!starting) {
        services_.playMoveSound();
        ++g.Tesu;
        // The move is complete: its increment, and the rest of a unit it used is gone.
        EndMoveAndLog(g, log_, LogNow());
    }
    g.Teban = g.Teban == kSente ? kGote : kSente;
    paused_ = false;
    const int t = g.Teban;
    if (starting)
        LogStart(log_, g, LogNow());
    g.KeikaTime[t] = 0;
    if (g.IsNoNokoriSecond)
        progress_[t] = -1;
    emit logChanged();
    if (starting)
        emit started();
    // Shown before the voice speaks: the players see the turn change with the press.
    emit changed();
    // The first move is charged from the press like every other: the start is announced
    // over the running clock, where it ends before the move's first call.
    if (!g.IsTaikyokuStartByTimer && g.Tesu == 0) {
        if (const std::string start = StartAnnouncement(g); !start.empty())
            Speak(start);
    } else if (!starting && speakEachMove_) {
        Speak(MoveConfirmText(t));
    }
    timer_->start(pressed);
    KeepRecoveryCopy();
}

// --- pause and resume ---

bool GameController::TakesPauseNow() const
{
    return IsSide(fields_.Teban) && !(pauseLocked_ && Within(pauseTakenAt_, time_.tickCount(), kLockOutMs));
}

void GameController::PauseOrResume(bool spoken)
{
    if (closing_ || !TakesPauseNow())
        return;
    pauseTakenAt_ = time_.tickCount();
    pauseLocked_ = true;
    GameFields& g = fields_;
    if (!paused_) {
        timer_->stop();
        paused_ = true;
        g.IsTurnEnable = false;
        // The clock stopped for the end of the game is no pause: the result follows.
        if (!g.IsTaikyokuEnd) {
            LogPause(log_, g, LogNow());
            emit logChanged();
        }
        emit changed();
        if (spoken)
            Speak(kPauseText);
    } else {
        timer_->start();
        paused_ = false;
        g.IsTurnEnable = true;
        LogResume(log_, g, LogNow());
        emit logChanged();
        emit resumed();
        emit changed();
        if (spoken)
            Speak(kResumeText);
    }
    KeepRecoveryCopy();
}

// --- new games ---

void GameController::ResetTimesAndLog()
{
    GameFields& g = fields_;
    g.IsTaikyokuEnd = false;
    timer_->stop();
    g.Teban = kNoSide;
    paused_ = false;
    g.Tesu = 0;
    g.IsTurnEnable = true;
    // A new game on the clock: nothing of the last one's presses holds this one's back.
    pressLocked_ = pauseLocked_ = false;
    ResetTimes(g);
    progress_ = {-1, -1};
    log_.entries.clear(); // a new game
}

void GameController::Reset()
{
    ResetTimesAndLog();
    emit logChanged();
    emit newGame();
    emit changed();
    DropRecoveryCopy();
}

void GameController::Replay()
{
    GameFields& g = fields_;
    PrepareReplay(g);
    LogReplay(log_, g, LogNow());
    paused_ = false;
    g.IsTurnEnable = true;
    replayCaptions_ = true;
    // The players change their seats' sides: the panels follow them.
    senteOnLeft_ = !senteOnLeft_;
    progress_ = {-1, -1};
    emit logChanged();
    emit newGame();
    emit changed();
    KeepRecoveryCopy();
}

void GameController::Load(const LoadedGame& loaded)
{
    fields_ = loaded.fields;
    title_ = loaded.window.caption;
    senteOnLeft_ = loaded.window.isSentePosLeft;
    replayCaptions_ = false;
    progress_ = {-1, -1};
    fields_.IsTaikyokuEnd = false;
    log_ = loaded.window.moveLog;
    if (fields_.Teban == kNoSide) {
        ResetTimesAndLog();
        emit logChanged();
        emit newGame();
        emit changed();
        DropRecoveryCopy();
        return;
    }
    timer_->stop();
    paused_ = true;
    fields_.IsTurnEnable = false;
    pressLocked_ = pauseLocked_ = false;
    emit logChanged();
    emit changed();
}

void GameController::Restore(const RecoveredGame& recovered)
{
    const GameFields& copy = recovered.game.fields;
    Load(recovered.game);
    // A game not started yet comes back through a reset, which would give both players
    // their main time and units again; after a replay the copy holds other times.
    if (fields_.Teban == kNoSide) {
        fields_.NokoriTime = copy.NokoriTime;
        fields_.KeikaTime = copy.KeikaTime;
        fields_.IsMaxTime0 = copy.IsMaxTime0;
        fields_.KouryoNokori = copy.KouryoNokori;
        fields_.KouryoUsing = copy.KouryoUsing;
        fields_.Tesu = copy.Tesu;
        // The reset emptied the log; a copy made after a replay holds the games before it.
        log_ = recovered.game.window.moveLog;
    }
    // The clock stood from the last copy until the players resume: the log says so, and
    // the time in between is charged to nobody.
    if (recovered.clockRunning && IsSide(fields_.Teban))
        LogDown(log_, fields_, recovered.madeAt.empty() ? LogNow() : recovered.madeAt);
    emit logChanged();
    emit changed();
    KeepRecoveryCopy();
}

bool GameController::Correct(const CorrectionValues& values)
{
    if (!IsClockStopped())
        return false;
    if (CheckCorrection(fields_, values) || CorrectionChanges(fields_, values).empty())
        return false;
    const CorrectionValues before = CurrentValues(fields_);
    GameFields corrected = fields_;
    ApplyCorrection(corrected, values);
    LoadedGame shown;
    shown.fields = corrected;
    shown.window = {title_, senteOnLeft_, log_};
    const bool replayCaptions = replayCaptions_;
    Load(shown);
    replayCaptions_ = replayCaptions;
    // What the clock took, not what was typed: a figure with no move under way stays.
    AppendCorrection(log_, fields_, CorrectionFigures(before, CurrentValues(corrected)), LogNow());
    emit logChanged();
    emit changed();
    KeepRecoveryCopy();
    return true;
}

void GameController::SettingsChanged()
{
    replayCaptions_ = false;
    emit changed();
}

// --- the tick ---

void GameController::Tick()
{
    GameFields& g = fields_;
    if (!IsSide(g.Teban))
        return;
    services_.keepAwake();
    const int s = g.Teban;
    const TickStep step = CountSecond(g);
    if (step.progress >= 0)
        progress_[s] = step.progress;
    // Every second goes into the recovery copy (the writer thread does the disk's part):
    // a crash then costs the thinking player less than the second under way. The time over
    // is flushed at once, like a move.
    KeepRecoveryCopy(step.kind != TickCase::TimeOver);

    switch (step.kind) {
    case TickCase::MainTime:
    case TickCase::Limit:
    case TickCase::KouryoStarted:
        emit ticked(s);
        if (!step.speech.empty())
            Speak(step.speech);
        return;
    case TickCase::MainTimeSpent:
        // The side now plays under the limit with nothing used yet: red panel, 000. The
        // limit runs from this second while the voice says so, as a timekeeper speaks
        // over a running clock.
        emit changed();
        if (!step.speech.empty())
            Speak(step.speech);
        return;
    case TickCase::TimeOver: {
        // The wall clock goes on: with the game clock stopped and the players' keys still
        // live, the timetable finds nothing to start, pause or resume.
        timer_->stop();
        LogTimeOver(log_, g, LogNow());
        emit logChanged();
        emit changed();
        // The room hears the result at once, as a timekeeper calls it; the question only
        // lets the arbiter take it back, once the voice has said it: a screen reader
        // reading the question would talk over it.
        Speak(step.speech);
        Speak(WinnerText(g.Tesu, WinnerCall(g, 1 - s)));
        WhenSilent([this, s, tesu = g.Tesu] {
            if (TimeOverStands(s, tesu))
                emit timeOverCalled(s, tesu);
        });
        return;
    }
    }
}

bool GameController::TimeOverStands(int side, int tesu) const
{
    // Anything done to the clock since the time ran out (a reset, a replay, a load, a
    // move) has already answered the question.
    return !closing_ && fields_.Teban == side && fields_.Tesu == tesu && !timer_->isActive() &&
           !fields_.IsTaikyokuEnd && !paused_;
}

void GameController::AnswerTimeOver(int side, int tesu, bool end)
{
    if (!TimeOverStands(side, tesu))
        return;
    if (!end) {
        // The game goes on (a wrong press, a faulty clock): what was announced is taken
        // back aloud, and the log, which records a result only once it stands, has none.
        Speak(kResultWithdrawnText);
        emit changed();
        return;
    }
    fields_.IsTaikyokuEnd = true;
    // The clock stops as the stop button stops it, without its words.
    pauseLocked_ = false;
    PauseOrResume(false);
    const int w = 1 - side;
    LogResult(log_, fields_, w, LogNow());
    emit logChanged();
    emit changed();
    emit gameEnded(QString::fromStdString(ResultMessage(fields_.Tesu, Caption(w), fields_.IsAddSan)));
}

// --- the voice ---

void GameController::Speak(const std::string& text)
{
    if (speech_.Speak(text))
        return;
    // A name the voice stumbles on must not cost the room the announcement: it is said
    // again without the players' names. Only when that fails too is the failure told, in a
    // notice that leaves the clock and the players' keys alone.
    const std::string unnamed = WithoutPlayerNames(fields_, text);
    if (unnamed != text && speech_.Speak(unnamed))
        return;
    emit speechFailed(QString::fromStdString(SpeakFailureMessage(text)));
}

void GameController::WhenSilent(std::function<void()> next)
{
    silence_.Then(std::move(next));
}

void GameController::ReadClockAloud()
{
    if (IsSpeaking()) {
        // Whatever the voice says now is said to its end; the reading follows it, once.
        if (readingPending_)
            return;
        readingPending_ = true;
        WhenSilent([this] {
            readingPending_ = false;
            ReadClockAloud();
        });
        return;
    }
    const GamePhase phase = Phase();
    if (phase != GamePhase::Running) {
        Speak(ClockReadingText(fields_, phase));
        return;
    }
    const int nextCall = SecondsToNextCall(fields_, kReadingSeconds);
    if (nextCall < 0)
        Speak(ClockReadingText(fields_, phase));
    else if (nextCall > kShortReadingSeconds)
        Speak(SideToMoveReadingText(fields_));
    // Otherwise the count itself is about to say the time.
}

// --- the log and the recovery copy ---

std::string GameController::LogNow() const
{
    return LogStamp(time_.now());
}

void GameController::SetRecoveryWriter(std::unique_ptr<BackgroundWriter> writer)
{
    recoveryWriter_ = std::move(writer);
}

void GameController::KeepRecoveryCopy(bool routine)
{
    if (!recoveryWriter_ || closing_)
        return;
    // Only the bytes are made here; the disk is the writer thread's business.
    recoveryWriter_->Write(RecoveryCopyBytes(fields_, {title_, senteOnLeft_, log_}, timer_->isActive(), time_.now(),
                                             static_cast<int>(::getpid())),
                           routine);
}

void GameController::DropRecoveryCopy()
{
    if (recoveryWriter_)
        recoveryWriter_->Remove();
}

void GameController::FlushRecoveryCopy()
{
    if (recoveryWriter_)
        recoveryWriter_->Flush();
}

void GameController::Close()
{
    timer_->stop();
    // A normal end leaves no game to recover.
    DropRecoveryCopy();
    FlushRecoveryCopy();
    closing_ = true;
    silence_.Clear();
    // Silence the voice now: the program does not linger after its window has gone.
    speech_.Release();
}
