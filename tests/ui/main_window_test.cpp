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

    // A left click at a point of the window, delivered like a real one.
    void clickAt(TFormMain& w, QPoint p)
    {
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
    }

    void postClick(TFormMain& w, QPoint p)
    {
        const QPointF local(p);
        const QPointF global(w.mapToGlobal(p));
        QCoreApplication::postEvent(w.windowHandle(), new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }

    static QPoint centre(QWidget* widget) { return widget->geometry().center(); }

    // A game without main time in which sente's 30 seconds run out; the players will
    // answer `end` to the time-over question.
    TFormMain& runOutOfTime(bool end)
    {
        TFormMain& w = shown();
        w.MaxTime = {0, 0};
        w.MenuResetClockClick();
        pressEnter(w);
        services.answers = {end};
        for (int k = 1; k <= 30; ++k)
            w.GameTick();
        return w;
    }

    static QString figures(TFormMain& w, int side) { return w.LblTime[side]->text(); }
    static QColor panelColor(QFrame* f) { return f->palette().color(QPalette::Window); }
    static QColor figureColor(TFormMain& w, int side) { return w.LblTime[side]->palette().color(QPalette::WindowText); }
};

TEST_F(ClockWindow, OpensReadyWithBothClocksDrawn)
{
    TFormMain& w = shown();
    EXPECT_EQ(w.Teban, kNoSide);
    EXPECT_EQ(figures(w, kSente), "01:00:00");
    EXPECT_EQ(figures(w, kGote), "01:00:00");
    EXPECT_EQ(w.LblSente->text(), "先手 山田");
    EXPECT_EQ(w.LblGote->text(), "後手 川口");
    EXPECT_EQ(w.LblTesu->text(), "0手");
    EXPECT_EQ(w.LblMaxTime->text(), "1時間00分");
    EXPECT_EQ(w.LblLimitTime->text(), "30秒以内");
    EXPECT_EQ(w.BtnStopTimer->text(), "時計ストップ");
    EXPECT_FALSE(w.BtnStopTimer->isEnabled());
    EXPECT_FALSE(w.PanelTeban->isVisible());
    EXPECT_FALSE(w.GameTimer->isActive());
    EXPECT_TRUE(w.TimerNow->isActive());
    EXPECT_FALSE(w.MenuSennichite->isEnabled());
    EXPECT_TRUE(w.MenuConfig->isEnabled());
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.join("|").toStdString();
    EXPECT_EQ(services.informations.size(), 1) << "the first-run greeting";
}

// What the first paint does not need waits until it is done, and is then done once.
TEST_F(ClockWindow, StartUpIsFinishedOnceAfterTheFirstPaint)
{
    TFormMain& w = open();
    EXPECT_FALSE(w.IsStartUpFinished());
    EXPECT_FALSE(w.HasSettingsDialog());
    EXPECT_EQ(services.soundPreparations, 0);
    EXPECT_EQ(figures(w, kSente), "01:00:00") << "the window itself is complete before it is shown";

    // Whether the rest was done when the window's first paint came.
    struct FirstPaint : QObject {
        TFormMain* window = nullptr;
        std::optional<bool> finishedThen;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (o == window && e->type() == QEvent::Paint && !finishedThen)
                finishedThen = window->IsStartUpFinished();
            return false;
        }
    } firstPaint;
    firstPaint.window = &w;
    w.installEventFilter(&firstPaint);
    w.show();
    // A bound for a start-up that never finishes, not a measure of its speed: under
    // ThreadSanitizer the window takes some seven seconds to get there.
    QElapsedTimer waited;
    waited.start();
    while (!w.IsStartUpFinished() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(w.IsStartUpFinished());
    EXPECT_EQ(firstPaint.finishedThen, std::optional<bool>(false));
    EXPECT_TRUE(w.HasSettingsDialog());
    EXPECT_EQ(services.soundPreparations, 1);
    w.FinishStartUp();
    EXPECT_EQ(services.soundPreparations, 1);
}

