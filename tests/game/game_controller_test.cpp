// SPDX-License-Identifier: GPL-3.0-or-later
// The game as the controller owns it, driven as the window, the timetable and the hall
// drive it, with no window at all.
#include "clock/announcements.h"
#include "clock/time_control.h"
#include "fake_desktop_services.h"
#include "fake_time_source.h"
#include "fake_voice.h"
#include "game/game_controller.h"
#include "game/second_timer.h"
#include "storage/game_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a GameController through presses, ticks, pauses, loads and replays, and checks its phase,
// log, signals and spoken texts. The fixture replaces the clock, desktop and voice with fakes and
// records what the controller signals. Game time moves only when a test calls Tick, and the
// lock-outs follow the fake clock, but speech ends in real time. Tests that wait for the voice
// must therefore run the event loop before they look at the recorded calls.
class Controller : public testing::Test {
protected:
    void SetUp() override
    {
        time.setTime(10, 0);
        voice = std::make_unique<FakeVoice>(TEST_VOICE_LIBRARY);
        game = std::make_unique<GameController>(services, time);
        // The game loads the same library the fake voice was opened on, which is how a test reads
        // back what the game said. A failed load ends the set-up and skips the test body.
        ASSERT_TRUE(game->Speech().Load(TEST_VOICE_LIBRARY));
        QObject::connect(game.get(), &GameController::changed, [this] { ++changes; });
        // Whether the voice speaks is noted inside the signal; asked later, it could have fallen
        // silent in the meantime.
        QObject::connect(game.get(), &GameController::timeOverCalled,
                         [this](int side, int tesu) { calls.push_back({side, tesu, game->IsSpeaking()}); });
        QObject::connect(game.get(), &GameController::gameEnded, [this](const QString& m) { results << m; });
    }

    // Runs the event loop until `done`, for at most `ms` of real time.
    static bool runUntil(const std::function<bool()>& done, int ms = 5000)
    {
        // Measured on a real clock, because nothing advances the fake one during the wait.
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        // Asked once more, so a condition met in the last round still counts; false means the time
        // ran out.
        return done();
    }

    // A game of 1 s main time and a 3 s limit, sente to move.
    void startShortGame()
    {
        // The times go in before Reset, which fills the remaining time from MaxTime. Resetting
        // also lets one test start several games in a row.
        GameFields& g = game->Fields();
        g.MaxTime = {1, 1};
        g.LimitTime = {3, 3};
        game->Reset();
        game->Press();
    }

    struct Call {
        int side;
        int tesu;
        bool speaking; // the voice still spoke when the arbiter was asked
    };

    // Members are destroyed in reverse order, so the game goes before the voice, services and time
    // source it was built on.
    FakeTimeSource time;
    FakeDesktopServices services;
    std::unique_ptr<FakeVoice> voice;
    std::unique_ptr<GameController> game;
    int changes = 0;
    std::vector<Call> calls;
    QStringList results;
};

TEST_F(Controller, PressesStartTheGameAndEndMovesWithTheirLog)
{
    EXPECT_EQ(game->Phase(), GamePhase::Ready);
    game->Press();
    EXPECT_EQ(game->Phase(), GamePhase::Running);
    EXPECT_EQ(game->Fields().Teban, kSente);
    EXPECT_TRUE(game->TimerRunning());
    EXPECT_EQ(services.moveSounds, 0) << "the first press ends no move";
    // One tick is one second of the move, the `used` value expected in the log below.
    game->Tick();
    game->Press();
    EXPECT_EQ(game->Fields().Teban, kGote);
    EXPECT_EQ(game->Fields().Tesu, 1);
    EXPECT_EQ(services.moveSounds, 1);
    ASSERT_GE(game->Log().entries.size(), 2u);
    EXPECT_EQ(game->Log().entries.back().kind, LogKind::Move);
    EXPECT_EQ(game->Log().entries.back().used, 1);
    EXPECT_GT(changes, 0);
}

