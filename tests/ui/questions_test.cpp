// SPDX-License-Identifier: GPL-3.0-or-later
// No single command loses a game under way without a question: the reset, closing the
// window and new times from the settings ask first, with keeping the game as the answer
// a stray key gives. A ready clock, an ended game or settings that change nothing ask
// nothing.
#include "ui/bevel_label.h"
#include "ui/config_dialog.h"
#include "window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

enum class Game { Ready, Running, Paused, Ended };

const char* Name(Game g)
{
    switch (g) {
    case Game::Ready:
        return "ready";
    case Game::Running:
        return "running";
    case Game::Paused:
        return "paused";
    case Game::Ended:
        return "ended";
    }
    return "";
}

class Questions : public WindowFixture {
protected:
    // The window with a game in the state asked for; a game under way has made two moves.
    ClockDriver withGame(Game g)
    {
        ClockDriver w = shown();
        if (g == Game::Ended) {
            // Sente's 30 seconds without main time run out, and the players end the game.
            w.fields().MaxTime = {0, 0};
            w.reset();
            w.pressEnter();
            services.answers = {true};
            for (int k = 1; k <= 30; ++k)
                w.tick();
            QCoreApplication::processEvents();
            EXPECT_TRUE(w.fields().IsTaikyokuEnd);
            return w;
        }
        if (g == Game::Ready)
            return w;
        for (int move = 0; move < 3; ++move)
            w.pressEnter();
        if (g == Game::Paused)
            w.stopButton();
        return w;
    }

    static bool underWay(Game g) { return g == Game::Running || g == Game::Paused; }
};

TEST_F(Questions, ResetAsksOnlyWhileAGameIsUnderWayAndKeepsItByDefault)
{
    for (Game g : {Game::Ready, Game::Running, Game::Paused, Game::Ended}) {
        for (bool proceed : {false, true}) {
            SCOPED_TRACE(std::string(Name(g)) + (proceed ? ", reset" : ", default answer"));
            services = {};
            services.proceedAnswers = {proceed};
            ClockDriver w = withGame(g);
            const int tesu = w.moveCount();
            w.trigger(Command::Reset);
            if (underWay(g)) {
                ASSERT_EQ(services.confirmations.size(), 1);
                EXPECT_TRUE(services.confirmations[0].contains("2手")) << "names the game that would go";
                EXPECT_EQ(services.proceedButtons[0], "リセットする(&R)");
            } else {
                EXPECT_TRUE(services.confirmations.isEmpty());
            }
            if (underWay(g) && !proceed) {
                EXPECT_NE(w.sideToMove(), kNoSide);
                EXPECT_EQ(w.moveCount(), tesu);
                EXPECT_EQ(w.gameTimerRuns(), g == Game::Running);
            } else {
                EXPECT_EQ(w.sideToMove(), kNoSide);
                EXPECT_EQ(w.moveCount(), 0);
            }
            window.reset();
        }
    }
}

TEST_F(Questions, ClosingDuringAGameOffersToSaveAndStaysByDefault)
{
    using Choice = DesktopServices::CloseChoice;
    const struct {
        Game game;
        Choice choice;
        const char* fileName; // what the save dialog gives; empty is cancelled
        bool asked;
        bool closes;
        bool saved;
    } cases[] = {
        {Game::Ready, Choice::Stay, "", false, true, false},
        {Game::Ended, Choice::Stay, "", false, true, false},
        {Game::Running, Choice::Stay, "", true, false, false},
        {Game::Paused, Choice::Stay, "", true, false, false},
        {Game::Running, Choice::Discard, "", true, true, false},
        {Game::Running, Choice::SaveFirst, "game.ini", true, true, true},
        {Game::Paused, Choice::SaveFirst, "game.ini", true, true, true},
        {Game::Running, Choice::SaveFirst, "", true, false, false},
        // A save that fails keeps the window and the game.
        {Game::Running, Choice::SaveFirst, "no-such-folder/game.ini", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.game)) + " " + std::to_string(static_cast<int>(c.choice)) + " " + c.fileName);
        services = {};
        services.closeChoice = c.choice;
        services.nextFileName = *c.fileName ? folda + c.fileName : QString();
        QFile::remove(folda + "game.ini");
        QFile::remove(folda + "Config.ini");
        ClockDriver w = withGame(c.game);
        const int tesu = w.moveCount();
        EXPECT_EQ(w.window().close(), c.closes);
        EXPECT_EQ(services.closeQuestions.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_TRUE(services.closeQuestions[0].contains("保存せずに終了すると、この対局は失われます"));
        }
        EXPECT_EQ(QFile::exists(folda + "game.ini"), c.saved);
        EXPECT_EQ(QFile::exists(folda + "Config.ini"), c.closes) << "settings are written only by a close";
        if (!c.closes) {
            EXPECT_TRUE(w.window().isVisible());
            EXPECT_EQ(w.moveCount(), tesu);
            EXPECT_EQ(w.gameTimerRuns(), c.game == Game::Running) << "the game goes on";
        }
        window.reset();
    }
}

