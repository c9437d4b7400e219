// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the settings file and of saved games: start-up, the first idle
// moment, closing, and the two menu commands.
#include "storage/profile_file.h"
#include "ui/bevel_label.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

class StorageWindow : public WindowFixture {
protected:
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Writes a game file into the game folder, opens the window and loads the file.
    ClockDriver loadedFrom(const char* name, const QByteArray& bytes)
    {
        QDir(folda).mkpath("TaikyokuData");
        writeFile(gamePath(name), bytes);
        ClockDriver w = shown();
        services.nextFileName = gamePath(name);
        w.load();
        return w;
    }

    QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ProfileFile profile(const QString& path)
    {
        return ProfileFile::Parse(readFile(path).toStdString());
    }

    QString configPath() const { return folda + "Config.ini"; }
    QString gamePath(const char* name) const { return folda + "TaikyokuData/" + name; }

    static QColor figureColor(const ClockDriver& w, int side) { return w.widgets().LblTime[side]->palette().color(QPalette::WindowText); }
    static QColor panelColor(QFrame* f) { return f->palette().color(QPalette::Window); }
};

// A settings file as the earlier Windows program left it: code page 932 with CRLF.
const QByteArray kShiftJisConfig = QByteArray(
    "[MaxTime]\r\nValue=5400\r\n"
    "[LimitTime]\r\nValue=30\r\n"
    "[Taikyokusha]\r\nName0=\x8E\x52\x93\x63\r\nYomi0=\x82\xE2\x82\xDC\x82\xBE\r\n"
    "Name1=\x90\xEC\x8C\xFB\r\nYomi1=\x82\xA9\x82\xED\x82\xAE\x82\xBF\r\n"
    "[VoiceNo]\r\nValue=2\r\n"
    "[TaikyokuName]\r\nValue=\x97\xB3\x89\xA4\x90\xED\x91\xE6\x37\x8B\xC7\r\n"
    "[IsAllPos]\r\nValue=1\r\n"
    "[Custom]\r\n\x83\x81\x83\x82=\x91\xE6\x37\x8B\xC7\x82\xCD\x8E\x9D\x8F\xAB\x8A\xFB\r\n"
    "[WindowSize]\r\nIsMaximized=0\r\nWidth=776\r\nHeight=494\r\n");

TEST_F(StorageWindow, AShiftJisSettingsFileStartsTheProgramAndIsWrittenBackInUtf8)
{
    writeFile(configPath(), kShiftJisConfig);
    ClockDriver w = shown();

    EXPECT_EQ(w.window().windowTitle(), "竜王戦第7局");
    EXPECT_EQ(w.nameCaption(kSente), "先手 山田");
    EXPECT_EQ(w.nameCaption(kGote), "後手 川口");
    EXPECT_EQ(w.maxTimeText(), "1時間30分");
    EXPECT_EQ(w.figures(kSente), "01:30:00");
    EXPECT_EQ(w.fields().NokoriTime, (std::array{5400, 5400}));
    EXPECT_EQ(w.fields().VoiceNo, 2);
    EXPECT_EQ(w.fields().TaiKyokushaYomi[1], "かわぐち");
    EXPECT_TRUE(services.informations.isEmpty()) << "no first-run greeting";
    // The retired section is gone from the file already, before any normal exit.
    EXPECT_FALSE(profile(configPath()).HasSection("IsAllPos"));

    EXPECT_TRUE(w.window().close());
    const QByteArray written = readFile(configPath());
    EXPECT_FALSE(written.contains('\r'));
    const ProfileFile f = ProfileFile::Parse(written.toStdString());
    EXPECT_EQ(f.SourceEncoding(), TextEncoding::Utf8);
    EXPECT_EQ(f.Value("MaxTime", "Value"), "5400");
    EXPECT_EQ(f.Value("Taikyokusha", "Name0"), "山田");
    EXPECT_EQ(f.Value("Taikyokusha", "Name1"), "川口");
    EXPECT_EQ(f.Value("Taikyokusha", "Yomi0"), "やまだ");
    EXPECT_EQ(f.Value("VoiceNo", "Value"), "2");
    EXPECT_EQ(f.Value("TaikyokuName", "Value"), "竜王戦第7局");
    EXPECT_EQ(f.Value("Custom", "メモ"), "第7局は持将棋");
    EXPECT_FALSE(f.HasSection("IsAllPos"));
}