// A double click or a bounce within 500 ms of the counter ends one move; Enter, whose held
// key has a filter of its own, is not held back.
TEST_F(Controller, TheLockOutIsATimeStampNotAWait)
{
    game->Press();
    // Taken although a press came at the same instant: a plain Press does not start the lock-out.
    game->PressWithLockOut();
    EXPECT_EQ(game->Fields().Tesu, 1);
    const int slept = time.sleepCalls();
    time.advance(499);
    game->PressWithLockOut();
    EXPECT_EQ(game->Fields().Tesu, 1) << "within the lock-out";
    EXPECT_EQ(time.sleepCalls(), slept) << "nothing waited";
    game->Press();
    EXPECT_EQ(game->Fields().Tesu, 2) << "Enter";
    // Now exactly 500 ms after the first locked press. Neither the refused press nor Enter at 499
    // ms restarted the lock-out, or this one would be refused too.
    time.advance(1);
    game->PressWithLockOut();
    EXPECT_EQ(game->Fields().Tesu, 3) << "after the lock-out";

    // The clock has not moved since the last locked press, yet the first toggle works: presses and
    // toggles do not hold each other back.
    game->PauseOrResume(true);
    game->PauseOrResume(true);
    EXPECT_TRUE(game->IsPaused()) << "a second toggle within the lock-out";
    time.advance(500);
    game->PauseOrResume(true);
    EXPECT_FALSE(game->IsPaused());
}

TEST_F(Controller, PauseIsTheGamesStateWithItsSpokenTexts)
{
    game->Press();
    game->PauseOrResume(true);
    EXPECT_EQ(game->Phase(), GamePhase::Paused);
    EXPECT_FALSE(game->TimerRunning());
    EXPECT_FALSE(game->Fields().IsTurnEnable);
    EXPECT_FALSE(game->TakesPressNow());
    EXPECT_EQ(voice->texts().back(), kPauseText);
    // Steps past the toggle's lock-out, so it cannot be what decides the resume.
    time.advance(500);
    game->PauseOrResume(false); // the timetable's: it says its own text
    EXPECT_EQ(game->Phase(), GamePhase::Running);
    // The pause text is still the last one said, so the resume was silent, though it is logged
    // like any other.
    EXPECT_EQ(voice->texts().back(), kPauseText);
    EXPECT_EQ(game->Log().entries.back().kind, LogKind::Resume);
}

// The result is said at once; the arbiter is asked only once the voice has said it, so a
// screen reader reading the question does not talk over the call.
TEST_F(Controller, TheTimeOverQuestionWaitsForTheVoice)
{
    // Makes each text last long enough to tell a question asked during the speech from one asked
    // after it.
    voice->setSpeakingMs(300);
    startShortGame();
    // Four ticks cover the 1 s of main time and the 3 s of the limit; the loop stops early if the
    // phase changes.
    for (int i = 0; i < 4 && game->Phase() == GamePhase::Running; ++i)
        game->Tick();
    ASSERT_EQ(game->Phase(), GamePhase::TimeOver);
    EXPECT_TRUE(calls.empty()) << "not inside the tick";
    ASSERT_TRUE(runUntil([&] { return !calls.empty(); }));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].speaking);
    EXPECT_EQ(calls[0].side, kSente);
    const std::vector<std::string> said = voice->texts();
    ASSERT_GE(said.size(), 2u);
    // The time-over call is the last text but one: another follows it, and the question waits for
    // both.
    EXPECT_EQ(said[said.size() - 2], kTimeOverText);
}

TEST_F(Controller, TheArbitersAnswer)
{
    struct Case {
        const char* what;
        bool end;
        GamePhase phase;
        bool result;
    };
    // Both answers run on the same controller, so the recorded calls and results are cleared
    // before each new game.
    for (const Case c : {Case{"いいえ", false, GamePhase::TimeOver, false}, Case{"はい", true, GamePhase::Ended, true}}) {
        SCOPED_TRACE(c.what);
        calls.clear();
        results.clear();
        startShortGame();
        for (int i = 0; i < 4 && game->Phase() == GamePhase::Running; ++i)
            game->Tick();
        ASSERT_TRUE(runUntil([&] { return !calls.empty(); }));
        // The answer carries back the side and move number from the signal, which tell the
        // controller which time over is meant.
        game->AnswerTimeOver(calls[0].side, calls[0].tesu, c.end);
        EXPECT_EQ(game->Phase(), c.phase);
        EXPECT_EQ(!results.isEmpty(), c.result);
        EXPECT_EQ(game->Log().entries.back().kind == LogKind::Result, c.result);
        if (!c.end) {
            EXPECT_EQ(voice->texts().back(), kResultWithdrawnText);
        }
        // A second answer, or one to a question the clock has moved past, does nothing.
        const auto logged = game->Log().entries.size();
        game->AnswerTimeOver(calls[0].side, calls[0].tesu, true);
        if (c.end) {
            EXPECT_EQ(game->Log().entries.size(), logged);
        }
    }
}

