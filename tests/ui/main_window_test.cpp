// SPDX-License-Identifier: GPL-3.0-or-later
// The clock as the players drive it: moves, pause, reset and the tick's effects on screen.
#include "clock/announcements.h"
#include "ui/bevel_label.h"
#include "ui/image_widget.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>

namespace {

class ClockWindow : public WindowFixture {
protected:

    void postClick(const ClockDriver& w, QPoint p)
    {
        const QPointF local(p);
        const QPointF global(w.window().mapToGlobal(p));
        QCoreApplication::postEvent(w.window().windowHandle(), new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }

    static QPoint centre(QWidget* widget) { return widget->geometry().center(); }

    // A game without main time in which sente's 30 seconds run out; the players will
    // answer `end` to the time-over question.
    ClockDriver runOutOfTime(bool end)
    {
        ClockDriver w = shown();
        w.fields().MaxTime = {0, 0};
        w.reset();
        w.pressEnter();
        services.answers = {end};
        for (int k = 1; k <= 30; ++k)
            w.tick();
        return w;
    }

    static QColor panelColor(QFrame* f) { return f->palette().color(QPalette::Window); }
    static QColor figureColor(const ClockDriver& w, int side) { return w.widgets().LblTime[side]->palette().color(QPalette::WindowText); }
};

TEST_F(ClockWindow, OpensReadyWithBothClocksDrawn)
{
    ClockDriver w = shown();
    EXPECT_EQ(w.sideToMove(), kNoSide);
    EXPECT_EQ(w.figures(kSente), "01:00:00");
    EXPECT_EQ(w.figures(kGote), "01:00:00");
    EXPECT_EQ(w.nameCaption(kSente), "先手 山田");
    EXPECT_EQ(w.nameCaption(kGote), "後手 川口");
    EXPECT_EQ(w.moveCountText(), "0手");
    EXPECT_EQ(w.maxTimeText(), "1時間00分");
    EXPECT_EQ(w.limitTimeText(), "30秒以内");
    EXPECT_EQ(w.stopCaption(), "時計ストップ");
    EXPECT_FALSE(w.stopEnabled());
    EXPECT_FALSE(w.tebanShown());
    EXPECT_FALSE(w.gameTimerRuns());
    EXPECT_TRUE(w.wallClockRuns());
    EXPECT_FALSE(w.enabled(Command::Replay));
    EXPECT_TRUE(w.enabled(Command::Settings));
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.join("|").toStdString();
    EXPECT_EQ(services.informations.size(), 1) << "the first-run greeting";
}

// What the first paint does not need waits until it is done, and is then done once.
TEST_F(ClockWindow, StartUpIsFinishedOnceAfterTheFirstPaint)
{
    ClockDriver w = open();
    EXPECT_FALSE(w.startUpFinished());
    EXPECT_FALSE(w.hasSettingsDialog());
    EXPECT_EQ(services.soundPreparations, 0);
    EXPECT_EQ(w.figures(kSente), "01:00:00") << "the window itself is complete before it is shown";

    // Whether the rest was done when the window's first paint came.
    struct FirstPaint : QObject {
        explicit FirstPaint(const ClockDriver& w) : clock(w) {}
        ClockDriver clock;
        std::optional<bool> finishedThen;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (o == &clock.window() && e->type() == QEvent::Paint && !finishedThen)
                finishedThen = clock.startUpFinished();
            return false;
        }
    } firstPaint(w);
    w.window().installEventFilter(&firstPaint);
    w.window().show();
    // A bound for a start-up that never finishes, not a measure of its speed: under
    // ThreadSanitizer the window takes some seven seconds to get there.
    QElapsedTimer waited;
    waited.start();
    while (!w.startUpFinished() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(w.startUpFinished());
    EXPECT_EQ(firstPaint.finishedThen, std::optional<bool>(false));
    EXPECT_TRUE(w.hasSettingsDialog());
    EXPECT_EQ(services.soundPreparations, 1);
    w.finishStartUp();
    EXPECT_EQ(services.soundPreparations, 1);
}

TEST_F(ClockWindow, FirstPressStartsWithSenteAndSpeaks)
{
    ClockDriver w = shown();
    const ClockWidgets ui = w.widgets();
    w.pressEnter();
    EXPECT_EQ(w.sideToMove(), kSente);
    EXPECT_EQ(w.moveCount(), 0);
    EXPECT_EQ(w.moveCountText(), "0手");
    EXPECT_EQ(services.moveSounds, 0);
    EXPECT_EQ(voice->texts(), std::vector<std::string>{kStartText});
    EXPECT_EQ(voice->lastSpeed(), 110);
    EXPECT_TRUE(w.gameTimerRuns());
    EXPECT_TRUE(w.stopEnabled());
    EXPECT_TRUE(w.tebanShown());
    EXPECT_EQ(ui.PanelTeban->x(), ui.PanelSente->x() + 5);
    EXPECT_EQ(figureColor(w, kSente), QColor(255, 232, 96));
    EXPECT_EQ(figureColor(w, kGote), QColor(192, 192, 192));
    EXPECT_FALSE(w.enabled(Command::Settings));
    EXPECT_EQ(w.hint(), "画面上のどこをクリックしても手番が変わります。\n[Enter]キー押下でも手番が変わります。");

    for (int i = 0; i < 3; ++i)
        w.tick();
    EXPECT_EQ(w.figures(kSente), "00:59:57");
    EXPECT_EQ(w.usedTime(kSente), "今回消費 00:00:03");
    EXPECT_EQ(services.keepAwakes, 3);

    w.pressEnter();
    EXPECT_EQ(w.sideToMove(), kGote);
    EXPECT_EQ(w.moveCountText(), "1手");
    EXPECT_EQ(services.moveSounds, 1);
    EXPECT_EQ(ui.PanelTeban->x(), ui.PanelGote->x() + 5);
    EXPECT_EQ(figureColor(w, kGote), QColor(255, 232, 96));
    EXPECT_EQ(w.figures(kSente), "00:59:57") << "the other side keeps what it showed";
    EXPECT_EQ(w.usedTime(kGote), "今回消費 00:00:00");
}

TEST_F(ClockWindow, StartIsAnnouncedOverTheRunningClock)
{
    voice->setPolls(40);
    ClockDriver w = shown();
    const auto before = time.tickCount();
    w.pressEnter();
    EXPECT_EQ(voice->texts().back(), kStartText);
    EXPECT_TRUE(w.isSpeaking()) << "the press does not wait for the announcement";
    EXPECT_TRUE(w.gameTimerRuns()) << "the first move is charged from the press";
    EXPECT_LT(time.tickCount() - before, 40u * 3);
    w.tick();
    EXPECT_EQ(w.fields().KeikaTime[kSente], 1);
}

TEST_F(ClockWindow, SecondClickWithinLockOutIsIgnoredButEnterIsNot)
{
    ClockDriver w = shown();
    w.pressEnter(); // sente to move
    const QPoint onPanel = centre(w.widgets().PanelSente);
    postClick(w, onPanel); // arrives during the first click's lock-out
    w.click(onPanel);
    EXPECT_EQ(w.moveCount(), 1);
    EXPECT_EQ(w.sideToMove(), kGote);

    QCoreApplication::postEvent(w.window().windowHandle(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    w.click(onPanel);
    EXPECT_EQ(w.moveCount(), 3) << "Enter during a mouse lock-out still changes the turn";
    EXPECT_EQ(w.sideToMove(), kGote);
}

TEST_F(ClockWindow, HeldEnterIsOneMoveWhateverTheRepeatsLookLike)
{
    ClockDriver w = shown();
    w.pressEnter(); // the game starts
    auto send = [&w](QEvent::Type type, ulong stamp) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
        key.setTimestamp(stamp);
        QCoreApplication::sendEvent(w.window().windowHandle(), &key);
    };
    send(QEvent::KeyPress, 100000);
    ASSERT_EQ(w.moveCount(), 1);
    // Unflagged repeats, then repeats as release and press pairs with one time stamp.
    for (ulong t = 100660; t < 101400; t += 40)
        send(QEvent::KeyPress, t);
    for (ulong t = 101400; t < 102000; t += 40) {
        send(QEvent::KeyRelease, t);
        send(QEvent::KeyPress, t);
    }
    EXPECT_EQ(w.moveCount(), 1);
    EXPECT_EQ(w.sideToMove(), kGote);
    send(QEvent::KeyRelease, 102030);
    send(QEvent::KeyPress, 102300);
    EXPECT_EQ(w.moveCount(), 2) << "let go and pressed again";
}

TEST_F(ClockWindow, StopAndMenuButtonsNeverChangeTheTurn)
{
    ClockDriver w = shown();
    w.click(centre(w.widgets().PanelMenu));
    EXPECT_EQ(w.sideToMove(), kNoSide);
    w.click(centre(w.widgets().BtnStopTimer));
    EXPECT_EQ(w.sideToMove(), kSente) << "the disabled stop button lets the click through";
    w.click(centre(w.widgets().BtnStopTimer));
    EXPECT_EQ(w.sideToMove(), kSente);
    EXPECT_EQ(w.moveCount(), 0);
}

TEST_F(ClockWindow, TurnByClockAcceptsOnlyTheMovingSidesClock)
{
    ClockDriver w = shown();
    const ClockWidgets ui = w.widgets();
    w.trigger(Command::TurnByOwnPanel);
    ASSERT_TRUE(w.action(Command::TurnByOwnPanel)->isChecked());
    w.click(centre(ui.PanelInfo));
    EXPECT_EQ(w.sideToMove(), kSente) << "before the first move any click starts";
    EXPECT_EQ(w.hint(), "手番側の時計をクリックすれば相手の手番に変わります。\n[Enter]キー押下でも手番が変わります。");

    for (QWidget* other : {static_cast<QWidget*>(ui.PanelGote), static_cast<QWidget*>(ui.LblSpaceKey),
                           static_cast<QWidget*>(ui.PanelInfo)}) {
        w.click(centre(other));
        EXPECT_EQ(w.sideToMove(), kSente) << other->metaObject()->className();
    }
    w.click(centre(ui.PanelTeban));
    EXPECT_EQ(w.sideToMove(), kGote) << "the turn marker belongs to the moving side's clock";
    w.click(QPoint(ui.PanelGote->x() + 300, ui.PanelGote->y() + 20));
    EXPECT_EQ(w.sideToMove(), kSente);

    w.trigger(Command::TurnByOwnPanel);
    EXPECT_EQ(w.hint(), "画面上のどこをクリックしても手番が変わります。\n[Enter]キー押下でも手番が変わります。");
}

TEST_F(ClockWindow, PauseAndResumeByTheButton)
{
    ClockDriver w = shown();
    w.stopButton();
    EXPECT_TRUE(voice->texts().empty()) << "nothing to pause before the first move";

    w.pressEnter();
    w.clickStopButton();
    EXPECT_FALSE(w.gameTimerRuns());
    EXPECT_EQ(w.stopCaption(), "時計スタート");
    EXPECT_FALSE(w.fields().IsTurnEnable);
    EXPECT_EQ(w.hint(), "[時計スタート]ボタンを押せば対局を再開します。");
    for (QAction* a : {w.action(Command::Settings), w.action(Command::Save), w.action(Command::Load), w.action(Command::Replay)})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(voice->texts().back(), kPauseText);

    w.pressEnter();
    EXPECT_EQ(w.sideToMove(), kSente) << "no move while paused";

    w.clickStopButton();
    EXPECT_TRUE(w.gameTimerRuns());
    EXPECT_EQ(w.stopCaption(), "時計ストップ");
    EXPECT_EQ(voice->texts().back(), kResumeText);
    for (QAction* a : {w.action(Command::Settings), w.action(Command::Save), w.action(Command::Load), w.action(Command::Replay)})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(ClockWindow, SecondPauseWithinLockOutIsIgnored)
{
    ClockDriver w = shown();
    w.pressEnter();
    QPushButton* button = w.widgets().BtnStopTimer;
    QTimer::singleShot(0, button, [button] { button->click(); }); // the bounce
    button->click();
    time.advance(499); // the bounce comes just within the lock-out
    QCoreApplication::processEvents();
    EXPECT_EQ(w.stopCaption(), "時計スタート");
    EXPECT_EQ(voice->texts().back(), kPauseText);
    EXPECT_EQ(voice->texts().size(), 2u);
}

TEST_F(ClockWindow, PauseByTheProgramIsSilent)
{
    ClockDriver w = shown();
    w.pressEnter();
    w.stopByTimetable();
    EXPECT_EQ(w.stopCaption(), "時計スタート");
    EXPECT_EQ(voice->texts(), std::vector<std::string>{kStartText});
}

TEST_F(ClockWindow, ResetMidGameOffersTheFilesAgain)
{
    ClockDriver w = shown();
    w.pressEnter();
    for (int i = 0; i < 5; ++i)
        w.tick();
    w.pressEnter();
    services.proceedAnswers = {true};
    w.trigger(Command::Reset);
    EXPECT_EQ(w.sideToMove(), kNoSide);
    EXPECT_EQ(w.moveCount(), 0);
    EXPECT_EQ(w.moveCountText(), "0手");
    EXPECT_EQ(w.figures(kSente), "01:00:00");
    EXPECT_FALSE(w.gameTimerRuns());
    EXPECT_FALSE(w.tebanShown());
    EXPECT_EQ(w.widgets().PanelTeban->x(), w.widgets().PanelSente->x() + 5);
    EXPECT_FALSE(w.stopEnabled());
    EXPECT_TRUE(w.enabled(Command::Settings));
    // A clock at rest, as at start-up: a game can be loaded over it.
    EXPECT_TRUE(w.enabled(Command::Save));
    EXPECT_TRUE(w.enabled(Command::Load));
    EXPECT_EQ(figureColor(w, kSente), QColor(192, 192, 192));
}

TEST_F(ClockWindow, NoMainTimeGoesStraightIntoTheLimit)
{
    ClockDriver w = shown();
    w.fields().MaxTime = {0, 0};
    w.reset();
    EXPECT_EQ(w.figures(kSente), "000");
    EXPECT_EQ(panelColor(w.widgets().PanelSente), QColor(255, 0, 0));
    // Not a time already lost: the line under the figures says what the red panel means.
    EXPECT_TRUE(w.widgets().LblSenteKeikaTime->isVisible());
    EXPECT_EQ(w.usedTime(kSente), "持ち時間なし 秒読み30秒");
    w.drawInfo();
    EXPECT_EQ(w.maxTimeText(), "なし");
    w.pressEnter();
    EXPECT_EQ(panelColor(w.widgets().PanelTeban), QColor(255, 0, 0));
    for (int k = 1; k <= 10; ++k)
        w.tick();
    EXPECT_EQ(w.figures(kSente), "010");
    EXPECT_EQ(voice->texts().back(), TensOfLimitText(10));
}

TEST_F(ClockWindow, TimeOverConfirmedEndsTheGame)
{
    ClockDriver w = runOutOfTime(true);
    EXPECT_TRUE(services.questions.isEmpty()) << "no modal box from inside the tick";
    // The room hears the time over and the result at once, whoever answers the question.
    const auto said = voice->texts();
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[said.size() - 2], kTimeOverText);
    EXPECT_EQ(said.back(), "じかんぎれで、ご'て/かわぐちさんの/か'ちです。");
    QCoreApplication::processEvents();
    ASSERT_EQ(services.questions, QStringList{"タイムオーバー!\n対局を終了しますか?"});
    EXPECT_EQ(w.figures(kSente), "030");
    EXPECT_TRUE(w.fields().IsTaikyokuEnd);
    EXPECT_FALSE(w.gameTimerRuns());
    EXPECT_FALSE(w.wallClockRuns()) << "the timetable must not resume an ended game";
    EXPECT_EQ(w.stopCaption(), "時計スタート");
    EXPECT_FALSE(w.stopEnabled());
    EXPECT_FALSE(w.fields().IsTurnEnable);
    EXPECT_EQ(w.hint(), "メニューの[時計リセット]をクリックすれば対局を開始できます。");
    EXPECT_EQ(voice->texts().size(), said.size()) << "the result is not said twice";
    EXPECT_EQ(services.informations.back(), "時間切れで、後手 川口さんの勝ち!!");
}

TEST_F(ClockWindow, TimeOverQuestionIsDroppedWhenTheClockWasResetFirst)
{
    ClockDriver w = runOutOfTime(true);
    w.reset(); // before the question got its turn
    QCoreApplication::processEvents();
    EXPECT_TRUE(services.questions.isEmpty());
    EXPECT_FALSE(w.fields().IsTaikyokuEnd);
    EXPECT_EQ(w.sideToMove(), kNoSide);
    EXPECT_TRUE(w.wallClockRuns());
}

TEST_F(ClockWindow, TimeOverContinuedWaitsForTheNextMove)
{
    ClockDriver w = runOutOfTime(false);
    const std::size_t saidAtTheTimeOver = voice->texts().size();
    QCoreApplication::processEvents();
    EXPECT_EQ(services.questions.size(), 1);
    // The result was announced; the arbiter's いいえ takes it back aloud.
    ASSERT_EQ(voice->texts().size(), saidAtTheTimeOver + 1);
    EXPECT_EQ(voice->texts().back(), kResultWithdrawnText);
    EXPECT_FALSE(w.gameTimerRuns());
    // The date line and the timetable go on while the players decide.
    EXPECT_TRUE(w.wallClockRuns());
    EXPECT_TRUE(w.fields().IsTurnEnable);
    EXPECT_FALSE(w.fields().IsTaikyokuEnd);
    EXPECT_EQ(w.stopCaption(), "時計ストップ");
    ASSERT_FALSE(w.log().entries.empty());
    EXPECT_EQ(w.log().entries.back().kind, LogKind::TimeOver) << "no result in the log";
    w.pressEnter();
    EXPECT_EQ(w.sideToMove(), kGote);
    EXPECT_TRUE(w.gameTimerRuns());
    EXPECT_TRUE(w.wallClockRuns());
}

TEST_F(ClockWindow, MainTimeRunningOutAnnouncesTheLimit)
{
    voice->setPolls(20);
    ClockDriver w = shown();
    w.fields().MaxTime = {2, 2};
    w.reset();
    w.pressEnter();
    w.tick();
    w.tick();
    EXPECT_EQ(w.figures(kSente), "000");
    EXPECT_EQ(panelColor(w.widgets().PanelSente), QColor(255, 0, 0));
    EXPECT_FALSE(w.widgets().ImgBack[kSente]->isVisible());
    EXPECT_EQ(panelColor(w.widgets().PanelTeban), QColor(255, 0, 0));
    EXPECT_EQ(voice->texts().back(), MainTimeSpentText("せんて、やまださん、", 30));
    EXPECT_TRUE(w.isSpeaking()) << "the tick does not wait for the announcement";
    EXPECT_TRUE(w.gameTimerRuns()) << "the limit runs while it is said";
    EXPECT_TRUE(w.wallClockRuns());
    w.tick();
    EXPECT_EQ(w.figures(kSente), "001");
}

// A text the voice refuses is said again without the players' names: no announcement is
// lost because of a name, and nothing opens in the middle of the game.
TEST_F(ClockWindow, ARefusedAnnouncementIsSaidWithoutTheName)
{
    ClockDriver w = shown();
    w.fields().MaxTime = {2, 2};
    w.reset();
    w.pressEnter();
    w.tick();
    voice->refuseNext();
    w.tick();
    EXPECT_EQ(voice->texts().back(), MainTimeSpentText("せんて、", 30));
    QCoreApplication::processEvents();
    EXPECT_TRUE(services.notices.isEmpty()) << services.notices.join("|").toStdString();
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.join("|").toStdString();
}

// A reading from a file that the voice cannot say in full is said as far as it can be.
TEST_F(ClockWindow, AReadingFromAFileIsSaidAsFarAsItCanBe)
{
    ClockDriver w = shown();
    w.fields().TaiKyokushaYomi = {"ふじいFUJII", "<NUM VAL=99999999999>"};
    w.fields().MaxTime = {2, 2};
    w.reset();
    w.pressEnter();
    w.tick();
    w.tick();
    EXPECT_EQ(voice->texts().back(), MainTimeSpentText("せんて、ふじいさん、", 30));
    w.pressEnter();
    w.tick();
    w.tick();
    EXPECT_EQ(voice->texts().back(), MainTimeSpentText("ご'て、", 30));
}

TEST_F(ClockWindow, WholeMinuteModeFillsTheBarAtEveryMove)
{
    ClockDriver w = shown();
    w.fields().IsNoNokoriSecond = true;
    w.reset();
    EXPECT_TRUE(w.widgets().ProgressBarSente->isVisibleTo(&w.window()));
    EXPECT_EQ(w.figures(kSente), "01:00");
    w.pressEnter();
    for (int k = 1; k <= 20; ++k)
        w.tick();
    EXPECT_EQ(w.widgets().ProgressBarSente->value(), 40);
    EXPECT_EQ(w.usedTime(kSente), "今回消費 00:00");
    w.pressEnter();
    w.pressEnter();
    EXPECT_EQ(w.widgets().ProgressBarSente->value(), 60);
    EXPECT_EQ(w.fields().NokoriTime[kSente], 3600) << "20 seconds are never charged";
}

} // namespace

namespace {

// A pause or reset pressed while an announcement is still playing holds when the
// announcement ends: nothing waits for the voice to start the clock afterwards.
class PauseDuringAnnouncement : public ClockWindow {
protected:
    void untilSilent(const ClockDriver& w)
    {
        QCoreApplication::processEvents();
        w.waitForSilence();
        QCoreApplication::processEvents();
    }
};

TEST_F(PauseDuringAnnouncement, StartAnnouncement)
{
    voice->setPolls(50);
    ClockDriver w = shown();
    QTimer::singleShot(0, w.widgets().BtnStopTimer, [&w] { w.clickStopButton(); });
    w.fields().IsSetTaikyokuTime = true; // the start stops the wall clock for a moment
    w.pressEnter();
    untilSilent(w);
    EXPECT_EQ(w.stopCaption(), "時計スタート");
    EXPECT_FALSE(w.gameTimerRuns());
    EXPECT_FALSE(w.fields().IsTurnEnable);
    EXPECT_TRUE(w.wallClockRuns()) << "a scheduled restart can still resume the game";
}

TEST_F(PauseDuringAnnouncement, MainTimeSpentAnnouncement)
{
    ClockDriver w = shown();
    w.fields().MaxTime = {1, 1};
    w.reset();
    w.pressEnter();
    voice->setPolls(50);
    QTimer::singleShot(0, w.widgets().BtnStopTimer, [&w] { w.clickStopButton(); });
    w.tick();
    untilSilent(w);
    EXPECT_EQ(w.stopCaption(), "時計スタート");
    EXPECT_FALSE(w.gameTimerRuns()) << "paused stays paused";
    EXPECT_TRUE(w.wallClockRuns()) << "the wall clock goes on for the timetable";
}

TEST_F(PauseDuringAnnouncement, ResetDuringTheStartLeavesTheClockReady)
{
    voice->setPolls(50);
    ClockDriver w = shown();
    services.proceedAnswers = {true};
    QTimer::singleShot(0, w.widgets().BtnStopTimer, [&w] { w.trigger(Command::Reset); });
    w.pressEnter();
    untilSilent(w);
    EXPECT_EQ(w.sideToMove(), kNoSide);
    EXPECT_FALSE(w.gameTimerRuns());
    EXPECT_TRUE(w.enabled(Command::Settings));
}

} // namespace

namespace {

TEST_F(ClockWindow, TenThousandMovesShowEveryDigit)
{
    ClockDriver w = shown();
    const ClockWidgets ui = w.widgets();
    w.pressEnter();
    w.fields().Tesu = 9998;
    w.pressEnter();
    w.pressEnter();
    ASSERT_EQ(w.moveCountText(), "10000手");
    EXPECT_LE(QFontMetrics(ui.LblTesu->font()).horizontalAdvance(w.moveCountText()), ui.LblTesu->width())
        << "the first digit is not cut off";
    w.reset();
    EXPECT_EQ(w.moveCountText(), "0手");
    EXPECT_EQ(ui.LblTesu->font().stretch() > 0 ? ui.LblTesu->font().stretch() : 100, 100) << "full width again";
}

TEST_F(ClockWindow, TheInfoPanelsHeaderStaysInsideItsBorder)
{
    ClockDriver w = shown();
    const ClockWidgets ui = w.widgets();
    w.fields().TimeMode = TimeControl::Kouryo;
    w.fields().LimitTime = {10, 10};
    w.drawInfo();
    ASSERT_EQ(ui.LblLimitTimeCaption->text(), "1手10秒・考慮");
    const int inner = ui.PanelInfo->width() - ui.PanelInfo->frameWidth();
    EXPECT_LE(ui.LblLimitTimeCaption->x() + QFontMetrics(ui.LblLimitTimeCaption->font()).horizontalAdvance(ui.LblLimitTimeCaption->text()), inner);
}

TEST_F(ClockWindow, TheMenuOpensUnderItsButton)
{
    ClockDriver w = shown();
    QCursor::setPos(w.window().mapToGlobal(QPoint(10, 10))); // wherever the pointer is
    w.openMenu();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.menu()->isVisible());
    const QPoint under = w.widgets().PanelMenu->mapToGlobal(QPoint(w.widgets().PanelMenu->width(), w.widgets().PanelMenu->height()));
    EXPECT_EQ(w.menu()->geometry().right() + 1, under.x());
    EXPECT_EQ(w.menu()->geometry().top(), under.y());
    w.menu()->hide();
}

} // namespace

namespace {

TEST_F(ClockWindow, AfterATimeOverTheHintSaysWhatAPressDoesNow)
{
    ClockDriver w = runOutOfTime(false);
    QCoreApplication::processEvents(); // いいえ: the game goes on
    EXPECT_EQ(w.hint(), "時間切れです。画面のクリックか[Enter]キーで手番を変えると、対局を続けます。");
    w.pressEnter();
    EXPECT_EQ(w.hint(), w.runningHint()) << "running again";
}

TEST_F(ClockWindow, AfterATimeOverThePlayersKeysHintSaysTheyDoNothing)
{
    ClockDriver w = shown();
    w.setPlayerKeys({true, "Shift_L", "Shift_R"});
    w.fields().MaxTime = {0, 0};
    w.reset();
    w.press();
    services.answers = {false};
    for (int k = 1; k <= 30; ++k)
        w.tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.hint(),
              "時間切れです。対局を続けるときは、時計を止めて[時間の修正]で時間を直してから再開してください。");
}

} // namespace
