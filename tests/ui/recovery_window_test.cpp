// SPDX-License-Identifier: GPL-3.0-or-later
// A game under way survives an end that is not a normal close: the copy is kept while it
// runs, removed by a normal close, and offered at the next start.
#include "storage/game_folder.h"
#include "storage/recovery.h"
#include "ui/bevel_label.h"
#include "window_fixture.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class RecoveryWindow : public WindowFixture {
protected:
    QString copyPath() const { return folda + "TaikyokuData/" + kRecoveryFileName; }

    // A game with moves and a minute and a half on gote's clock, as a crash would leave it.
    ClockDriver gameUnderWay()
    {
        ClockDriver w = shown();
        w.window().setWindowTitle("竜王戦第7局");
        w.press();
        for (int i = 0; i < 5; ++i)
            w.tick();
        w.press();
        w.press();
        w.press();
        w.swapPanels();
        for (int i = 0; i < 95; ++i) {
            time.advance(1000);
            w.tick();
        }
        w.flushRecovery();
        return w;
    }

    // The program ends without its window closing: nothing removes the copy.
    void crash() { window.reset(); }

    QStringList recoveredFiles() const
    {
        return QDir(folda + "TaikyokuData").entryList({"Recovered_*.ini"}, QDir::Files);
    }
};

TEST_F(RecoveryWindow, ACopyIsKeptWhileTheGameRunsAndANormalCloseRemovesIt)
{
    ClockDriver w = shown();
    w.flushRecovery();
    EXPECT_FALSE(QFile::exists(copyPath())) << "no game, no copy";
    w.press();
    w.flushRecovery();
    ASSERT_TRUE(QFile::exists(copyPath()));
    // Every second of a running clock is in the copy: a crash loses less than a second.
    for (int i = 0; i < 3; ++i) {
        QFile::remove(copyPath());
        time.advance(1000);
        w.tick();
        w.flushRecovery();
        EXPECT_TRUE(QFile::exists(copyPath())) << "at second " << i + 1;
    }

    w.reset();
    w.flushRecovery();
    EXPECT_FALSE(QFile::exists(copyPath())) << "a reset leaves nothing to recover";
    w.press();
    services.closeChoice = DesktopServices::CloseChoice::Discard;
    w.window().close();
    EXPECT_FALSE(QFile::exists(copyPath())) << "a normal close leaves nothing to recover";
}

TEST_F(RecoveryWindow, YesRestoresTheGamePausedAsItStood)
{
    gameUnderWay();
    const int tesu = driver().moveCount();
    crash();
    // The last copy was made at gote's last second: the clocks come back as the window
    // showed them.
    const std::array<int, 2> nokori{3595, 3505};
    const std::array<int, 2> keika{0, 95};

    services.answers = {true};
    ClockDriver w = shown();
    ASSERT_FALSE(services.questions.isEmpty());
    EXPECT_EQ(services.questions.first(), "前回の対局が正常に終了しませんでした。対局を再開できる状態に戻しますか?");
    EXPECT_TRUE(services.messages.isEmpty()) << "the question comes before anything else";
    EXPECT_EQ(w.sideToMove(), kGote);
    EXPECT_EQ(w.moveCount(), tesu);
    EXPECT_EQ(w.fields().NokoriTime, nokori);
    EXPECT_EQ(w.fields().KeikaTime, keika);
    EXPECT_EQ(w.figures(kGote), "00:58:25");
    EXPECT_EQ(w.usedTime(kGote), "今回消費 00:01:35");
    // The log marks where the clock went down with the program, and the resume below
    // where it came back.
    ASSERT_FALSE(w.log().entries.empty());
    const LogEntry& down = w.log().entries.back();
    EXPECT_EQ(down.kind, LogKind::Down);
    EXPECT_EQ(down.side, kGote);
    EXPECT_EQ(down.used, 95);
    EXPECT_EQ(down.nokori, nokori);
    EXPECT_EQ(KindName(LogKind::Down), "時計停止(異常終了)");
    EXPECT_EQ(w.moveCountText(), "3手");
    EXPECT_EQ(w.window().windowTitle(), "竜王戦第7局");
    EXPECT_NE(w.widgets().PanelTime[kSente]->x(), w.panelLeftPos()) << "sente stays on the right";
    EXPECT_EQ(w.widgets().PanelTeban->x(), w.widgets().PanelTime[kGote]->x() + 5);
    EXPECT_TRUE(w.tebanShown());
    EXPECT_EQ(w.stopCaption(), "時計スタート");
    EXPECT_FALSE(w.gameTimerRuns());
    EXPECT_FALSE(w.fields().IsTurnEnable);

    w.stopButton(); // the players resume
    EXPECT_TRUE(w.gameTimerRuns());
    w.tick();
    EXPECT_EQ(w.fields().KeikaTime[kGote], keika[kGote] + 1);
    EXPECT_EQ(w.log().entries[w.log().entries.size() - 2].kind, LogKind::Down);
    EXPECT_EQ(w.log().entries.back().kind, LogKind::Resume);
}