TEST_F(StorageWindow, TheFirstRunGreetsOnceAndTheNextRunDoesNot)
{
    {
        ClockDriver w = shown();
        EXPECT_EQ(services.informations.size(), 1);
        w.action(Command::TurnByOwnPanel)->setChecked(true);
        w.fields().Taikyokusha = {"羽生", "谷川"}; // as the settings dialog leaves them
        w.window().close();
        window.reset();
    }
    ASSERT_TRUE(QFile::exists(configPath()));
    services.informations.clear();
    ClockDriver again = shown();
    EXPECT_TRUE(services.informations.isEmpty());
    EXPECT_TRUE(again.action(Command::TurnByOwnPanel)->isChecked());
    EXPECT_EQ(again.nameCaption(kSente), "先手 羽生");
    EXPECT_EQ(again.nameCaption(kGote), "後手 谷川");
}

TEST_F(StorageWindow, ASettingsFileThatCannotBeWrittenIsReportedAndTheWindowStillCloses)
{
    ClockDriver w = shown();
    QDir(folda).mkdir("Config.ini"); // a folder where the file should go
    services.messages.clear();
    EXPECT_TRUE(w.window().close());
    EXPECT_FALSE(w.window().isVisible());
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_TRUE(services.messages[0].contains(configPath())) << services.messages[0].toStdString();
    EXPECT_TRUE(services.messages[0].contains("通常のファイルではありません。")) << services.messages[0].toStdString();
}

// UTF-8 with a stray byte in one name, a Shift_JIS comment and a title cut off in its last
// character: every good line is read as what it is, and what did not decode is written
// back as the bytes it was, not as the text it was read as.
TEST_F(StorageWindow, ADamagedUtf8SettingsFileKeepsItsGoodLinesAndItsBadBytes)
{
    const QByteArray damaged = "[MaxTime]\nValue=5400\n[Taikyokusha]\nName0=羽生\nYomi0=はぶ\nName1=谷川\xFF\n"
                               "; \x83\x81\x83\x82\n[TaikyokuName]\nValue=名人戦第\xE6\x88\n";
    writeFile(configPath(), damaged);
    ClockDriver w = shown();
    EXPECT_EQ(w.nameCaption(kSente), "先手 羽生");
    EXPECT_EQ(w.fields().TaiKyokushaYomi[kSente], "はぶ");
    EXPECT_EQ(w.maxTimeText(), "1時間30分");
    EXPECT_TRUE(w.window().windowTitle().startsWith("名人戦第")) << w.window().windowTitle().toStdString();
    w.window().close();
    const QByteArray written = readFile(configPath());
    for (const QByteArray& line : {QByteArray("Name0=羽生\n"), QByteArray("Yomi0=はぶ\n"), QByteArray("Name1=谷川\xFF\n"),
                                  QByteArray("Value=名人戦第\xE6\x88\n"), QByteArray("; メモ\n")})
        EXPECT_TRUE(written.contains(line)) << line.toStdString() << " missing from\n" << written.toStdString();

    // The next run reads the same, and a name changed meanwhile replaces the damaged one.
    window.reset();
    ClockDriver again = shown();
    EXPECT_EQ(again.nameCaption(kSente), "先手 羽生");
    again.fields().Taikyokusha[kGote] = "渡辺";
    again.window().close();
    EXPECT_EQ(profile(configPath()).Value("Taikyokusha", "Name1"), "渡辺");
    EXPECT_TRUE(readFile(configPath()).contains("Value=名人戦第\xE6\x88\n"));
}

