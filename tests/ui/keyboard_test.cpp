// SPDX-License-Identifier: GPL-3.0-or-later
// The whole clock from the keyboard: every command's key, shown in the menu, acting only
// while its command is enabled, and the menu opened without the mouse.
#include "ui/config_dialog.h"
#include "window_fixture.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class Keyboard : public WindowFixture {
protected:
    static void key(const ClockDriver& w, QKeySequence sequence)
    {
        w.key(sequence);
        QCoreApplication::processEvents();
    }
};

TEST_F(Keyboard, EveryCommandShowsItsKeyInTheMenu)
{
    ClockDriver w = shown();
    const struct {
        QAction* item;
        QKeySequence key;
    } expected[] = {
        {w.action(Command::StopClock), QKeySequence(Qt::Key_Escape)},
        {w.action(Command::Settings), QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {w.action(Command::TurnByOwnPanel), QKeySequence(Qt::CTRL | Qt::Key_T)},
        {w.action(Command::Reset), QKeySequence(Qt::CTRL | Qt::Key_R)},
        {w.action(Command::SwapPanels), QKeySequence(Qt::CTRL | Qt::Key_E)},
        {w.action(Command::FullScreen), QKeySequence(Qt::Key_F11)},
        {w.action(Command::Load), QKeySequence(Qt::CTRL | Qt::Key_O)},
        {w.action(Command::Save), QKeySequence(Qt::CTRL | Qt::Key_S)},
        {w.action(Command::Replay), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        {w.action(Command::Correction), QKeySequence(Qt::CTRL | Qt::Key_K)},
        {w.action(Command::Help), QKeySequence(Qt::Key_F1)},
        {w.action(Command::Version), QKeySequence(Qt::SHIFT | Qt::Key_F1)},
        {w.action(Command::Quit), QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    QList<QKeySequence> all;
    for (const auto& e : expected) {
        EXPECT_TRUE(w.menu()->actions().contains(e.item)) << e.item->text().toStdString();
        EXPECT_EQ(e.item->shortcut(), e.key) << e.item->text().toStdString();
        all += e.item->shortcuts();
    }
    EXPECT_EQ(w.action(Command::StopClock)->shortcuts().value(1), QKeySequence(Qt::Key_Pause));
    // No command's key is a key that ends a move, and no two commands share a key.
    for (const QKeySequence& k : all) {
        const Qt::Key first = k[0].key();
        EXPECT_NE(first, Qt::Key_Return);
        EXPECT_NE(first, Qt::Key_Enter);
        EXPECT_NE(first, Qt::Key_Space);
        EXPECT_NE(first, Qt::Key_Shift);
        EXPECT_EQ(all.count(k), 1) << k.toString().toStdString();
    }
}

TEST_F(Keyboard, PauseKeysWorkOnlyWhileTheStopButtonDoes)
{
    ClockDriver w = shown();
    for (QKeySequence k : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Pause)}) {
        SCOPED_TRACE(k.toString().toStdString());
        w.reset();
        key(w, k); // before the first move the button is off
        EXPECT_EQ(w.sideToMove(), kNoSide);
        EXPECT_FALSE(w.enabled(Command::StopClock));
        w.pressEnter();
        ASSERT_TRUE(w.gameTimerRuns());
        EXPECT_TRUE(w.enabled(Command::StopClock));
        key(w, k);
        EXPECT_FALSE(w.gameTimerRuns());
        EXPECT_EQ(w.stopCaption(), "時計スタート");
        key(w, k);
        EXPECT_TRUE(w.gameTimerRuns());
        EXPECT_EQ(w.stopCaption(), "時計ストップ");
    }
    const std::vector<std::string> spoken = voice->texts();
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), std::string("たいきょくを/ちゅうだんします。")), 2)
        << "a key pauses as the button does, with the spoken text";
}

