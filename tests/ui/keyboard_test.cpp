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
    void key(TFormMain& w, QKeySequence sequence)
    {
        const QKeyCombination k = sequence[0];
        QTest::keyClick(&w, k.key(), k.keyboardModifiers());
        QCoreApplication::processEvents();
        time.advance(500); // the next key comes after the lock-out
    }
    static bool running(TFormMain& w) { return w.GameTimer->isActive(); }
};

TEST_F(Keyboard, EveryCommandShowsItsKeyInTheMenu)
{
    TFormMain& w = shown();
    const struct {
        QAction* item;
        QKeySequence key;
    } expected[] = {
        {w.MenuStopTimer, QKeySequence(Qt::Key_Escape)},
        {w.MenuConfig, QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {w.MenuIsTurnByClockClicked, QKeySequence(Qt::CTRL | Qt::Key_T)},
        {w.MenuResetClock, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {w.MenuChangePos, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {w.MenuFullScreen, QKeySequence(Qt::Key_F11)},
        {w.MenuLoadData, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {w.MenuSaveData, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {w.MenuSennichite, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        {w.MenuCorrection, QKeySequence(Qt::CTRL | Qt::Key_K)},
        {w.MenuHelp, QKeySequence(Qt::Key_F1)},
        {w.MenuVersion, QKeySequence(Qt::SHIFT | Qt::Key_F1)},
        {w.MenuEnd, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    QList<QKeySequence> all;
    for (const auto& e : expected) {
        EXPECT_TRUE(w.MainMenu->actions().contains(e.item)) << e.item->text().toStdString();
        EXPECT_EQ(e.item->shortcut(), e.key) << e.item->text().toStdString();
        all += e.item->shortcuts();
    }
    EXPECT_EQ(w.MenuStopTimer->shortcuts().value(1), QKeySequence(Qt::Key_Pause));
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
    TFormMain& w = shown();
    for (QKeySequence k : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Pause)}) {
        SCOPED_TRACE(k.toString().toStdString());
        w.MenuResetClockClick();
        key(w, k); // before the first move the button is off
        EXPECT_EQ(w.Fields().Teban, kNoSide);
        EXPECT_FALSE(w.MenuStopTimer->isEnabled());
        pressEnter(w);
        ASSERT_TRUE(running(w));
        EXPECT_TRUE(w.MenuStopTimer->isEnabled());
        key(w, k);
        EXPECT_FALSE(running(w));
        EXPECT_EQ(w.BtnStopTimer->text(), "時計スタート");
        key(w, k);
        EXPECT_TRUE(running(w));
        EXPECT_EQ(w.BtnStopTimer->text(), "時計ストップ");
    }
    const std::vector<std::string> spoken = voice->texts();
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), std::string("たいきょくを/ちゅうだんします。")), 2)
        << "a key pauses as the button does, with the spoken text";
}

TEST_F(Keyboard, SaveLoadAndSettingsKeysActOnlyWhereTheirCommandsAreEnabled)
{
    TFormMain& w = shown();
    pressEnter(w);
    services.nextFileName = folda + "saved.ini";
    key(w, QKeySequence(Qt::CTRL | Qt::Key_S));
    key(w, QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_TRUE(services.dialogTitles.isEmpty()) << "no saving or loading while the clock runs";
    bool settingsOpened = false;
    QTimer::singleShot(0, &w.SettingsDialog(), [&] {
        settingsOpened = w.SettingsDialog().isVisible();
        w.SettingsDialog().close();
    });
    key(w, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_FALSE(settingsOpened) << "no settings beside a running clock";

    key(w, QKeySequence(Qt::Key_Escape));
    key(w, QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(QFile::exists(folda + "saved.ini"));
    key(w, QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(services.dialogTitles.size(), 2);
    QTimer::singleShot(0, &w.SettingsDialog(), [&] {
        settingsOpened = w.SettingsDialog().isVisible();
        w.SettingsDialog().close();
    });
    key(w, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_TRUE(settingsOpened);
}

TEST_F(Keyboard, ResetAndQuitKeysAskLikeTheirItems)
{
    TFormMain& w = shown();
    pressEnter(w);
    key(w, QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(services.confirmations.size(), 1);
    EXPECT_NE(w.Fields().Teban, kNoSide) << "キャンセル is the answer a stray key gets";
    key(w, QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(services.closeQuestions.size(), 1);
    EXPECT_TRUE(w.isVisible());
    services.closeChoice = DesktopServices::CloseChoice::Discard;
    key(w, QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Keyboard, MenuKeyAndShiftF10OpenTheMenuWithAnItemToChoose)
{
    TFormMain& w = shown();
    for (QKeySequence k : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        SCOPED_TRACE(k.toString().toStdString());
        key(w, k);
        ASSERT_TRUE(w.MainMenu->isVisible());
        EXPECT_EQ(w.MainMenu->activeAction(), w.MenuConfig) << "the first item that can be chosen";
        // Down skips the blank rows and never lands on a disabled item.
        QTest::keyClick(w.MainMenu, Qt::Key_Down);
        EXPECT_EQ(w.MainMenu->activeAction(), w.MenuIsTurnByClockClicked);
        QTest::keyClick(w.MainMenu, Qt::Key_Up);
        QTest::keyClick(w.MainMenu, Qt::Key_Up);
        EXPECT_EQ(w.MainMenu->activeAction(), w.MenuEnd) << "wraps past the disabled 時計ストップ";
        w.MainMenu->hide();
    }
    // Space on the menu button, reached with Tab.
    w.PanelMenu->setFocus();
    QTest::keyClick(w.PanelMenu, Qt::Key_Space);
    EXPECT_TRUE(w.MainMenu->isVisible());
    w.MainMenu->hide();
}

TEST_F(Keyboard, F11FillsTheScreenAndComesBack)
{
    TFormMain& w = shown();
    key(w, QKeySequence(Qt::Key_F11));
    EXPECT_TRUE(w.isFullScreen());
    EXPECT_TRUE(w.MenuFullScreen->isChecked());
    key(w, QKeySequence(Qt::Key_F11));
    EXPECT_FALSE(w.isFullScreen());
    EXPECT_FALSE(w.MenuFullScreen->isChecked());
}

// Both clocks are stops of their own, for a screen reader to read them there.
TEST_F(Keyboard, TabReachesBothClocksTheStopButtonAndTheMenuButton)
{
    TFormMain& w = shown();
    pressEnter(w);
    QSet<QWidget*> reached;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    EXPECT_TRUE(reached.contains(w.PanelSente));
    EXPECT_TRUE(reached.contains(w.PanelGote));
    EXPECT_TRUE(reached.contains(w.BtnStopTimer));
    EXPECT_TRUE(reached.contains(w.PanelMenu));
    EXPECT_EQ(reached.size(), 4) << "no stop that does nothing";
    w.PanelSente->setFocus();
    pressEnter(w);
    EXPECT_EQ(w.Fields().Tesu, 1) << "Enter still ends the move from a clock";
    w.BtnStopTimer->setFocus();
    QTest::keyClick(w.BtnStopTimer, Qt::Key_Space);
    EXPECT_FALSE(running(w)) << "Space presses the button that has the focus";
}

} // namespace