// Files that may not be replaced survive a start and a close byte for byte, and both
// times a message says which file and why. (Permissions are checked as an ordinary user
// in file_keeping_test.cpp: they mean nothing to the root these tests run as on CI.)
TEST_F(StorageWindow, SettingsFilesThatMustNotBeReplacedSurviveAStartAndAClose)
{
    const struct {
        const char* name;
        QString reason;
    } cases[] = {{"Oversized", "ファイルが大きすぎます（1 MB まで）。"}, {"LinkToDevice", "通常のファイルではありません。"}};
    for (const auto& c : cases) {
        QFile::remove(configPath());
        if (QString(c.name) == "Oversized") {
            writeFile(configPath(), "[MaxTime]\nValue=5400\n");
            QFile(configPath()).resize(2 << 20);
        } else {
            ASSERT_TRUE(QFile::link("/dev/zero", configPath()));
        }
        const QByteArray before = QString(c.name) == "Oversized" ? readFile(configPath()) : QByteArray();
        services.messages.clear();
        services.informations.clear();
        ClockDriver w = shown();
        ASSERT_EQ(services.messages.size(), 1) << c.name;
        EXPECT_TRUE(services.messages[0].contains(configPath())) << services.messages[0].toStdString();
        EXPECT_TRUE(services.messages[0].contains(c.reason)) << services.messages[0].toStdString();
        EXPECT_TRUE(services.informations.isEmpty()) << "no first-run greeting for a file that is there";
        EXPECT_EQ(w.fields().MaxTime[kSente], 3600) << c.name;
        EXPECT_TRUE(w.window().close());
        ASSERT_EQ(services.messages.size(), 2) << c.name;
        EXPECT_TRUE(services.messages[1].startsWith("設定を保存できませんでした。")) << services.messages[1].toStdString();
        EXPECT_TRUE(services.messages[1].contains(configPath()));
        EXPECT_TRUE(services.messages[1].contains(c.reason)) << services.messages[1].toStdString();
        if (QString(c.name) == "Oversized")
            EXPECT_EQ(readFile(configPath()), before);
        else
            EXPECT_EQ(QFileInfo(configPath()).symLinkTarget(), "/dev/zero");
        EXPECT_EQ(QDir(folda).entryList({".Config.ini*"}, QDir::Hidden | QDir::Files).size(), 0) << c.name;
        window.reset();
    }
}

TEST_F(StorageWindow, ASettingsFileBehindALinkIsWrittenThroughIt)
{
    QDir(folda).mkpath("mine");
    writeFile(folda + "mine/kurenai.ini", "[MaxTime]\nValue=5400\n");
    ASSERT_TRUE(QFile::link("mine/kurenai.ini", configPath()));
    ClockDriver w = shown();
    EXPECT_EQ(w.fields().MaxTime[kSente], 5400);
    w.fields().Taikyokusha[kSente] = "藤井";
    w.window().close();
    EXPECT_TRUE(QFileInfo(configPath()).isSymLink());
    EXPECT_EQ(profile(folda + "mine/kurenai.ini").Value("Taikyokusha", "Name0"), "藤井");
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
}

// A write killed before its rename leaves a hidden temporary file; the next start takes
// it away, beside the settings and in the game folder, and leaves everything else.
TEST_F(StorageWindow, StartUpRemovesTheTemporaryFilesOfKilledWrites)
{
    QDir(folda).mkpath("TaikyokuData");
    for (const QString& name : {folda + ".Config.ini.aB3dE9", gamePath(".TaikyokuData_201711091305.ini.Q1w2E3"),
                                folda + ".keep.txt.aB3dE9", gamePath(".notes.Q1w2E3"), gamePath("game.ini")})
        writeFile(name, QByteArray(4096, 'x'));
    shown();
    EXPECT_FALSE(QFile::exists(folda + ".Config.ini.aB3dE9"));
    EXPECT_FALSE(QFile::exists(gamePath(".TaikyokuData_201711091305.ini.Q1w2E3")));
    EXPECT_TRUE(QFile::exists(folda + ".keep.txt.aB3dE9"));
    EXPECT_TRUE(QFile::exists(gamePath(".notes.Q1w2E3")));
    EXPECT_TRUE(QFile::exists(gamePath("game.ini")));
}

TEST_F(StorageWindow, AMaximisedWindowStaysMaximisedAndKeepsTheEarlierSize)
{
    writeFile(configPath(), "[WindowSize]\nIsMaximized=1\nWidth=1000\nHeight=600\n");
    ClockDriver w = shown();
    EXPECT_TRUE(w.window().windowState() & Qt::WindowMaximized);
    w.window().close();
    const ProfileFile f = profile(configPath());
    EXPECT_EQ(f.Value("WindowSize", "IsMaximized"), "1");
    EXPECT_EQ(f.Value("WindowSize", "Width"), "1000");
    EXPECT_EQ(f.Value("WindowSize", "Height"), "600");
}