TEST_F(ClockWindow, FirstPressStartsWithSenteAndSpeaks)
{
    TFormMain& w = shown();
    pressEnter(w);
    EXPECT_EQ(w.Teban, kSente);
    EXPECT_EQ(w.Tesu, 0);
    EXPECT_EQ(w.LblTesu->text(), "0手");
    EXPECT_EQ(services.moveSounds, 0);
    EXPECT_EQ(voice->texts(), std::vector<std::string>{kStartText});
    EXPECT_EQ(voice->lastSpeed(), 110);
    EXPECT_TRUE(w.GameTimer->isActive());
    EXPECT_TRUE(w.BtnStopTimer->isEnabled());
    EXPECT_TRUE(w.PanelTeban->isVisible());
    EXPECT_EQ(w.PanelTeban->x(), w.PanelSente->x() + 5);
    EXPECT_EQ(figureColor(w, kSente), QColor(255, 232, 96));
    EXPECT_EQ(figureColor(w, kGote), QColor(192, 192, 192));
    EXPECT_FALSE(w.MenuConfig->isEnabled());
    EXPECT_EQ(w.LblSpaceKey->text(), "画面上のどこをクリックしても手番が変わります。\n[Enter]キー押下でも手番が変わります。");

    for (int i = 0; i < 3; ++i)
        w.GameTick();
    EXPECT_EQ(figures(w, kSente), "00:59:57");
    EXPECT_EQ(w.LblSenteKeikaTime->text(), "今回消費 00:00:03");
    EXPECT_EQ(services.keepAwakes, 3);

    pressEnter(w);
    EXPECT_EQ(w.Teban, kGote);
    EXPECT_EQ(w.LblTesu->text(), "1手");
    EXPECT_EQ(services.moveSounds, 1);
    EXPECT_EQ(w.PanelTeban->x(), w.PanelGote->x() + 5);
    EXPECT_EQ(figureColor(w, kGote), QColor(255, 232, 96));
    EXPECT_EQ(figures(w, kSente), "00:59:57") << "the other side keeps what it showed";
    EXPECT_EQ(w.LblGoteKeikaTime->text(), "今回消費 00:00:00");
}

TEST_F(ClockWindow, StartIsAnnouncedOverTheRunningClock)
{
    voice->setPolls(40);
    TFormMain& w = shown();
    const auto before = time.tickCount();
    pressEnter(w);
    EXPECT_EQ(voice->texts().back(), kStartText);
    EXPECT_TRUE(w.IsSpeaking()) << "the press does not wait for the announcement";
    EXPECT_TRUE(w.GameTimer->isActive()) << "the first move is charged from the press";
    EXPECT_LT(time.tickCount() - before, 40u * 3);
    w.GameTick();
    EXPECT_EQ(w.KeikaTime[kSente], 1);
}