TEST_F(Keyboard, SaveLoadAndSettingsKeysActOnlyWhereTheirCommandsAreEnabled)
{
    ClockDriver w = shown();
    w.pressEnter();
    services.nextFileName = folda + "saved.ini";
    key(w, QKeySequence(Qt::CTRL | Qt::Key_S));
    key(w, QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_TRUE(services.dialogTitles.isEmpty()) << "no saving or loading while the clock runs";
    bool settingsOpened = false;
    QTimer::singleShot(0, &w.settingsDialog(), [&] {
        settingsOpened = w.settingsDialog().isVisible();
        w.settingsDialog().close();
    });
    key(w, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_FALSE(settingsOpened) << "no settings beside a running clock";

    key(w, QKeySequence(Qt::Key_Escape));
    key(w, QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(QFile::exists(folda + "saved.ini"));
    key(w, QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(services.dialogTitles.size(), 2);
    QTimer::singleShot(0, &w.settingsDialog(), [&] {
        settingsOpened = w.settingsDialog().isVisible();
        w.settingsDialog().close();
    });
    key(w, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_TRUE(settingsOpened);
}

TEST_F(Keyboard, ResetAndQuitKeysAskLikeTheirItems)
{
    ClockDriver w = shown();
    w.pressEnter();
    key(w, QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(services.confirmations.size(), 1);
    EXPECT_NE(w.sideToMove(), kNoSide) << "キャンセル is the answer a stray key gets";
    key(w, QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(services.closeQuestions.size(), 1);
    EXPECT_TRUE(w.window().isVisible());
    services.closeChoice = DesktopServices::CloseChoice::Discard;
    key(w, QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(w.window().isVisible());
}

TEST_F(Keyboard, MenuKeyAndShiftF10OpenTheMenuWithAnItemToChoose)
{
    ClockDriver w = shown();
    for (QKeySequence k : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        SCOPED_TRACE(k.toString().toStdString());
        key(w, k);
        ASSERT_TRUE(w.menu()->isVisible());
        EXPECT_EQ(w.menu()->activeAction(), w.action(Command::Settings)) << "the first item that can be chosen";
        // Down skips the blank rows and never lands on a disabled item.
        QTest::keyClick(w.menu(), Qt::Key_Down);
        EXPECT_EQ(w.menu()->activeAction(), w.action(Command::TurnByOwnPanel));
        QTest::keyClick(w.menu(), Qt::Key_Up);
        QTest::keyClick(w.menu(), Qt::Key_Up);
        EXPECT_EQ(w.menu()->activeAction(), w.action(Command::Quit)) << "wraps past the disabled 時計ストップ";
        w.menu()->hide();
    }
    // Space on the menu button, reached with Tab.
    w.widgets().PanelMenu->setFocus();
    QTest::keyClick(w.widgets().PanelMenu, Qt::Key_Space);
    EXPECT_TRUE(w.menu()->isVisible());
    w.menu()->hide();
}

TEST_F(Keyboard, F11FillsTheScreenAndComesBack)
{
    ClockDriver w = shown();
    key(w, QKeySequence(Qt::Key_F11));
    EXPECT_TRUE(w.window().isFullScreen());
    EXPECT_TRUE(w.action(Command::FullScreen)->isChecked());
    key(w, QKeySequence(Qt::Key_F11));
    EXPECT_FALSE(w.window().isFullScreen());
    EXPECT_FALSE(w.action(Command::FullScreen)->isChecked());
}

// Both clocks are stops of their own, for a screen reader to read them there.
TEST_F(Keyboard, TabReachesBothClocksTheStopButtonAndTheMenuButton)
{
    ClockDriver w = shown();
    const ClockWidgets ui = w.widgets();
    w.pressEnter();
    QSet<QWidget*> reached;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w.window(), Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    EXPECT_TRUE(reached.contains(ui.PanelSente));
    EXPECT_TRUE(reached.contains(ui.PanelGote));
    EXPECT_TRUE(reached.contains(ui.BtnStopTimer));
    EXPECT_TRUE(reached.contains(ui.PanelMenu));
    EXPECT_EQ(reached.size(), 4) << "no stop that does nothing";
    ui.PanelSente->setFocus();
    w.pressEnter();
    EXPECT_EQ(w.moveCount(), 1) << "Enter still ends the move from a clock";
    ui.BtnStopTimer->setFocus();
    QTest::keyClick(ui.BtnStopTimer, Qt::Key_Space);
    EXPECT_FALSE(w.gameTimerRuns()) << "Space presses the button that has the focus";
}

} // namespace
