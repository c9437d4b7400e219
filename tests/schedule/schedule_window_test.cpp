// SPDX-License-Identifier: GPL-3.0-or-later
// The wall clock, the timetable and the repetition replay on the real window, with a
// settable clock and the test voice.
#include "clock/announcements.h"
#include "schedule/schedule_tick.h"
#include "ui/bevel_label.h"
#include "ui/image_widget.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

const std::string kStart = kScheduledStartSpeech;
const std::string kStop = kScheduledStopSpeech;
const std::string kRestart = kScheduledRestartSpeech;

class ScheduleWindow : public WindowFixture {
protected:
    // A tick of the wall-clock timer at a time of day, if the timer runs; what the
    // timetable does once its announcement has been said is done before it returns.
    void tickAt(const ClockDriver& w, int h, int m, int s, int ms = 0)
    {
        tickOnlyAt(w, h, m, s, ms);
        w.waitForSilence();
    }
    // The tick alone: an announcement it starts may still be speaking afterwards.
    void tickOnlyAt(const ClockDriver& w, int h, int m, int s, int ms = 0)
    {
        time.setTime(h, m, s, ms);
        if (w.wallClockRuns())
            w.wallClockTick();
    }

    static std::string countDown(const ClockDriver& w)
    {
        return w.countdownShown() ? w.countdown().toStdString() : std::string();
    }

    static void expectWidthFitsText(const ClockDriver& w)
    {
        const QLabel* l = w.widgets().LblStartCountDown;
        EXPECT_EQ(l->width(), l->fontMetrics().horizontalAdvance(l->text()) + 20) << l->text().toStdString();
    }

    static QString pictureOf(const ClockDriver& w, int side) { return w.widgets().ImgBack[side]->FileName(); }
};

TEST_F(ScheduleWindow, TheDateLineShowsMonthDayWeekdayHourAndMinute)
{
    time.setDate(2023, 12, 19);
    ClockDriver w = shown();
    tickAt(w, 9, 5, 30);
    EXPECT_EQ(w.wallClock(), "12/19(火) 9:05");
}

TEST_F(ScheduleWindow, ScheduledStartAtTenWithTheCountdownFromNine)
{
    ClockDriver w = shown();
    w.fields().IsSetTaikyokuTime = true;
    tickAt(w, 9, 0, 0);
    EXPECT_EQ(countDown(w), "対局開始まで 1:00:00");
    expectWidthFitsText(w);
    tickAt(w, 9, 59, 59, 500);
    EXPECT_EQ(countDown(w), "対局開始まで 0:00:00");
    expectWidthFitsText(w);
    EXPECT_TRUE(voice->texts().empty());

    voice->setPolls(5);
    tickOnlyAt(w, 10, 0, 0, 200);
    // The voice is waited for: the game begins once the announcement has been said.
    EXPECT_EQ(w.sideToMove(), kNoSide);
    w.waitForSilence();
    EXPECT_EQ(voice->texts(), std::vector<std::string>{kStart}) << "the game's own start phrase is not spoken";
    EXPECT_EQ(w.sideToMove(), kSente);
    EXPECT_TRUE(w.gameTimerRuns());
    EXPECT_TRUE(w.wallClockRuns());
    EXPECT_FALSE(w.fields().IsTaikyokuStartByTimer);
    EXPECT_TRUE(w.stopEnabled());
    EXPECT_EQ(countDown(w), "対局中断時刻: 12:00:00");
}