TEST_F(ClockWindow, SecondClickWithinLockOutIsIgnoredButEnterIsNot)
{
    TFormMain& w = shown();
    pressEnter(w); // sente to move
    const QPoint onPanel = centre(w.PanelSente);
    postClick(w, onPanel); // arrives during the first click's lock-out
    clickAt(w, onPanel);
    EXPECT_EQ(w.Tesu, 1);
    EXPECT_EQ(w.Teban, kGote);

    QCoreApplication::postEvent(w.windowHandle(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    clickAt(w, onPanel);
    EXPECT_EQ(w.Tesu, 3) << "Enter during a mouse lock-out still changes the turn";
    EXPECT_EQ(w.Teban, kGote);
}

TEST_F(ClockWindow, HeldEnterIsOneMoveWhateverTheRepeatsLookLike)
{
    TFormMain& w = shown();
    pressEnter(w); // the game starts
    auto send = [&w](QEvent::Type type, ulong stamp) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
        key.setTimestamp(stamp);
        QCoreApplication::sendEvent(w.windowHandle(), &key);
    };
    send(QEvent::KeyPress, 100000);
    ASSERT_EQ(w.Tesu, 1);
    // Unflagged repeats, then repeats as release and press pairs with one time stamp.
    for (ulong t = 100660; t < 101400; t += 40)
        send(QEvent::KeyPress, t);
    for (ulong t = 101400; t < 102000; t += 40) {
        send(QEvent::KeyRelease, t);
        send(QEvent::KeyPress, t);
    }
    EXPECT_EQ(w.Tesu, 1);
    EXPECT_EQ(w.Teban, kGote);
    send(QEvent::KeyRelease, 102030);
    send(QEvent::KeyPress, 102300);
    EXPECT_EQ(w.Tesu, 2) << "let go and pressed again";
}

TEST_F(ClockWindow, StopAndMenuButtonsNeverChangeTheTurn)
{
    TFormMain& w = shown();
    clickAt(w, centre(w.PanelMenu));
    EXPECT_EQ(w.Teban, kNoSide);
    clickAt(w, centre(w.BtnStopTimer));
    EXPECT_EQ(w.Teban, kSente) << "the disabled stop button lets the click through";
    clickAt(w, centre(w.BtnStopTimer));
    EXPECT_EQ(w.Teban, kSente);
    EXPECT_EQ(w.Tesu, 0);
}

TEST_F(ClockWindow, TurnByClockAcceptsOnlyTheMovingSidesClock)
{
    TFormMain& w = shown();
    w.MenuIsTurnByClockClicked->trigger();
    ASSERT_TRUE(w.MenuIsTurnByClockClicked->isChecked());
    clickAt(w, centre(w.PanelInfo));
    EXPECT_EQ(w.Teban, kSente) << "before the first move any click starts";
    EXPECT_EQ(w.LblSpaceKey->text(), "手番側の時計をクリックすれば相手の手番に変わります。\n[Enter]キー押下でも手番が変わります。");

    for (QWidget* other : {static_cast<QWidget*>(w.PanelGote), static_cast<QWidget*>(w.LblSpaceKey),
                           static_cast<QWidget*>(w.PanelInfo)}) {
        clickAt(w, centre(other));
        EXPECT_EQ(w.Teban, kSente) << other->metaObject()->className();
    }
    clickAt(w, centre(w.PanelTeban));
    EXPECT_EQ(w.Teban, kGote) << "the turn marker belongs to the moving side's clock";
    clickAt(w, QPoint(w.PanelGote->x() + 300, w.PanelGote->y() + 20));
    EXPECT_EQ(w.Teban, kSente);

    w.MenuIsTurnByClockClicked->trigger();
    EXPECT_EQ(w.LblSpaceKey->text(), "画面上のどこをクリックしても手番が変わります。\n[Enter]キー押下でも手番が変わります。");
}

TEST_F(ClockWindow, PauseAndResumeByTheButton)
{
    TFormMain& w = shown();
    w.BtnStopTimerClick(w.BtnStopTimer);
    EXPECT_TRUE(voice->texts().empty()) << "nothing to pause before the first move";

    pressEnter(w);
    w.BtnStopTimer->click();
    EXPECT_FALSE(w.GameTimer->isActive());
    EXPECT_EQ(w.BtnStopTimer->text(), "時計スタート");
    EXPECT_FALSE(w.IsTurnEnable);
    EXPECT_EQ(w.LblSpaceKey->text(), "[時計スタート]ボタンを押せば対局を再開します。");
    for (QAction* a : {w.MenuConfig, w.MenuSaveData, w.MenuLoadData, w.MenuSennichite})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(voice->texts().back(), kPauseText);

    pressEnter(w);
    EXPECT_EQ(w.Teban, kSente) << "no move while paused";

    w.BtnStopTimer->click();
    EXPECT_TRUE(w.GameTimer->isActive());
    EXPECT_EQ(w.BtnStopTimer->text(), "時計ストップ");
    EXPECT_EQ(voice->texts().back(), kResumeText);
    for (QAction* a : {w.MenuConfig, w.MenuSaveData, w.MenuLoadData, w.MenuSennichite})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(ClockWindow, SecondPauseWithinLockOutIsIgnored)
{
    TFormMain& w = shown();
    pressEnter(w);
    QTimer::singleShot(0, w.BtnStopTimer, [&w] { w.BtnStopTimerClick(w.BtnStopTimer); });
    w.BtnStopTimerClick(w.BtnStopTimer);
    EXPECT_EQ(w.BtnStopTimer->text(), "時計スタート");
    EXPECT_EQ(voice->texts().back(), kPauseText);
    EXPECT_EQ(voice->texts().size(), 2u);
}

TEST_F(ClockWindow, PauseByTheProgramIsSilent)
{
    TFormMain& w = shown();
    pressEnter(w);
    w.BtnStopTimerClick(w.TimerNow);
    EXPECT_EQ(w.BtnStopTimer->text(), "時計スタート");
    EXPECT_EQ(voice->texts(), std::vector<std::string>{kStartText});
}

TEST_F(ClockWindow, ResetMidGameOffersTheFilesAgain)
{
    TFormMain& w = shown();
    pressEnter(w);
    for (int i = 0; i < 5; ++i)
        w.GameTick();
    pressEnter(w);
    services.proceedAnswers = {true};
    w.MenuResetClock->trigger();
    EXPECT_EQ(w.Teban, kNoSide);
    EXPECT_EQ(w.Tesu, 0);
    EXPECT_EQ(w.LblTesu->text(), "0手");
    EXPECT_EQ(figures(w, kSente), "01:00:00");
    EXPECT_FALSE(w.GameTimer->isActive());
    EXPECT_FALSE(w.PanelTeban->isVisible());
    EXPECT_EQ(w.PanelTeban->x(), w.PanelSente->x() + 5);
    EXPECT_FALSE(w.BtnStopTimer->isEnabled());
    EXPECT_TRUE(w.MenuConfig->isEnabled());
    // A clock at rest, as at start-up: a game can be loaded over it.
    EXPECT_TRUE(w.MenuSaveData->isEnabled());
    EXPECT_TRUE(w.MenuLoadData->isEnabled());
    EXPECT_EQ(figureColor(w, kSente), QColor(192, 192, 192));
}

TEST_F(ClockWindow, NoMainTimeGoesStraightIntoTheLimit)
{
    TFormMain& w = shown();
    w.MaxTime = {0, 0};
    w.MenuResetClockClick();
    EXPECT_EQ(figures(w, kSente), "000");
    EXPECT_EQ(panelColor(w.PanelSente), QColor(255, 0, 0));
    // Not a time already lost: the line under the figures says what the red panel means.
    EXPECT_TRUE(w.LblSenteKeikaTime->isVisible());
    EXPECT_EQ(w.LblSenteKeikaTime->text(), "持ち時間なし 秒読み30秒");
    w.DrawLblInfo();
    EXPECT_EQ(w.LblMaxTime->text(), "なし");
    pressEnter(w);
    EXPECT_EQ(panelColor(w.PanelTeban), QColor(255, 0, 0));
    for (int k = 1; k <= 10; ++k)
        w.GameTick();
    EXPECT_EQ(figures(w, kSente), "010");
    EXPECT_EQ(voice->texts().back(), TensOfLimitText(10));
}

TEST_F(ClockWindow, TimeOverConfirmedEndsTheGame)
{
    TFormMain& w = runOutOfTime(true);
    EXPECT_TRUE(services.questions.isEmpty()) << "no modal box from inside the tick";
    // The room hears the time over and the result at once, whoever answers the question.
    const auto said = voice->texts();
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[said.size() - 2], kTimeOverText);
    EXPECT_EQ(said.back(), "じかんぎれで、ご'て/かわぐちさんの/か'ちです。");
    QCoreApplication::processEvents();
    ASSERT_EQ(services.questions, QStringList{"タイムオーバー!\n対局を終了しますか?"});
    EXPECT_EQ(figures(w, kSente), "030");
    EXPECT_TRUE(w.IsTaikyokuEnd);
    EXPECT_FALSE(w.GameTimer->isActive());
    EXPECT_FALSE(w.TimerNow->isActive()) << "the timetable must not resume an ended game";
    EXPECT_EQ(w.BtnStopTimer->text(), "時計スタート");
    EXPECT_FALSE(w.BtnStopTimer->isEnabled());
    EXPECT_FALSE(w.IsTurnEnable);
    EXPECT_EQ(w.LblSpaceKey->text(), "メニューの[時計リセット]をクリックすれば対局を開始できます。");
    EXPECT_EQ(voice->texts().size(), said.size()) << "the result is not said twice";
    EXPECT_EQ(services.informations.back(), "時間切れで、後手 川口さんの勝ち!!");
}

TEST_F(ClockWindow, TimeOverQuestionIsDroppedWhenTheClockWasResetFirst)
{
    TFormMain& w = runOutOfTime(true);
    w.MenuResetClockClick(); // before the question got its turn
    QCoreApplication::processEvents();
    EXPECT_TRUE(services.questions.isEmpty());
    EXPECT_FALSE(w.IsTaikyokuEnd);
    EXPECT_EQ(w.Teban, kNoSide);
    EXPECT_TRUE(w.TimerNow->isActive());
}

TEST_F(ClockWindow, TimeOverContinuedWaitsForTheNextMove)
{
    TFormMain& w = runOutOfTime(false);
    const std::size_t saidAtTheTimeOver = voice->texts().size();
    QCoreApplication::processEvents();
    EXPECT_EQ(services.questions.size(), 1);
    // The result was announced; the arbiter's いいえ takes it back aloud.
    ASSERT_EQ(voice->texts().size(), saidAtTheTimeOver + 1);
    EXPECT_EQ(voice->texts().back(), kResultWithdrawnText);
    EXPECT_FALSE(w.GameTimer->isActive());
    // The date line and the timetable go on while the players decide.
    EXPECT_TRUE(w.TimerNow->isActive());
    EXPECT_TRUE(w.IsTurnEnable);
    EXPECT_FALSE(w.IsTaikyokuEnd);
    EXPECT_EQ(w.BtnStopTimer->text(), "時計ストップ");
    ASSERT_FALSE(w.GameLog.entries.empty());
    EXPECT_EQ(w.GameLog.entries.back().kind, LogKind::TimeOver) << "no result in the log";
    pressEnter(w);
    EXPECT_EQ(w.Teban, kGote);
    EXPECT_TRUE(w.GameTimer->isActive());
    EXPECT_TRUE(w.TimerNow->isActive());
}

TEST_F(ClockWindow, MainTimeRunningOutAnnouncesTheLimit)
{
    voice->setPolls(20);
    TFormMain& w = shown();
    w.MaxTime = {2, 2};
    w.MenuResetClockClick();
    pressEnter(w);
    w.GameTick();
    w.GameTick();
    EXPECT_EQ(figures(w, kSente), "000");
    EXPECT_EQ(panelColor(w.PanelSente), QColor(255, 0, 0));
    EXPECT_FALSE(w.ImgBack[kSente]->isVisible());
    EXPECT_EQ(panelColor(w.PanelTeban), QColor(255, 0, 0));
    EXPECT_EQ(voice->texts().back(), MainTimeSpentText("せんて、やまださん、", 30));
    EXPECT_TRUE(w.IsSpeaking()) << "the tick does not wait for the announcement";
    EXPECT_TRUE(w.GameTimer->isActive()) << "the limit runs while it is said";
    EXPECT_TRUE(w.TimerNow->isActive());
    w.GameTick();
    EXPECT_EQ(figures(w, kSente), "001");
}

// A text the voice refuses is said again without the players' names: no announcement is
// lost because of a name, and nothing opens in the middle of the game.
TEST_F(ClockWindow, ARefusedAnnouncementIsSaidWithoutTheName)
{
    TFormMain& w = shown();
    w.MaxTime = {2, 2};
    w.MenuResetClockClick();
    pressEnter(w);
    w.GameTick();
    voice->refuseNext();
    w.GameTick();
    EXPECT_EQ(voice->texts().back(), MainTimeSpentText("せんて、", 30));
    QCoreApplication::processEvents();
    EXPECT_TRUE(services.notices.isEmpty()) << services.notices.join("|").toStdString();
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.join("|").toStdString();
}

// A reading from a file that the voice cannot say in full is said as far as it can be.
TEST_F(ClockWindow, AReadingFromAFileIsSaidAsFarAsItCanBe)
{
    TFormMain& w = shown();
    w.TaiKyokushaYomi = {"ふじいFUJII", "<NUM VAL=99999999999>"};
    w.MaxTime = {2, 2};
    w.MenuResetClockClick();
    pressEnter(w);
    w.GameTick();
    w.GameTick();
    EXPECT_EQ(voice->texts().back(), MainTimeSpentText("せんて、ふじいさん、", 30));
    pressEnter(w);
    w.GameTick();
    w.GameTick();
    EXPECT_EQ(voice->texts().back(), MainTimeSpentText("ご'て、", 30));
}

TEST_F(ClockWindow, WholeMinuteModeFillsTheBarAtEveryMove)
{
    TFormMain& w = shown();
    w.IsNoNokoriSecond = true;
    w.MenuResetClockClick();
    EXPECT_TRUE(w.ProgressBarSente->isVisibleTo(&w));
    EXPECT_EQ(figures(w, kSente), "01:00");
    pressEnter(w);
    for (int k = 1; k <= 20; ++k)
        w.GameTick();
    EXPECT_EQ(w.ProgressBarSente->value(), 40);
    EXPECT_EQ(w.LblSenteKeikaTime->text(), "今回消費 00:00");
    pressEnter(w);
    pressEnter(w);
    EXPECT_EQ(w.ProgressBarSente->value(), 60);
    EXPECT_EQ(w.NokoriTime[kSente], 3600) << "20 seconds are never charged";
}

} // namespace