TEST_F(Controller, AnAnswerAfterTheGameMovedOnIsIgnored)
{
    startShortGame();
    for (int i = 0; i < 4 && game->Phase() == GamePhase::Running; ++i)
        game->Tick();
    ASSERT_EQ(game->Phase(), GamePhase::TimeOver);
    // Kept before the press, since the late answer below must name the old move.
    const int tesu = game->Fields().Tesu;
    game->Press(); // the players go on
    EXPECT_FALSE(game->TimeOverStands(kSente, tesu));
    ASSERT_TRUE(runUntil([&] { return !game->IsSpeaking(); }));
    // One more round after the silence delivers a question that was still queued; without it the
    // empty list would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.empty()) << "no question about a time over the players have moved past";
    game->AnswerTimeOver(kSente, tesu, true);
    EXPECT_EQ(game->Phase(), GamePhase::Running);
}

TEST_F(Controller, ContinuationsRunAfterTheHandlerInOrderOnceSilent)
{
    std::vector<int> order;
    game->WhenSilent([&] { order.push_back(1); });
    EXPECT_TRUE(order.empty()) << "never inside the call, even when silent";
    QCoreApplication::processEvents();
    EXPECT_EQ(order, std::vector<int>{1});

    voice->setSpeakingMs(200);
    game->Speak("たいきょくを/かいしします。");
    game->WhenSilent([&] { order.push_back(2); });
    game->WhenSilent([&] {
        // A continuation added from inside another must neither be lost nor run within it: 4 comes
        // after 3 has returned.
        order.push_back(3);
        game->WhenSilent([&] { order.push_back(4); });
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(order.size(), 1u) << "the voice still speaks";
    ASSERT_TRUE(runUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    // A poll every 5 ms would ask about 40 times during 200 ms of speech.
    EXPECT_LE(voice->isPlayCalls(), 12) << "woken by the voice's signal, not a poll every few ms";
}

TEST_F(Controller, ALoadedGameStandsPausedWithItsTitleAndSides)
{
    LoadedGame loaded;
    loaded.fields.Teban = kGote;
    // A move number above zero marks a game under way, which comes back paused; the untouched
    // fields further down come back ready.
    loaded.fields.Tesu = 41;
    loaded.fields.NokoriTime = {600, 700};
    loaded.window = {"竜王戦", false, {}};
    game->Load(loaded);
    EXPECT_EQ(game->Phase(), GamePhase::Paused);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(game->Title(), "竜王戦");
    EXPECT_FALSE(game->SenteOnLeft());
    time.advance(500);
    game->PauseOrResume(true);
    EXPECT_EQ(game->Phase(), GamePhase::Running);

    LoadedGame ready;
    ready.window = {"新しい対局", true, {}};
    game->Load(ready);
    EXPECT_EQ(game->Phase(), GamePhase::Ready);
    EXPECT_EQ(game->Fields().NokoriTime, game->Fields().MaxTime) << "a game not started comes back through a reset";
    EXPECT_TRUE(game->Log().empty());
}

TEST_F(Controller, AReplayChangesTheSidesTheirCaptionsAndStartsANewGame)
{
    game->Press();
    game->Press();
    // Pauses without a spoken text, so the replay starts from a game that was stopped midway.
    game->PauseOrResume(false);
    EXPECT_EQ(game->Caption(kSente), "先手 山田");
    game->Replay();
    EXPECT_EQ(game->Phase(), GamePhase::Ready);
    EXPECT_FALSE(game->SenteOnLeft());
    // The full-width space shows that this is the replay's own caption; it lasts until the
    // settings are applied and the ASCII space returns.
    EXPECT_EQ(game->Caption(kSente), "先手　川口") << "the players changed sides";
    EXPECT_EQ(game->Log().entries.back().kind, LogKind::Replay);
    game->SettingsChanged();
    EXPECT_EQ(game->Caption(kSente), "先手 川口") << "the settings name the players again";
}

} // namespace

int main(int argc, char** argv)
{
    // The application must exist before a test runs the event loop, and it keeps references to
    // argc and argv, which live as long as main.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