TEST_F(Questions, QuitFromTheMenuAsksLikeTheCloseBox)
{
    ClockDriver w = withGame(Game::Running);
    w.trigger(Command::Quit);
    EXPECT_EQ(services.closeQuestions.size(), 1);
    EXPECT_TRUE(w.window().isVisible());
}

class SettingsQuestions : public Questions {
protected:
    TFormConfig& openSettings(const ClockDriver& w)
    {
        TFormConfig& d = w.settingsDialog();
        d.Load(window->SettingsNow());
        d.show();
        QApplication::setActiveWindow(&d);
        return d;
    }
    static void pick(QComboBox* list, int row)
    {
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex(), row);
    }
};

TEST_F(SettingsQuestions, OnlyTimesThatReallyDifferResetAndAGameUnderWayIsAskedFor)
{
    const struct {
        const char* name;
        Game game;
        int maxTimeRow; // 6 is 1時間, the game's own
        bool proceed;
        bool asked;
        bool reset;
        bool closed;
    } cases[] = {
        {"same row picked again", Game::Paused, 6, false, false, false, true},
        {"new time, default answer", Game::Paused, 7, false, true, false, false},
        {"new time, reset", Game::Paused, 7, true, true, true, true},
        {"new time, ready clock", Game::Ready, 7, false, false, true, true},
        {"new time, ended game", Game::Ended, 7, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services = {};
        services.proceedAnswers = {c.proceed};
        ClockDriver w = withGame(c.game);
        const int teban = w.sideToMove();
        const int maxTime = w.fields().MaxTime[kSente];
        TFormConfig& d = openSettings(w);
        pick(d.ComboBoxMaxTime, 5); // through another row and back, for the same-values case
        pick(d.ComboBoxMaxTime, c.maxTimeRow);
        // Rows 6 and 7 are 1時間 and 2時間; an earlier case may have left 2時間 in Config.ini.
        ASSERT_EQ(d.TimesPending(), (c.maxTimeRow - 5) * 3600 != maxTime);
        d.BtnOK->click();
        EXPECT_EQ(services.confirmations.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(services.proceedButtons[0], "反映してリセット(&R)");
        }
        EXPECT_EQ(d.isVisible(), !c.closed);
        if (c.reset) {
            EXPECT_EQ(w.sideToMove(), kNoSide);
            EXPECT_EQ(w.fields().MaxTime[kSente], 7200);
        } else {
            EXPECT_EQ(w.sideToMove(), teban);
            EXPECT_EQ(w.fields().MaxTime[kSente], maxTime) << "nothing applied";
        }
        d.hide();
        window.reset();
    }
}

TEST_F(SettingsQuestions, ChangesUndoneBeforeClosingAskNothing)
{
    ClockDriver w = withGame(Game::Paused);
    TFormConfig& d = openSettings(w);
    pick(d.ComboBoxMaxTime, 8);
    pick(d.ComboBoxMaxTime, 6);
    d.EditName0->setText("大山");
    d.EditName0->setText("山田");
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(services.questions.isEmpty());
    EXPECT_NE(w.sideToMove(), kNoSide);
    // A real change is still asked about.
    d.Load(window->SettingsNow());
    d.show();
    d.EditName0->setText("大山");
    d.close();
    EXPECT_EQ(services.questions, QStringList{"変更を反映しますか?"});
}

TEST_F(SettingsQuestions, AppliedSettingsAreOnDiskBeforeTheWindowCloses)
{
    ClockDriver w = withGame(Game::Ready);
    TFormConfig& d = openSettings(w);
    pick(d.ComboBoxMaxTime, 8);
    d.EditName1->setText("升田");
    d.LETaikyokuName->setText("名人戦第7局");
    d.BtnOK->click();
    ASSERT_FALSE(d.isVisible());
    QFile f(folda + "Config.ini");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(ini.contains("[MaxTime]\nValue=10800")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Name1=升田")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Value=名人戦第7局")) << ini.toStdString();
}

// The start is announced over the running clock: the settings are off from the press, while
// the voice still speaks and after.
TEST_F(Questions, SettingsAreOffFromTheFirstPressThroughTheStartAnnouncement)
{
    ClockDriver w = shown();
    voice->setSpeakingMs(400);
    w.pressEnter();
    ASSERT_EQ(voice->texts().size(), 1u) << "the start was not announced";
    EXPECT_FALSE(w.enabled(Command::Settings)) << "on while the start is announced";
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 600)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(w.enabled(Command::Settings)) << "on after the announcement";
}

} // namespace