TEST_F(StorageWindow, TheSavedWidthIsRestoredAtTheFirstIdleMoment)
{
    // Within the offscreen screen's 800 pixels: a wider one comes back as wide as the screen.
    writeFile(configPath(), "[WindowSize]\nIsMaximized=0\nWidth=700\n");
    ClockDriver w = shown();
    EXPECT_FALSE(w.window().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.window().frameGeometry().width(), 700);
    w.window().close();
    EXPECT_EQ(profile(configPath()).Value("WindowSize", "Width"), std::to_string(w.window().frameGeometry().width()));
}

TEST_F(StorageWindow, StartUpMovesTheLegacyFileIntoTheGameFolder)
{
    writeFile(folda + "Data.ini", "[Teban]\nValue=0\n");
    shown();
    EXPECT_FALSE(QFile::exists(folda + "Data.ini"));
    EXPECT_EQ(readFile(gamePath("OldData.ini")), "[Teban]\nValue=0\n");
    EXPECT_TRUE(services.messages.filter("指定されたファイルは既に存在します").isEmpty());
}

TEST_F(StorageWindow, StartUpLeavesBothFilesWhenOldDataExists)
{
    QDir(folda).mkpath("TaikyokuData");
    writeFile(gamePath("OldData.ini"), "old");
    writeFile(folda + "Data.ini", "new");
    ClockDriver w = shown();
    EXPECT_EQ(services.messages.filter("指定されたファイルは既に存在します").size(), 1);
    EXPECT_EQ(readFile(folda + "Data.ini"), "new");
    EXPECT_EQ(readFile(gamePath("OldData.ini")), "old");
    EXPECT_EQ(w.sideToMove(), kNoSide);
}

// Start a game, play moves with some seconds on the clocks and pause it.
void PlayAndPause(const ClockDriver& w)
{
    w.press(); // sente starts
    for (int i = 0; i < 75; ++i)
        w.tick();
    w.press(); // gote to move
    for (int i = 0; i < 7; ++i)
        w.tick();
    w.press(); // sente again
    for (int i = 0; i < 3; ++i)
        w.tick();
    w.stopByTimetable();
}