TEST_F(ScheduleWindow, InterruptionAtNoonAndRestartAtOne)
{
    ClockDriver w = shown();
    w.fields().IsSetTaikyokuTime = true;
    time.setTime(11, 0);
    w.press(); // the players started by hand
    voice->setPolls(3);
    const auto spokenBefore = voice->texts().size();

    tickOnlyAt(w, 12, 0, 0, 100);
    ASSERT_EQ(voice->texts().size(), spokenBefore + 1);
    EXPECT_EQ(voice->texts().back(), kStop);
    EXPECT_FALSE(w.gameTimerRuns());
    EXPECT_FALSE(w.fields().IsTurnEnable);
    EXPECT_EQ(w.stopCaption(), "時計スタート");
    EXPECT_TRUE(w.enabled(Command::Replay));
    EXPECT_EQ(countDown(w), "") << "hidden while the interruption is spoken";
    tickOnlyAt(w, 12, 0, 1, 100);
    tickOnlyAt(w, 12, 0, 2, 100);
    EXPECT_EQ(countDown(w), "");
    tickOnlyAt(w, 12, 0, 3, 100);
    EXPECT_EQ(countDown(w), "対局再開まで 0:59:56");
    expectWidthFitsText(w);
    EXPECT_EQ(voice->texts().size(), spokenBefore + 1) << "the pause by the timetable says nothing else";

    tickAt(w, 13, 0, 0, 100);
    EXPECT_EQ(voice->texts().back(), kRestart);
    EXPECT_EQ(voice->texts().size(), spokenBefore + 2);
    EXPECT_TRUE(w.gameTimerRuns());
    EXPECT_TRUE(w.fields().IsTurnEnable);
    EXPECT_EQ(w.stopCaption(), "時計ストップ");
    EXPECT_EQ(countDown(w), "対局中断時刻: 15:00:00");
}

TEST_F(ScheduleWindow, CountsDownToTheNearestRestartAndIgnoresEventsOutOfState)
{
    ClockDriver w = shown();
    w.fields().IsSetTaikyokuTime = true;
    w.fields().TaikyokuRestartTime = {TimeOfDay(19, 0), TimeOfDay(15, 15), TimeOfDay(13, 0)};
    time.setTime(11, 0);
    w.press();
    w.stopButton(); // paused by hand
    const auto spoken = voice->texts().size();

    tickAt(w, 12, 0, 0, 300); // an interruption while paused
    EXPECT_EQ(voice->texts().size(), spoken);
    EXPECT_EQ(countDown(w), "対局再開まで 0:59:59");

    tickAt(w, 13, 0, 0, 300); // the nearest restart, in the last row
    EXPECT_TRUE(w.gameTimerRuns());
    EXPECT_EQ(voice->texts().back(), kRestart);

    const auto afterRestart = voice->texts().size();
    tickAt(w, 15, 15, 0, 300); // a restart while the clock runs
    EXPECT_EQ(voice->texts().size(), afterRestart);
    EXPECT_TRUE(w.gameTimerRuns());
    EXPECT_EQ(w.stopCaption(), "時計ストップ");
}

TEST_F(ScheduleWindow, TheDateLineGoesOnWhileTheStartIsAnnounced)
{
    ClockDriver w = shown();
    w.fields().IsSetTaikyokuTime = true;
    voice->setSpeakingMs(400);
    tickOnlyAt(w, 10, 0, 0, 0);
    ASSERT_TRUE(w.isSpeaking());
    // A minute later on the wall clock, the announcement still being said.
    tickOnlyAt(w, 10, 1, 0, 0);
    EXPECT_EQ(w.wallClock(), "12/15(金) 10:01");
    EXPECT_EQ(w.sideToMove(), kNoSide);
    w.waitForSilence();
    EXPECT_EQ(w.sideToMove(), kSente);
}

TEST_F(ScheduleWindow, WithoutAVoiceTheTimetableStillActs)
{
    ClockDriver w = shown();
    w.speech().Release();
    ASSERT_FALSE(w.speech().HasEngine());
    w.fields().IsSetTaikyokuTime = true;
    tickAt(w, 10, 0, 0, 100);
    EXPECT_EQ(w.sideToMove(), kSente);
    EXPECT_TRUE(w.gameTimerRuns());
    tickAt(w, 12, 0, 0, 100);
    EXPECT_FALSE(w.gameTimerRuns());
    // Nothing is spoken, so the countdown shows on the pausing tick itself, read after
    // the pause's half-second lock-out.
    EXPECT_EQ(countDown(w), "対局再開まで 0:59:59");
    tickAt(w, 13, 0, 0, 100);
    EXPECT_TRUE(w.gameTimerRuns());
}