TEST_F(RecoveryWindow, AReplayInKouryoModeComesBackWithTheUnitsAsTheyStood)
{
    ClockDriver w = shown();
    w.fields().TimeMode = TimeControl::Kouryo;
    w.fields().MaxTime = {0, 0};
    w.fields().LimitTime = {10, 10};
    w.fields().KouryoTime = 30;
    w.reset();
    w.press();
    for (int i = 0; i < 15; ++i) // the limit and five seconds of the first unit
        w.tick();
    w.stopButton();
    w.replay();
    w.flushRecovery();
    ASSERT_EQ(w.fields().KouryoNokori, (std::array<int, 2>{10, 9})) << "sente's units went to gote";
    crash();

    services.answers = {true};
    ClockDriver back = shown();
    EXPECT_EQ(back.sideToMove(), kNoSide);
    EXPECT_EQ(back.fields().KouryoNokori, (std::array<int, 2>{10, 9}));
    EXPECT_EQ(back.usedTime(kGote), "考慮時間 残り9回");
}

TEST_F(RecoveryWindow, NoKeepsTheCopyAsASavedGameAndStartsFresh)
{
    gameUnderWay();
    crash();
    services.answers = {false};
    ClockDriver w = shown();
    EXPECT_EQ(services.questions.size(), 1);
    EXPECT_EQ(w.sideToMove(), kNoSide);
    EXPECT_EQ(w.moveCount(), 0);
    EXPECT_FALSE(QFile::exists(copyPath()));
    ASSERT_EQ(recoveredFiles(), QStringList{QString::fromStdString(RecoveredFileName(time.now()))});

    // It loads like any saved game.
    services.nextFileName = folda + "TaikyokuData/" + recoveredFiles().first();
    w.load();
    EXPECT_EQ(w.sideToMove(), kGote);
    EXPECT_EQ(w.moveCount(), 3);
}

