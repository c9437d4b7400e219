// SPDX-License-Identifier: GPL-3.0-or-later
// Handlers that wait for an announcement to end let every other handler run meanwhile.
// Whatever those do (a reset, a pause, a replay, a load, the settings, a move, closing),
// the waiting handler must carry on from the state as it is after the wait.
#include "ui/bevel_label.h"
#include "ui/config_dialog.h"
#include "window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

enum class Handler { StartAnnouncement, MainTimeSpent };

enum class Change { Reset, Pause, PauseAndResume, Replay, LoadPaused, LoadNotStarted, Settings, Move, Close };

struct Expect {
    int teban;       // kNoSide, or 0 for "the side that was to move", 1 for "the other side"
    bool running;    // the game timer runs
    bool wallClock;  // the wall-clock timer runs
    const char* caption;
};

struct Case {
    const char* name;
    Change change;
    Expect expect;
};

constexpr int kSame = 0;
constexpr int kOther = 1;

const Case kCases[] = {
    {"reset", Change::Reset, {kNoSide, false, true, "時計ストップ"}},
    {"pause", Change::Pause, {kSame, false, true, "時計スタート"}},
    {"pause and resume", Change::PauseAndResume, {kSame, true, true, "時計ストップ"}},
    {"replay", Change::Replay, {kNoSide, false, true, "時計ストップ"}},
    {"load a paused game", Change::LoadPaused, {kSame, false, true, "時計スタート"}},
    {"load a game not started", Change::LoadNotStarted, {kNoSide, false, true, "時計ストップ"}},
    {"settings applied", Change::Settings, {kNoSide, false, true, "時計ストップ"}},
    {"a move", Change::Move, {kOther, true, true, "時計ストップ"}},
    {"close", Change::Close, {-2, false, false, nullptr}},
};

class WaitingHandler : public WindowFixture, public testing::WithParamInterface<std::tuple<Handler, Case>> {
protected:
    void pause(const ClockDriver& w) { w.stopButton(); }

    void makeChange(const ClockDriver& w, Change change)
    {
        switch (change) {
        case Change::Reset:
            services.proceedAnswers = {true}; // the game under way may go
            w.trigger(Command::Reset);
            break;
        case Change::Pause:
            pause(w);
            break;
        case Change::PauseAndResume:
            pause(w);
            pause(w);
            break;
        case Change::Replay:
            pause(w);
            w.trigger(Command::Replay);
            break;
        case Change::LoadPaused:
            pause(w);
            services.nextFileName = folda + "paused.ini";
            w.save();
            services.proceedAnswers = {true}; // the game under way may go
            w.trigger(Command::Load);
            break;
        case Change::LoadNotStarted:
            pause(w);
            services.nextFileName = folda + "ready.ini";
            services.proceedAnswers = {true};
            w.trigger(Command::Load);
            break;
        case Change::Settings: {
            pause(w);
            TFormConfig& d = w.settingsDialog();
            d.Load(window->SettingsNow());
            d.show();
            QTest::keyClick(d.ComboBoxMaxTime, Qt::Key_Up); // the row above: another main time
            services.proceedAnswers = {true};
            d.BtnOK->click();
            break;
        }
        case Change::Move:
            // A click: the Enter that started the game is still down in this test.
            w.click(w.widgets().PanelGote->geometry().center());
            break;
        case Change::Close:
            services.closeChoice = DesktopServices::CloseChoice::Discard;
            w.window().close();
            break;
        }
    }
};

TEST_P(WaitingHandler, CarriesOnFromTheStateAfterTheWait)
{
    const auto& [handler, c] = GetParam();
    ClockDriver w = shown();
    services.nextFileName = folda + "ready.ini";
    w.save(); // a game that has not started, for loading later
    if (handler == Handler::MainTimeSpent) {
        w.fields().MaxTime = {1, 1};
        w.reset();
        w.pressEnter();
    }
    const int side = handler == Handler::MainTimeSpent ? w.sideToMove() : kSente;

    voice->setPolls(60);
    QTimer::singleShot(0, w.widgets().BtnStopTimer, [this, &w, &c] { makeChange(w, c.change); });
    if (handler == Handler::StartAnnouncement)
        w.pressEnter();
    else
        w.tick();
    QCoreApplication::processEvents();

    if (c.change == Change::Close) {
        EXPECT_FALSE(w.gameTimerRuns());
        EXPECT_FALSE(w.wallClockRuns()) << "nothing starts again after closing";
        EXPECT_FALSE(w.isSpeaking()) << "closing silences the voice";
        return;
    }
    const int teban = c.expect.teban == kNoSide ? kNoSide : c.expect.teban == kSame ? side : 1 - side;
    EXPECT_EQ(w.sideToMove(), teban);
    EXPECT_EQ(w.gameTimerRuns(), c.expect.running);
    EXPECT_EQ(w.wallClockRuns(), c.expect.wallClock);
    EXPECT_EQ(w.stopCaption(), c.expect.caption);
    if (teban == kNoSide) {
        EXPECT_TRUE(w.widgets().PanelTeban->isHidden());
    }
    // A replay exchanges the players' times; every other new game starts both alike.
    if (teban == kNoSide && c.change != Change::Replay) {
        EXPECT_EQ(w.figures(kSente), w.figures(kGote)) << "both clocks drawn afresh";
    }
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Handler, Case>>& info)
{
    std::string name = std::get<0>(info.param) == Handler::StartAnnouncement ? "Start_" : "MainTimeSpent_";
    for (const char* p = std::get<1>(info.param).name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryChange, WaitingHandler,
                         testing::Combine(testing::Values(Handler::StartAnnouncement, Handler::MainTimeSpent),
                                          testing::ValuesIn(kCases)),
                         CaseName);

} // namespace