namespace {

// A pause or reset pressed while an announcement is still playing holds when the
// announcement ends: nothing waits for the voice to start the clock afterwards.
class PauseDuringAnnouncement : public ClockWindow {
protected:
    void untilSilent(TFormMain& w)
    {
        QCoreApplication::processEvents();
        w.WaitForSilence();
        QCoreApplication::processEvents();
    }
};

TEST_F(PauseDuringAnnouncement, StartAnnouncement)
{
    voice->setPolls(50);
    TFormMain& w = shown();
    QTimer::singleShot(0, w.BtnStopTimer, [&w] { w.BtnStopTimer->click(); });
    w.IsSetTaikyokuTime = true; // the start stops the wall clock for a moment
    pressEnter(w);
    untilSilent(w);
    EXPECT_EQ(w.BtnStopTimer->text(), "時計スタート");
    EXPECT_FALSE(w.GameTimer->isActive());
    EXPECT_FALSE(w.IsTurnEnable);
    EXPECT_TRUE(w.TimerNow->isActive()) << "a scheduled restart can still resume the game";
}

TEST_F(PauseDuringAnnouncement, MainTimeSpentAnnouncement)
{
    TFormMain& w = shown();
    w.MaxTime = {1, 1};
    w.MenuResetClockClick();
    pressEnter(w);
    voice->setPolls(50);
    QTimer::singleShot(0, w.BtnStopTimer, [&w] { w.BtnStopTimer->click(); });
    w.GameTick();
    untilSilent(w);
    EXPECT_EQ(w.BtnStopTimer->text(), "時計スタート");
    EXPECT_FALSE(w.GameTimer->isActive()) << "paused stays paused";
    EXPECT_TRUE(w.TimerNow->isActive()) << "the wall clock goes on for the timetable";
}

TEST_F(PauseDuringAnnouncement, ResetDuringTheStartLeavesTheClockReady)
{
    voice->setPolls(50);
    TFormMain& w = shown();
    services.proceedAnswers = {true};
    QTimer::singleShot(0, w.BtnStopTimer, [&w] { w.MenuResetClock->trigger(); });
    pressEnter(w);
    untilSilent(w);
    EXPECT_EQ(w.Teban, kNoSide);
    EXPECT_FALSE(w.GameTimer->isActive());
    EXPECT_TRUE(w.MenuConfig->isEnabled());
}

} // namespace