TEST_F(StorageWindow, APausedGameSavedAndLoadedComesBackWhole)
{
    time.setDate(2017, 11, 9);
    time.setTime(13, 5);
    ClockDriver w = shown();
    const ClockWidgets ui = w.widgets();
    w.window().setWindowTitle("竜王戦第7局");
    w.fields().Taikyokusha = {"藤井", "渡辺"};
    w.fields().IsSetTaikyokuTime = true;
    w.fields().TaikyokuStartTime = TimeOfDay(9, 0);
    w.fields().TaikyokuStopTime = {TimeOfDay(12, 0), kUnsetTime, kUnsetTime};
    w.fields().TaikyokuRestartTime = {TimeOfDay(15, 0), kUnsetTime, kUnsetTime};
    w.swapPanels(); // sente on the right
    PlayAndPause(w);
    ASSERT_EQ(w.sideToMove(), kSente);
    const GameFields saved = w.fields();

    services.nextFileName = gamePath("TaikyokuData_201711091305.ini");
    w.save();
    EXPECT_EQ(services.dialogTitles.back(), "現在の対局状態を保存");
    EXPECT_EQ(services.dialogFolders.back(), folda + "TaikyokuData/");
    EXPECT_EQ(services.proposedNames.back(), "TaikyokuData_201711091305.ini");
    EXPECT_EQ(services.informations.back(), "保存しました。");

    // Something else happens on the clock before the game is loaded again.
    w.reset();
    w.swapPanels();
    w.window().setWindowTitle("別の対局");
    w.fields().Taikyokusha = {"甲", "乙"};
    w.fields().IsSetTaikyokuTime = false;

    w.load();
    EXPECT_EQ(services.dialogTitles.back(), "保存された対局状態ファイルを開く");
    EXPECT_EQ(w.fields().NokoriTime, saved.NokoriTime);
    EXPECT_EQ(w.fields().KeikaTime, saved.KeikaTime);
    EXPECT_EQ(w.fields().KeikaTime[kSente], 3);
    EXPECT_EQ(w.moveCount(), 2);
    EXPECT_EQ(w.sideToMove(), kSente);
    EXPECT_EQ(w.fields().Taikyokusha, saved.Taikyokusha);
    EXPECT_EQ(w.fields().TaikyokuStartTime, saved.TaikyokuStartTime);
    EXPECT_EQ(w.fields().TaikyokuStopTime, saved.TaikyokuStopTime);
    EXPECT_EQ(w.fields().TaikyokuRestartTime, saved.TaikyokuRestartTime);
    EXPECT_TRUE(w.fields().IsSetTaikyokuTime);
    EXPECT_EQ(w.window().windowTitle(), "竜王戦第7局");
    EXPECT_EQ(w.nameCaption(kSente), "先手 藤井");
    EXPECT_EQ(w.nameCaption(kGote), "後手 渡辺");
    EXPECT_EQ(w.moveCountText(), "2手");
    EXPECT_EQ(w.figures(kSente), "00:58:42");
    EXPECT_EQ(w.usedTime(kSente), "今回消費 00:00:03");
    EXPECT_EQ(w.figures(kGote), "00:59:53");
    EXPECT_EQ(figureColor(w, kSente), ToQColor(w.fields().HColor));
    EXPECT_EQ(figureColor(w, kGote), ToQColor(kSilver));
    // Sente stands on the right again, with the marker on its panel.
    EXPECT_EQ(ui.PanelTime[kSente]->x(), w.panelRightPos());
    EXPECT_EQ(ui.PanelTime[kGote]->x(), w.panelLeftPos());
    EXPECT_TRUE(w.tebanShown());
    EXPECT_EQ(ui.PanelTeban->x(), ui.PanelTime[kSente]->x() + 5);
    EXPECT_EQ(panelColor(ui.PanelTeban), panelColor(ui.PanelTime[kSente]));
    // Paused: only the start button goes on.
    EXPECT_EQ(w.stopCaption(), "時計スタート");
    EXPECT_TRUE(w.stopEnabled());
    EXPECT_FALSE(w.fields().IsTurnEnable);
    EXPECT_FALSE(w.gameTimerRuns());
    EXPECT_EQ(w.hint(), "[時計スタート]ボタンを押せば対局を再開します。");
    // The timetable counts down to the next restart.
    EXPECT_TRUE(w.countdownShown());
    EXPECT_TRUE(w.countdown().startsWith("対局再開まで 1:5")) << w.countdown().toStdString();

    w.stopByTimetable();
    EXPECT_TRUE(w.gameTimerRuns());
    w.tick();
    EXPECT_EQ(w.fields().KeikaTime[kSente], 4);
}

// The timers run while the open dialog is shown. When the timetable starts or resumes
// the game meanwhile, the chosen file comes too late: loading it would show a paused game
// whose clock keeps running.
TEST_F(StorageWindow, AGameTheTimetableSetGoingWhileTheOpenDialogWasShownGoesOn)
{
    QDir(folda).mkpath("TaikyokuData");
    writeFile(gamePath("paused.ini"), "[Teban]\nValue=1\n[Tesu]\nValue=30\n");
    struct Case {
        const char* what;
        bool pausedFirst;
        int eventHour;
    };
    for (const Case c : {Case{"scheduled start", false, 10}, Case{"scheduled restart", true, 13}}) {
        time.setTime(c.eventHour - 1, 59, 50);
        ClockDriver w = shown();
        w.fields().IsSetTaikyokuTime = true; // start at 10:00, restart at 13:00
        if (c.pausedFirst) {
            w.press();
            w.stopButton();
        }
        services.nextFileName = gamePath("paused.ini");
        services.whileDialogOpen = [&] {
            time.setTime(c.eventHour, 0, 0);
            w.wallClockTick();
            // The announcement ends while the dialog is still open.
            w.waitForSilence();
        };
        w.load();
        services.whileDialogOpen = nullptr;
        EXPECT_EQ(w.sideToMove(), kSente) << c.what;
        EXPECT_EQ(w.moveCount(), 0) << c.what;
        EXPECT_TRUE(w.gameTimerRuns()) << c.what;
        EXPECT_EQ(w.stopCaption(), "時計ストップ") << c.what;
        EXPECT_TRUE(w.fields().IsTurnEnable) << c.what;
        window.reset();
    }
}