TEST_F(ScheduleWindow, WithTheScheduleOffNothingIsCountedOrStarted)
{
    ClockDriver w = shown();
    tickAt(w, 9, 0, 0);
    tickAt(w, 10, 0, 0, 100);
    EXPECT_EQ(w.sideToMove(), kNoSide);
    EXPECT_EQ(countDown(w), "");
    EXPECT_TRUE(voice->texts().empty());
    EXPECT_EQ(w.wallClock(), "12/15(金) 10:00");
}

TEST_F(ScheduleWindow, StartUpPicturesBySixAndEighteen)
{
    struct Case {
        int h, m;
        int mode;
        const char* set;
    };
    const Case cases[] = {
        {5, 59, 1, "Data/星空"}, {6, 0, 0, "Data/Blue"}, {17, 59, 0, "Data/Blue"}, {18, 0, 1, "Data/星空"}};
    for (const auto& c : cases) {
        time.setTime(c.h, c.m);
        ClockDriver w = open();
        EXPECT_EQ(w.backPictureMode(), c.mode) << c.h << ":" << c.m;
        for (int side : {kSente, kGote})
            EXPECT_TRUE(pictureOf(w, side).startsWith(folda + c.set)) << pictureOf(w, side).toStdString();
        EXPECT_FALSE(w.widgets().ImgBack[kSente]->Picture().isNull());
    }
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(ScheduleWindow, PicturesChangeAtSixAndEighteenOnPanelsWithMainTime)
{
    time.setTime(5, 59, 59);
    ClockDriver w = shown();
    ASSERT_EQ(w.backPictureMode(), 1);
    tickAt(w, 6, 0, 0, 100);
    EXPECT_EQ(w.backPictureMode(), 0);
    for (int side : {kSente, kGote})
        EXPECT_TRUE(pictureOf(w, side).startsWith(folda + "Data/Blue")) << side;

    w.fields().NokoriTime[kGote] = 0; // gote plays under the per-move limit: no picture shown
    tickAt(w, 17, 59, 59, 100);
    EXPECT_EQ(w.backPictureMode(), 0);
    tickAt(w, 18, 0, 0, 100);
    EXPECT_EQ(w.backPictureMode(), 1);
    EXPECT_TRUE(pictureOf(w, kSente).startsWith(folda + "Data/星空"));
    EXPECT_TRUE(pictureOf(w, kGote).startsWith(folda + "Data/Blue"));
}

TEST_F(ScheduleWindow, AnUnreadablePictureIsReportedOnceAndTheTickGoesOn)
{
    for (const char* name : {"Blue0.png", "Blue1.png", "星空0.png", "星空1.png"})
        QFile::remove(folda + "Data/" + QString::fromUtf8(name));
    time.setTime(5, 0);
    ClockDriver w = shown();
    ASSERT_EQ(services.notices.size(), 1);
    EXPECT_TRUE(services.notices[0].contains("Data/星空")) << services.notices[0].toStdString();
    w.fields().IsSetTaikyokuTime = true;
    tickAt(w, 6, 0, 0, 100);
    tickAt(w, 9, 0, 0);
    tickAt(w, 18, 0, 0, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(services.notices.size(), 1);
    EXPECT_EQ(w.backPictureMode(), 1);
    EXPECT_EQ(w.wallClock(), "12/15(金) 18:00");
}

TEST_F(ScheduleWindow, AMissingNightPictureDoesNotKeepTheInterruptionFromHappening)
{
    for (const char* name : {"星空0.png", "星空1.png"})
        QFile::remove(folda + "Data/" + QString::fromUtf8(name));
    time.setTime(17, 0);
    ClockDriver w = shown();
    w.fields().IsSetTaikyokuTime = true;
    w.press();
    tickAt(w, 18, 0, 0, 100);
    EXPECT_TRUE(services.messages.isEmpty()) << "no modal box holds up the tick";
    EXPECT_EQ(w.stopCaption(), "時計スタート") << "the 18:00 interruption happened";
    EXPECT_FALSE(w.gameTimerRuns());
    QCoreApplication::processEvents();
    ASSERT_EQ(services.notices.size(), 1);
    EXPECT_TRUE(services.notices[0].contains("Data/星空")) << services.notices[0].toStdString();
}

TEST_F(ScheduleWindow, TheDateLineStopsAfterALossOnTimeUntilReset)
{
    ClockDriver w = shown();
    w.fields().MaxTime = {0, 0};
    w.fields().LimitTime = {10, 10};
    w.reset();
    time.setTime(9, 40);
    w.press();
    tickAt(w, 9, 41, 0);
    EXPECT_EQ(w.wallClock(), "12/15(金) 9:41");

    services.answers.push_back(true); // the players confirm the loss on time
    for (int i = 0; i < 10 && w.gameTimerRuns(); ++i)
        w.tick();
    QCoreApplication::processEvents(); // the question comes after the tick
    ASSERT_TRUE(w.fields().IsTaikyokuEnd);
    tickAt(w, 9, 45, 0);
    tickAt(w, 10, 30, 0);
    EXPECT_EQ(w.wallClock(), "12/15(金) 9:41");

    w.reset();
    tickAt(w, 10, 31, 0);
    EXPECT_EQ(w.wallClock(), "12/15(金) 10:31");
}

// --- the replay after a repetition draw ---

class ReplayWindow : public ScheduleWindow {
protected:
    // A game that ran and is now paused, with the given times.
    ClockDriver pausedGame(int maxTime, int sente, int gote)
    {
        ClockDriver w = shown();
        w.fields().MaxTime = {maxTime, maxTime};
        w.reset();
        w.press();
        w.press();
        w.press();
        w.stopButton();
        w.fields().NokoriTime = {sente, gote};
        w.fields().KeikaTime = {12, 34};
        for (int i : {kSente, kGote}) {
            w.fields().IsMaxTime0[i] = w.fields().NokoriTime[i] == 0;
            w.drawFigures(i);
        }
        return w;
    }

    // What the panel at a screen place shows: its name line and its figures.
    static std::pair<QString, QString> panelAt(const ClockDriver& w, int left)
    {
        for (int i : {kSente, kGote})
            if (w.widgets().PanelTime[i]->x() == left)
                return {w.nameCaption(i), w.figures(i)};
        return {};
    }
};

TEST_F(ReplayWindow, TheFiveExamplesKeepEachPlayerOnTheirSideOfTheWindow)
{
    struct Case {
        int maxTime, sente, gote;
        const char* leftFigures;  // 山田, who was sente on the left
        const char* rightFigures; // 川口
    };
    const Case cases[] = {
        {3600, 0, 1800, "01:00:00", "01:00:00"},
        {7200, 1000, 5000, "01:00:00", "02:00:00"},
        {7200, 4000, 3000, "01:16:40", "01:00:00"},
        {3600, 2000, 2000, "01:00:00", "01:00:00"},
        {1800, 1200, 300, "00:20:00", "00:05:00"},
    };
    for (const auto& c : cases) {
        ClockDriver w = pausedGame(c.maxTime, c.sente, c.gote);
        const int left = w.panelLeftPos();
        const int right = w.panelRightPos();
        ASSERT_EQ(panelAt(w, left).first, "先手 山田");
        w.replay();
        EXPECT_EQ(panelAt(w, left), std::make_pair(QString("後手　山田"), QString(c.leftFigures))) << c.sente;
        EXPECT_EQ(panelAt(w, right), std::make_pair(QString("先手　川口"), QString(c.rightFigures))) << c.sente;
        EXPECT_EQ(w.fields().Taikyokusha[kSente], "川口");
        EXPECT_EQ(w.fields().TaiKyokushaYomi[kGote], "やまだ");
        for (int i : {kSente, kGote}) {
            EXPECT_FALSE(w.fields().IsMaxTime0[i]);
            EXPECT_EQ(w.fields().KeikaTime[i], 0);
            EXPECT_EQ(w.widgets().PanelTime[i]->palette().color(QPalette::Window), QColor(75, 0, 130)) << c.sente;
        }
    }
}

TEST_F(ReplayWindow, LeavesTheClockReadyForTheNewSente)
{
    ClockDriver w = pausedGame(3600, 0, 1800);
    const ClockWidgets ui = w.widgets();
    w.replay();
    EXPECT_EQ(w.sideToMove(), kNoSide);
    EXPECT_EQ(w.moveCount(), 0);
    EXPECT_EQ(w.moveCountText(), "0手");
    EXPECT_EQ(w.stopCaption(), "時計ストップ");
    EXPECT_FALSE(w.stopEnabled());
    EXPECT_TRUE(w.fields().IsTurnEnable);
    EXPECT_FALSE(w.tebanShown());
    EXPECT_EQ(w.hint(), "画面上のどこかをクリックすれば対局を開始します。\n[Enter]キー押下でも対局を開始します。");
    EXPECT_TRUE(w.enabled(Command::Replay)) << "a second replay may follow";
    for (int i : {kSente, kGote}) {
        EXPECT_EQ(ui.LblTime[i]->palette().color(QPalette::WindowText), QColor(192, 192, 192));
        EXPECT_EQ(ui.ProgressBarSecond[i]->value(), 60);
    }

    // The first press starts the new game with the former gote as sente; that player's
    // panel stayed on the right, and the marker goes there.
    const auto spoken = voice->texts().size();
    w.press();
    EXPECT_EQ(w.sideToMove(), kSente);
    EXPECT_EQ(ui.PanelTeban->x(), ui.PanelTime[kSente]->x() + 5);
    EXPECT_EQ(ui.PanelTime[kSente]->x(), w.panelRightPos());
    EXPECT_EQ(voice->texts().size(), spoken + 1);
}

TEST_F(ReplayWindow, AnEmptyNameKeepsTheFullWidthSpace)
{
    ClockDriver w = pausedGame(3600, 3600, 3600);
    w.fields().Taikyokusha = {"", "川口"};
    w.replay();
    EXPECT_EQ(w.nameCaption(kSente), "先手　川口");
    EXPECT_EQ(w.nameCaption(kGote), "後手　");
}

TEST_F(ReplayWindow, AfterALossOnTimeTheWallClockRunsAgainForTheTimetable)
{
    ClockDriver w = shown();
    w.fields().IsSetTaikyokuTime = true;
    w.fields().TaikyokuStartTime = TimeOfDay(14, 0);
    w.fields().MaxTime = {0, 0};
    w.fields().LimitTime = {10, 10};
    w.reset();
    time.setTime(11, 0);
    w.press();
    services.answers.push_back(true);
    for (int i = 0; i < 10 && w.gameTimerRuns(); ++i)
        w.tick();
    QCoreApplication::processEvents(); // the question comes after the tick
    ASSERT_TRUE(w.fields().IsTaikyokuEnd);
    ASSERT_FALSE(w.wallClockRuns());
    ASSERT_TRUE(w.enabled(Command::Replay));

    w.replay();
    EXPECT_FALSE(w.fields().IsTaikyokuEnd);
    EXPECT_TRUE(w.wallClockRuns());
    tickAt(w, 13, 0, 0);
    EXPECT_EQ(countDown(w), "対局開始まで 1:00:00");
    EXPECT_EQ(w.wallClock(), "12/15(金) 13:00");
}

} // namespace