namespace {

TEST_F(ClockWindow, TenThousandMovesShowEveryDigit)
{
    TFormMain& w = shown();
    pressEnter(w);
    w.Tesu = 9998;
    pressEnter(w);
    pressEnter(w);
    ASSERT_EQ(w.LblTesu->text(), "10000手");
    EXPECT_LE(QFontMetrics(w.LblTesu->font()).horizontalAdvance(w.LblTesu->text()), w.LblTesu->width())
        << "the first digit is not cut off";
    w.MenuResetClockClick();
    EXPECT_EQ(w.LblTesu->text(), "0手");
    EXPECT_EQ(w.LblTesu->font().stretch() > 0 ? w.LblTesu->font().stretch() : 100, 100) << "full width again";
}

TEST_F(ClockWindow, TheInfoPanelsHeaderStaysInsideItsBorder)
{
    TFormMain& w = shown();
    w.TimeMode = TimeControl::Kouryo;
    w.LimitTime = {10, 10};
    w.DrawLblInfo();
    ASSERT_EQ(w.LblLimitTimeCaption->text(), "1手10秒・考慮");
    const int inner = w.PanelInfo->width() - w.PanelInfo->frameWidth();
    EXPECT_LE(w.LblLimitTimeCaption->x() + QFontMetrics(w.LblLimitTimeCaption->font()).horizontalAdvance(w.LblLimitTimeCaption->text()), inner);
}

TEST_F(ClockWindow, TheMenuOpensUnderItsButton)
{
    TFormMain& w = shown();
    QCursor::setPos(w.mapToGlobal(QPoint(10, 10))); // wherever the pointer is
    w.ImgMenuClick();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.MainMenu->isVisible());
    const QPoint under = w.PanelMenu->mapToGlobal(QPoint(w.PanelMenu->width(), w.PanelMenu->height()));
    EXPECT_EQ(w.MainMenu->geometry().right() + 1, under.x());
    EXPECT_EQ(w.MainMenu->geometry().top(), under.y());
    w.MainMenu->hide();
}

} // namespace

namespace {

TEST_F(ClockWindow, AfterATimeOverTheHintSaysWhatAPressDoesNow)
{
    TFormMain& w = runOutOfTime(false);
    QCoreApplication::processEvents(); // いいえ: the game goes on
    EXPECT_EQ(w.LblSpaceKey->text(), "時間切れです。画面のクリックか[Enter]キーで手番を変えると、対局を続けます。");
    pressEnter(w);
    EXPECT_EQ(w.LblSpaceKey->text(), w.RunningHint()) << "running again";
}

TEST_F(ClockWindow, AfterATimeOverThePlayersKeysHintSaysTheyDoNothing)
{
    TFormMain& w = shown();
    w.SetPlayerKeys({true, "Shift_L", "Shift_R"});
    w.MaxTime = {0, 0};
    w.MenuResetClockClick();
    w.ChangeTeban();
    services.answers = {false};
    for (int k = 1; k <= 30; ++k)
        w.GameTick();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.LblSpaceKey->text(),
              "時間切れです。対局を続けるときは、時計を止めて[時間の修正]で時間を直してから再開してください。");
}

} // namespace