TEST_F(RecoveryWindow, ADamagedCopyIsKeptAsideAndReportedInOneLine)
{
    QDir(folda).mkpath("TaikyokuData");
    QFile damaged(copyPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("[MaxTime]\nValue=36");
    damaged.close();
    ClockDriver w = shown();
    EXPECT_TRUE(services.questions.isEmpty());
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_FALSE(services.messages[0].contains('\n')) << services.messages[0].toStdString();
    EXPECT_TRUE(services.messages[0].contains("Recovered_")) << services.messages[0].toStdString();
    EXPECT_EQ(recoveredFiles().size(), 1);
    EXPECT_EQ(w.sideToMove(), kNoSide);
}

TEST_F(RecoveryWindow, TheCopyOfAClockOfTheEarlierKindStillRunningIsLeftAlone)
{
    const pid_t other = ::fork();
    if (other == 0) { // a clock that keeps no lock, still running
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(other, 0);
    EXPECT_TRUE(WriterStillRuns(other));
    QDir(folda).mkpath("TaikyokuData");
    GameFields g;
    g.Teban = kSente;
    g.Tesu = 12;
    const std::string bytes = RecoveryCopyBytes(g, {"他の対局", true}, true, time.now(), other);
    QFile file(copyPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();

    ClockDriver w = shown();
    EXPECT_TRUE(services.questions.isEmpty()) << "its game is not abandoned";
    w.press();
    w.flushRecovery();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), bytes) << "this clock keeps its copy elsewhere";
    file.close();
    EXPECT_TRUE(QFile::exists(folda + "TaikyokuData/.Recovery-2.ini"));

    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    EXPECT_FALSE(WriterStillRuns(other));
    EXPECT_FALSE(WriterStillRuns(0));
}

TEST_F(RecoveryWindow, TwoClocksInOneFolderKeepBothGames)
{
    // Two clocks side by side, before either has a game.
    ClockDriver first = shown();
    auto second = std::make_unique<TFormMain>(services, time, programFolder);
    const ClockDriver two = *second;
    two.window().show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(services.questions.isEmpty());
    EXPECT_TRUE(services.messages.isEmpty()) << "a second clock is nothing unusual";

    first.window().setWindowTitle("第一の対局");
    first.press();
    two.window().setWindowTitle("第二の対局");
    two.press();
    two.press();
    first.flushRecovery();
    two.flushRecovery();

    // The first ends normally: only its own copy goes.
    services.closeChoice = DesktopServices::CloseChoice::Discard;
    first.window().close();
    window.reset();
    EXPECT_FALSE(QFile::exists(copyPath()));
    ASSERT_TRUE(QFile::exists(folda + "TaikyokuData/.Recovery-2.ini")) << "the other clock's game is kept";

    // The second is killed; the next clock offers its game.
    second.reset();
    services.answers = {true};
    ClockDriver third = shown();
    ASSERT_EQ(services.questions.size(), 1);
    EXPECT_EQ(third.window().windowTitle(), "第二の対局");
    EXPECT_EQ(third.moveCount(), 1) << "started, then one move";
}

TEST_F(RecoveryWindow, AfterTwoClocksWereKilledBothGamesAreOfferedOneClockEach)
{
    ClockDriver first = shown();
    auto second = std::make_unique<TFormMain>(services, time, programFolder);
    const ClockDriver two = *second;
    first.window().setWindowTitle("第一の対局");
    first.press();
    time.advance(1000);
    two.window().setWindowTitle("第二の対局");
    two.press();
    two.press();
    first.flushRecovery();
    two.flushRecovery();
    crash();
    second.reset();

    // Several games: each question names its game. The one taken comes back here; the
    // other waits for the next clock.
    services.answers = {false, true};
    ClockDriver w = shown();
    ASSERT_EQ(services.questions.size(), 2);
    EXPECT_TRUE(services.questions[0].startsWith("前回の対局が正常に終了しませんでした。"));
    EXPECT_EQ(services.questions[0].contains("第一の対局") + services.questions[1].contains("第一の対局"), 1);
    EXPECT_EQ(services.questions[0].contains("第二の対局") + services.questions[1].contains("第二の対局"), 1);
    const QString restored = w.window().windowTitle();
    EXPECT_TRUE(services.questions[1].contains(restored)) << "the second answer, Yes, took its game";
    EXPECT_EQ(recoveredFiles().size(), 1) << "the game declined is among the saved games";
}

TEST_F(RecoveryWindow, ACopyThatCannotBeReadIsReportedAndTheClockStarts)
{
    // A read error of the disk, as the kernel's own file gives one; and a copy far larger
    // than any game, which once took seconds and gigabytes before the window came.
    QDir(folda).mkpath("TaikyokuData");
    ASSERT_EQ(::symlink("/proc/self/pagemap", QFile::encodeName(copyPath()).constData()), 0);
    const QString big = folda + "TaikyokuData/.Recovery-2.ini";
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Teban]\nValue=0\n");
        ASSERT_TRUE(f.resize(200ll * 1024 * 1024));
    }
    ClockDriver w = shown();
    EXPECT_TRUE(services.questions.isEmpty());
    ASSERT_EQ(services.messages.size(), 2);
    for (const QString& m : services.messages)
        EXPECT_TRUE(m.startsWith("前回の対局の記録が読み取れなかったため戻せませんでした。")) << m.toStdString();
    EXPECT_TRUE(services.messages.join(' ').contains("1 MB")) << services.messages.join(' ').toStdString();
    EXPECT_FALSE(QFileInfo(copyPath()).isSymLink()) << "the link is gone, whatever it pointed to";
    EXPECT_EQ(w.sideToMove(), kNoSide);
    w.press();
    w.flushRecovery();
    EXPECT_TRUE(QFile::exists(copyPath())) << "the new game is protected";
}

TEST_F(RecoveryWindow, AGameThatCannotBeProtectedIsToldOnceAndAgainWhenItIs)
{
    // The saved games' folder is a file: no copy can be made.
    ASSERT_TRUE(QFile(folda + "TaikyokuData").open(QIODevice::WriteOnly));
    ClockDriver w = shown();
    const ClockWidgets ui = w.widgets();
    EXPECT_FALSE(ui.LblUnprotected->isVisible());
    w.press();
    w.flushRecovery();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(services.notices.size(), 1);
    EXPECT_TRUE(services.notices[0].contains("保存できません")) << services.notices[0].toStdString();
    EXPECT_TRUE(services.notices[0].contains("フォルダがありません")) << services.notices[0].toStdString();
    EXPECT_TRUE(ui.LblUnprotected->isVisible());
    EXPECT_FALSE(ui.LblUnprotected->accessibleName().isEmpty());

    for (int i = 0; i < 30; ++i) {
        time.advance(1000);
        w.tick();
    }
    w.press();
    w.flushRecovery();
    QCoreApplication::processEvents();
    EXPECT_EQ(services.notices.size(), 1) << "told once, not at every copy";

    QFile::remove(folda + "TaikyokuData");
    QDir(folda).mkpath("TaikyokuData");
    w.press();
    w.flushRecovery();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(services.notices.size(), 2);
    EXPECT_TRUE(services.notices[1].contains("また保存できる")) << services.notices[1].toStdString();
    EXPECT_FALSE(ui.LblUnprotected->isVisible());
    EXPECT_TRUE(QFile::exists(copyPath()));
}

} // namespace

