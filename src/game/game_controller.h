// SPDX-License-Identifier: GPL-3.0-or-later
// The game on the clock: both players' times, the side to move, the log of every move, the
// game's one-second tick, the voice that calls the time and the recovery copy. Every way
// into a phase (a press, a key, the timetable, the hall, a load, a restore, a reset, a
// correction, a replay, a time over) goes through here; the window, the live view, the
// 消費時間 window and the tournament feed only show what `changed` tells them.
//
// A press reaches the voice and the saved file like this: Press() ends the move by the
// clock's rules (clock/tick.h, clock/move_log.h), Speak() hands the call to the voice,
// KeepRecoveryCopy() gives the game's bytes to the writer thread, and `changed` redraws.
#pragma once
#include "../clock/game_fields.h"
#include "../clock/game_phase.h"
#include "../clock/move_log.h"
#include "../clock/time_correction.h"
#include "../speech/speech_binding.h"
#include "../storage/file_error.h"
#include "silence_watch.h"

#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class BackgroundWriter;
class DesktopServices;
class SecondTimer;
class TimeSource;
struct LoadedGame;
struct RecoveredGame;

class GameController : public QObject {
    Q_OBJECT
public:
    GameController(DesktopServices& services, TimeSource& time, QObject* parent = nullptr);
    ~GameController() override;
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // --- the game as it stands ---
    GameFields& Fields() { return fields_; }
    const GameFields& Fields() const { return fields_; }
    MoveLog& Log() { return log_; }
    const MoveLog& Log() const { return log_; }
    GamePhase Phase() const;
    // The stop button offers to start the clock again (a pause, a load, the end of a game).
    bool IsPaused() const { return IsSide(fields_.Teban) && paused_; }
    // Paused, or stopped by a time over: the figures may be corrected.
    bool IsClockStopped() const;
    // Moves have been made (or the first press started the clock) and the game has not ended.
    bool IsGameUnderWay() const { return IsSide(fields_.Teban) && !fields_.IsTaikyokuEnd; }
    // Which side of the window 先手 plays on; a replay and 先後入替 change it.
    bool SenteOnLeft() const { return senteOnLeft_; }
    void SetSenteOnLeft(bool left);
    // The game's title, as the window shows it and the files keep it.
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    // "先手 山田": the players' captions, or after a replay the sides they now play.
    std::string Caption(int side) const;
    // The minute bar of the whole-minute mode: its value, or -1 for a full bar.
    int Progress(int side) const { return progress_[side]; }
    // The game's tick: due every second from the start of the move.
    SecondTimer& Timer() { return *timer_; }
    bool TimerRunning() const;

    // --- what the players and the arbiter do ---
    // Ends the move of the side to move, or starts the game with 先手 to move.
    void Press();
    // A press by a player's click or key: taken unless it comes within the lock-out of the
    // one before (a double click, a bounce) or the clock takes no press now.
    bool TakesPressNow() const;
    void PressWithLockOut();
    // The stop button: pauses a running clock or resumes a paused one; `spoken` says
    // 「時計を止めます」 and the like (the timetable says its own texts instead).
    void PauseOrResume(bool spoken);
    bool TakesPauseNow() const;
    // A new game with the times of the settings.
    void Reset();
    // One second of the game's tick.
    void Tick();
    // The arbiter's answer to the time over: はい ends the game, いいえ takes the call back.
    void AnswerTimeOver(int side, int tesu, bool end);
    // Whether the time over of `side` at move `tesu` still waits for the arbiter.
    bool TimeOverStands(int side, int tesu) const;
    // 千日手指し直し: the players change sides and a new game starts with the times left.
    void Replay();
    // A game read from a file: paused, or ready when it had not started.
    void Load(const LoadedGame& loaded);
    // A game the last run left behind, with the time the clock stood charged to nobody.
    void Restore(const RecoveredGame& recovered);
    // The arbiter's correction of a stopped clock; false when the values are refused.
    bool Correct(const CorrectionValues& values);
    // New times, names or modes from the settings, already in Fields(): shown at once.
    void SettingsChanged();

    // --- the voice ---
    SpeechBinding& Speech() { return speech_; }
    // Says `text`; a text the voice refuses is said again without the players' names, and
    // only when that fails too does `speechFailed` tell the window.
    void Speak(const std::string& text);
    bool IsSpeaking() const { return speech_.IsSpeaking(); }
    // Runs `next` once the voice has fallen silent (at once when it is silent): the waits
    // of the clock are continuations, never a loop that pumps events.
    void WhenSilent(std::function<void()> next);
    // F5: whose turn it is and both sides' time, never over the clock's own calls.
    void ReadClockAloud();
    void SetSpeakEachMove(bool on) { speakEachMove_ = on; }
    bool SpeakEachMove() const { return speakEachMove_; }

    // --- the log and the recovery copy ---
    std::string LogNow() const;
    void SetRecoveryWriter(std::unique_ptr<BackgroundWriter> writer);
    // `routine`: the copy of a plain second of the clock, flushed to the disk now and then
    // rather than every time; every other change of the game is flushed at once.
    void KeepRecoveryCopy(bool routine = false);
    void DropRecoveryCopy();
    void FlushRecoveryCopy();
    // The window is closing: nothing that comes back from a wait starts anything.
    void Close();

signals:
    // Anything shown changed: the figures, the side to move, the phase, the captions.
    void changed();
    // A second of `side`'s move: its figures, its used time and its minute bar changed,
    // nothing else.
    void ticked(int side);
    // The game was started by its first press (the window hides the count-down).
    void started();
    // A paused clock runs again.
    void resumed();
    // A new game: reset, replay or a ready game loaded.
    void newGame();
    // The log gained or lost entries.
    void logChanged();
    // The time over of `side` has been announced and the voice is silent: ask the arbiter.
    void timeOverCalled(int side, int tesu);
    // The arbiter ended the game on time; `message` is the result for the box.
    void gameEnded(const QString& message);
    // The voice could not say a text, not even without the names.
    void speechFailed(const QString& message);

private:
    void ResetTimesAndLog();

    DesktopServices& services_;
    TimeSource& time_;
    GameFields fields_;
    MoveLog log_;
    SecondTimer* timer_ = nullptr;
    SpeechBinding speech_;
    SilenceWatch silence_;
    std::unique_ptr<BackgroundWriter> recoveryWriter_;
    std::array<int, 2> progress_{-1, -1};
    std::string title_;
    bool paused_ = false;
    bool senteOnLeft_ = true;
    bool speakEachMove_ = false;
    // After a replay the panels name the sides the players have now taken.
    bool replayCaptions_ = false;
    bool closing_ = false;
    // Presses by click or player's key, and the pause toggle, are kept out for 500 ms of the
    // millisecond counter after each: a time stamp, not a wait.
    static constexpr std::uint32_t kLockOutMs = 500;
    std::uint32_t pressTakenAt_ = 0;
    bool pressLocked_ = false;
    std::uint32_t pauseTakenAt_ = 0;
    bool pauseLocked_ = false;
    bool readingPending_ = false;
};