TEST_F(StorageWindow, AGameThatHadNotStartedLoadsReady)
{
    ClockDriver w = loadedFrom("ready.ini", "[Teban]\nValue=-1\n[MaxTime]\nValue=5400\n[NokoriTime]\n0=100\n1=200\n"
                                     "[Tesu]\nValue=40\n[Taikyokusha]\nName0=\nName1=羽生\n");
    EXPECT_EQ(w.sideToMove(), kNoSide);
    EXPECT_EQ(w.fields().NokoriTime, (std::array{5400, 5400}));
    EXPECT_EQ(w.moveCount(), 0);
    EXPECT_EQ(w.moveCountText(), "0手");
    EXPECT_EQ(w.nameCaption(kSente), "先手");
    EXPECT_EQ(w.nameCaption(kGote), "後手 羽生");
    EXPECT_EQ(w.maxTimeText(), "1時間30分");
    EXPECT_FALSE(w.tebanShown());
    EXPECT_TRUE(w.fields().IsTurnEnable);
    EXPECT_FALSE(w.countdownShown());
}

TEST_F(StorageWindow, ASideToMoveOutsideTheTwoSidesLoadsReady)
{
    ClockDriver w = loadedFrom("bad.ini", "[Teban]\nValue=7\n[NokoriTime]\n0=-50\n1=99999999999\n[KeikaTime]\n0=-3\n");
    EXPECT_EQ(w.sideToMove(), kNoSide);
    EXPECT_TRUE(w.fields().IsTurnEnable);
    EXPECT_EQ(w.figures(kSente), "01:00:00");
}

TEST_F(StorageWindow, WholeMinuteModeDropsTheUsedSecondsAndRaisesTheFirstSecondInTheFile)
{
    ClockDriver w = loadedFrom("minutes.ini", "[Teban]\nValue=1\n[IsNoNokoriSecond]\nValue=1\n[NokoriTime]\n0=1800\n1=0\n"
                                       "[KeikaTime]\n0=37\n1=12\n[SpeakNokoriSeconds]\nFirstSec0=25\nMaxMin0=5\n");
    EXPECT_EQ(w.fields().KeikaTime, (std::array{0, 0}));
    EXPECT_EQ(w.fields().SpeakNokoriSeconds_FirstSec[kSente], 30);
    EXPECT_EQ(profile(gamePath("minutes.ini")).Value("SpeakNokoriSeconds", "FirstSec0"), "30");
    EXPECT_TRUE(w.widgets().ProgressBarSecond[kSente]->isVisibleTo(&w.window()));
    EXPECT_FALSE(w.widgets().ProgressBarSecond[kGote]->isVisibleTo(&w.window())); // no main time left
    EXPECT_EQ(w.widgets().ProgressBarSecond[kSente]->value(), 60);
    EXPECT_EQ(w.figures(kSente), "00:30");
    EXPECT_EQ(w.figures(kGote), "000");
    EXPECT_EQ(panelColor(w.widgets().PanelTeban), ToQColor(kLimitColor));
}

// The longest times a file can bring, 9999:59:59, and a used time counted on past it:
// the figures keep to the cap and every text stays inside its panel, clear of the next.
TEST_F(StorageWindow, TheLongestTimesFitTheirPanels)
{
    ClockDriver w = loadedFrom("long.ini", "[Teban]\nValue=0\n[MaxTime]\nValue=35999999\n[LimitTime]\nValue=35999999\n"
                                          "[NokoriTime]\n0=35999999\n1=35999999\n[KeikaTime]\n0=35999999\n");
    w.fields().KeikaTime[kSente] += 3600; // a move that went on for another hour
    w.drawFigures(kSente);
    EXPECT_EQ(w.figures(kSente), "9999:59:59");
    EXPECT_EQ(w.usedTime(kSente), "今回消費 9999:59:59");
    EXPECT_EQ(w.maxTimeText(), "9999時間59分");
    const auto inside = [](QWidget* label, QWidget* panel) {
        return label->x() >= 0 && label->geometry().right() < panel->width();
    };
    for (int i : {kSente, kGote}) {
        EXPECT_TRUE(inside(w.widgets().LblTime[i], w.widgets().PanelTime[i])) << i << ": " << w.widgets().LblTime[i]->width();
        EXPECT_TRUE(inside(w.widgets().LblKeikaTime[i], w.widgets().PanelTime[i])) << i << ": " << w.widgets().LblKeikaTime[i]->geometry().right();
    }
    EXPECT_LT(w.widgets().LblMaxTime->geometry().right(), w.widgets().LblLimitTime->x());
    EXPECT_TRUE(inside(w.widgets().LblLimitTime, w.widgets().PanelInfo)) << w.widgets().LblLimitTime->geometry().right();

    // Back at ordinary times the figures take their full width again.
    const int narrowed = w.widgets().LblTime[kSente]->height();
    w.fields().MaxTime = {3600, 3600};
    w.reset();
    EXPECT_EQ(w.figures(kSente), "01:00:00");
    EXPECT_EQ(w.widgets().LblTime[kSente]->height(), narrowed); // the height never changed
    const QFont f = w.widgets().LblTime[kSente]->font();
    EXPECT_TRUE(f.stretch() == 100 || f.stretch() == 0) << f.stretch();
}

