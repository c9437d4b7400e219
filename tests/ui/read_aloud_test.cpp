// SPDX-License-Identifier: GPL-3.0-or-later
// The clock read aloud for players who cannot see it: F5 in every state of a game, never
// over the clock's own calls, and each move confirmed when the players ask for it.
#include "clock/announcements.h"
#include "clock/clock_reading.h"
#include "ui/hint_texts.h"
#include "window_fixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

namespace {

class ReadAloud : public WindowFixture {
protected:
    static void f5(const ClockDriver& w)
    {
        w.key(Qt::Key_F5);
        QCoreApplication::processEvents();
    }
    static void ticks(const ClockDriver& w, int n)
    {
        for (int i = 0; i < n; ++i)
            w.tick();
    }
};

TEST_F(ReadAloud, F5ReadsWhoseTurnAndBothTimesInEveryStateWithoutStoppingAnything)
{
    ClockDriver w = shown();
    EXPECT_EQ(w.action(Command::ReadClock)->shortcut(), QKeySequence(Qt::Key_F5));
    f5(w);
    ASSERT_FALSE(voice->texts().empty());
    EXPECT_EQ(voice->texts().back(), ClockReadingText(w.fields(), GamePhase::Ready));

    w.pressEnter();
    w.pressEnter();
    ticks(w, 3);
    f5(w);
    EXPECT_EQ(voice->texts().back(), ClockReadingText(w.fields(), GamePhase::Running));
    EXPECT_NE(voice->texts().back().find("ご'ての/ばん、<NUMK VAL=2 COUNTER=て>め。"), std::string::npos)
        << voice->texts().back();
    EXPECT_TRUE(w.gameTimerRuns()) << "the clock runs on";

    w.stopButton();
    f5(w);
    EXPECT_EQ(voice->texts().back(), ClockReadingText(w.fields(), GamePhase::Paused));
    EXPECT_NE(voice->texts().back().find("ちゅうだんちゅう"), std::string::npos);
    EXPECT_EQ(w.stopCaption(), kStartCaption) << "still paused";
}

// Under the limit the clock calls its tens of seconds: a whole reading would hold the call
// back (the voice says one text after the other), so near a call only the side to move's
// seconds are read, and just before it nothing.
TEST_F(ReadAloud, TheClocksOwnCallsComeFirst)
{
    ClockDriver w = shown();
    w.fields().MaxTime = {0, 0};
    w.reset();
    w.pressEnter();
    ticks(w, 1); // 1 s of 30: the call of 10 s is 9 s away
    f5(w);
    EXPECT_EQ(voice->texts().back(), ClockReadingText(w.fields(), GamePhase::Running));
    ticks(w, 4); // 5 s: the call is 5 s away
    f5(w);
    EXPECT_EQ(voice->texts().back(), SideToMoveReadingText(w.fields()));
    EXPECT_EQ(voice->texts().back(), "せんて、びょうよみ、のこり<NUMK VAL=25 COUNTER=びょう>。");
    ticks(w, 3); // 8 s: the call is 2 s away
    const std::size_t said = voice->texts().size();
    f5(w);
    EXPECT_EQ(voice->texts().size(), said) << "nothing just before the call";
    ticks(w, 2);
    EXPECT_EQ(voice->texts().back(), TensOfLimitText(10)) << "the call itself";
}

TEST_F(ReadAloud, AReadingWaitsUntilTheVoiceHasSaidItsText)
{
    ClockDriver w = shown();
    w.pressEnter();
    voice->setPolls(4);
    w.speak("てすと。");
    ASSERT_TRUE(w.isSpeaking());
    f5(w);
    EXPECT_EQ(voice->texts().back(), "てすと。") << "not while the voice speaks";
    QElapsedTimer waited;
    waited.start();
    while (voice->texts().back() == "てすと。" && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(voice->texts().back(), ClockReadingText(w.fields(), GamePhase::Running)) << "after it";
}

TEST_F(ReadAloud, EachMoveIsConfirmedOnlyWhenAskedFor)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        ClockDriver w = shown();
        w.setSpeakEachMove(on);
        w.pressEnter(); // the start has its own announcement
        w.pressEnter();
        w.pressEnter();
        const std::vector<std::string> expected =
            on ? std::vector<std::string>{kStartText, MoveConfirmText(kGote), MoveConfirmText(kSente)}
               : std::vector<std::string>{kStartText};
        EXPECT_EQ(voice->texts(), expected);
        window.reset();
        voice = std::make_unique<FakeVoice>((folda + "f1/libkoe.so").toStdString());
    }
}

} // namespace
