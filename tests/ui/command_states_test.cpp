// SPDX-License-Identifier: GPL-3.0-or-later
// Every command's enabled state follows where the game stands, whichever way it got
// there: the same phase reached by two paths offers the same commands, and the keys of a
// command work exactly when its item does.
#include "ui/time_correction_dialog.h"
#include "window_fixture.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <cctype>

namespace {

// The order of the fields matters: the constants below and the test fill them by position, and
// since all are bool, a swapped pair would still compile.
struct Offered {
    bool stopTimer, config, saveData, loadData, sennichite, correction, resetClock;
    friend bool operator==(const Offered&, const Offered&) = default;
};

// GoogleTest prints a failed comparison through this operator, which it finds because it stands in
// the same namespace as Offered.
std::ostream& operator<<(std::ostream& os, const Offered& o)
{
    return os << "時計ストップ " << o.stopTimer << ", 設定 " << o.config << ", 保存 " << o.saveData << ", 読み込み "
              << o.loadData << ", 千日手 " << o.sennichite << ", 時間の修正 " << o.correction << ", 時計リセット "
              << o.resetClock;
}

//                          stop   config save   load   千日手  修正   reset
constexpr Offered kReady{false, true, true, true, false, false, true};
constexpr Offered kRunning{true, false, false, false, false, false, true};
constexpr Offered kPaused{true, true, true, true, true, true, true};
// Differs from a running game only in that the times may be corrected.
constexpr Offered kTimeOver{true, false, false, false, false, true, true};
// A second replay may take the first back before the first move.
constexpr Offered kReadyAfterReplay{false, true, true, true, true, false, true};
// The same values as after a replay; the two phases are told apart by the button's caption in the
// table of paths.
constexpr Offered kEnded{false, true, true, true, true, false, true};

// Declared ahead because Path takes a reference to the driver, while the driver is defined further
// down.
class CommandDriver;
struct Path {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing and reach the test
    // only through their argument.
    void (*drive)(CommandDriver&);
    Offered offered;
    const char* stopCaption;
};

class CommandDriver : public WindowFixture {
public:
    // Made from the current window at each call, so steps after restore() drive the new window and
    // not the destroyed one.
    ClockDriver w() { return *window; }
    void open() { shown(); }
    void start() { shown(); w().pressEnter(); }
    void move() { w().pressEnter(); }
    // Goes second by second, moving the test's time on before each tick: play(30) gives thirty
    // ticks, where a single jump of 30 seconds would give one.
    void play(int seconds)
    {
        for (int k = 0; k < seconds; ++k) {
            time.advance(1000);
            w().tick();
        }
    }
    void pause() { w().stopButton(); }
    // With no main time, the first move starts on its per-move limit at once, and 30 seconds use
    // it up. The answer is queued before the time runs out, so that it is there when the question
    // comes; true ends the game, false continues it.
    void timeOver(bool end)
    {
        shown();
        w().fields().MaxTime = {0, 0};
        w().reset();
        w().pressEnter();
        services.answers = {end};
        play(30);
        QCoreApplication::processEvents(); // the question
    }
    // When `started` is false, the reset comes before the save, so the file holds a game not yet
    // begun. The reset before the load clears the phase in both cases: a paused state afterwards
    // can only have come from the file.
    void saveAndLoad(bool started)
    {
        start();
        play(5);
        pause();
        if (!started)
            w().reset();
        services.nextFileName = folda + "game.ini";
        w().save();
        w().reset();
        w().load();
    }
    // The recovery copy has to be written before the window is destroyed, and the answer queued
    // before the second window opens and asks whether to restore.
    void restore()
    {
        start();
        play(12);
        w().flushRecovery();
        window.reset(); // killed: nothing removes the copy
        services.answers = {true};
        shown();
    }
    void correct()
    {
        start();
        play(20);
        pause();
        // Queued before the command is triggered, because the callback must run while the dialog
        // is open inside trigger(); the time is checked as soon as that call returns.
        QTimer::singleShot(0, window.get(), [this] {
            auto* d = w().window().findChild<TimeCorrectionDialog*>();
            ASSERT_NE(d, nullptr);
            d->Nokori[kSente].Set(3000);
            d->Buttons->button(QDialogButtonBox::Ok)->click();
            // If OK did not close the dialog, this does, so that trigger() returns and the check
            // below fails instead of the test hanging.
            if (d->isVisible())
                d->reject();
        });
        w().trigger(Command::Correction);
        ASSERT_EQ(w().fields().NokoriTime[kSente], 3000);
    }
};

class CommandStatesTest : public CommandDriver, public testing::WithParamInterface<Path> {};

// Paths that end in the same phase share one constant: a pause, a load, a restore and a correction
// all have to give kPaused.
const Path kPaths[] = {
    {"start-up", [](CommandDriver& t) { t.open(); }, kReady, "時計ストップ"},
    {"first press", [](CommandDriver& t) { t.start(); }, kRunning, "時計ストップ"},
    {"move", [](CommandDriver& t) { t.start(); t.move(); }, kRunning, "時計ストップ"},
    {"pause", [](CommandDriver& t) { t.start(); t.pause(); }, kPaused, "時計スタート"},
    {"resume", [](CommandDriver& t) { t.start(); t.pause(); t.pause(); }, kRunning, "時計ストップ"},
    {"reset of a running game",
     [](CommandDriver& t) {
         t.start();
         t.w().reset();
     },
     kReady, "時計ストップ"},
    {"reset of a paused game",
     [](CommandDriver& t) {
         t.start();
         t.pause();
         t.w().reset();
     },
     kReady, "時計ストップ"},
    {"time over, game continued", [](CommandDriver& t) { t.timeOver(false); }, kTimeOver, "時計ストップ"},
    {"time over, continued and paused",
     [](CommandDriver& t) {
         t.timeOver(false);
         t.pause();
     },
     kPaused, "時計スタート"},
    {"time over, game ended", [](CommandDriver& t) { t.timeOver(true); }, kEnded, "時計スタート"},
    {"load of a paused game", [](CommandDriver& t) { t.saveAndLoad(true); }, kPaused, "時計スタート"},
    {"load of a game not started", [](CommandDriver& t) { t.saveAndLoad(false); }, kReady, "時計ストップ"},
    {"restore after a kill", [](CommandDriver& t) { t.restore(); }, kPaused, "時計スタート"},
    {"correction", [](CommandDriver& t) { t.correct(); }, kPaused, "時計スタート"},
    {"replay",
     [](CommandDriver& t) {
         // The game is paused first because a running game does not offer the replay.
         t.start();
         t.pause();
         t.w().replay();
     },
     kReadyAfterReplay, "時計ストップ"},
    {"second replay",
     [](CommandDriver& t) {
         t.start();
         t.pause();
         t.w().replay();
         t.w().replay();
     },
     kReadyAfterReplay, "時計ストップ"},
    {"first press after a replay",
     [](CommandDriver& t) {
         t.start();
         t.pause();
         t.w().replay();
         t.move();
     },
     kRunning, "時計ストップ"},
};

TEST_P(CommandStatesTest, EveryCommandFollowsThePhase)
{
    const Path& path = GetParam();
    path.drive(*this);
    // A failed ASSERT inside a driver step leaves only that step, so the window is checked again
    // here before it is used.
    ASSERT_TRUE(window);
    ClockDriver m = *window;
    // Listed in the order of Offered's fields, with Replay in the place of sennichite.
    const Offered offered{m.enabled(Command::StopClock),  m.enabled(Command::Settings),     m.enabled(Command::Save),
                          m.enabled(Command::Load),   m.enabled(Command::Replay), m.enabled(Command::Correction),
                          m.enabled(Command::Reset)};
    EXPECT_EQ(offered, path.offered);
    // The on-screen button and its keys (Esc, Pause) are one command.
    EXPECT_EQ(m.stopEnabled(), m.enabled(Command::StopClock));
    EXPECT_EQ(m.stopCaption(), QString::fromUtf8(path.stopCaption));
    EXPECT_EQ(m.action(Command::StopClock)->text(), m.stopCaption()) << "the item reads as the button does";
}

INSTANTIATE_TEST_SUITE_P(Paths, CommandStatesTest, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<Path>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names and needs each to be unique: "start-up" becomes "startup", so
                             // two paths must differ in more than spaces and punctuation.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// After a restore the keys pause and resume, as the button does.
TEST_F(CommandDriver, EscPausesAndResumesARestoredGame)
{
    restore();
    // Taken after restore(), which replaces the window.
    ClockDriver m = *window;
    ASSERT_EQ(m.stopCaption(), "時計スタート");
    m.key(Qt::Key_Escape);
    EXPECT_EQ(m.stopCaption(), "時計ストップ") << "Esc resumes";
    EXPECT_TRUE(m.gameTimerRuns());
    m.key(Qt::Key_Pause);
    EXPECT_EQ(m.stopCaption(), "時計スタート") << "Pause pauses";
}

} // namespace