TEST_F(StorageWindow, AFileThatIsNoSavedGameIsRefusedAndNothingChanges)
{
    QDir(folda).mkpath("TaikyokuData");
    writeFile(gamePath("empty.ini"), "");
    writeFile(gamePath("junk.ini"), QByteArray(100000, '\xA5'));
    writeFile(gamePath("emptyteban.ini"), "[Teban]\n[MaxTime]\nValue=60\n");
    ClockDriver w = shown();
    w.window().close(); // a settings file is no saved game either
    services.messages.clear();
    const QString title = w.window().windowTitle();
    for (const QString& file : {gamePath("empty.ini"), gamePath("junk.ini"), gamePath("emptyteban.ini"), configPath()}) {
        services.nextFileName = file;
        w.load();
        EXPECT_EQ(services.messages.size(), 1) << file.toStdString();
        EXPECT_EQ(services.messages.value(0), "選択したファイルは対局状態を保存したものではありません。");
        services.messages.clear();
    }
    // A file that could not be read says why.
    services.nextFileName = gamePath("missing.ini");
    w.load();
    EXPECT_EQ(services.messages.value(0),
              "選択したファイルは対局状態を保存したものではありません。\n" + gamePath("missing.ini") + "\nファイルがありません。");
    EXPECT_EQ(w.fields().MaxTime[kSente], 3600);
    EXPECT_EQ(w.window().windowTitle(), title);
}

TEST_F(StorageWindow, CancelledDialogsDoNothing)
{
    ClockDriver w = shown();
    services.informations.clear();
    services.nextFileName.clear();
    w.save();
    w.load();
    EXPECT_TRUE(services.informations.isEmpty());
    EXPECT_TRUE(services.messages.isEmpty());
    EXPECT_EQ(QDir(folda + "TaikyokuData").entryList(QDir::Files).size(), 0);
}

TEST_F(StorageWindow, AFailedSaveIsReportedInJapaneseWithTheFileAndTheReason)
{
    QDir(folda).mkpath("TaikyokuData");
    writeFile(gamePath("big.ini"), "[Teban]\nValue=0\n");
    QFile(gamePath("big.ini")).resize(2 << 20);
    const QByteArray big = readFile(gamePath("big.ini"));
    ClockDriver w = shown();
    const struct {
        QString file;
        QString reason;
    } cases[] = {{folda + "no-such-folder/game.ini", "フォルダがありません。"},
                 {gamePath("big.ini"), "ファイルが大きすぎます（1 MB まで）。"}};
    for (const auto& c : cases) {
        services.nextFileName = c.file;
        w.save();
        EXPECT_EQ(services.informations.back(), "保存できませんでした。\n" + c.file + "\n" + c.reason);
    }
    EXPECT_EQ(readFile(gamePath("big.ini")), big);
}

TEST_F(StorageWindow, SavingOverAnExistingFileKeepsItsOtherEntries)
{
    QDir(folda).mkpath("TaikyokuData");
    writeFile(gamePath("game.ini"), "[Memo]\nText=\x8E\x52\x93\x63\n[Teban]\nValue=1\n");
    ClockDriver w = shown();
    services.nextFileName = gamePath("game.ini");
    w.save();
    const ProfileFile f = profile(gamePath("game.ini"));
    EXPECT_EQ(f.Value("Memo", "Text"), "山田");
    EXPECT_EQ(f.Value("Teban", "Value"), "-1");
    EXPECT_EQ(f.Value("TaikyokuStopTime", "0"), "1899/12/30 12:00:00");
}

} // namespace
