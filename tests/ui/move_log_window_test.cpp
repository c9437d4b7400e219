// SPDX-License-Identifier: GPL-3.0-or-later
// The 消費時間 window beside a running clock: it opens without stopping anything, shows
// every move as a row and a point of the chart, follows the game, and exports.
#include "storage/game_folder.h"
#include "storage/move_log_csv.h"
#include "storage/recovery.h"
#include "ui/move_log_chart.h"
#include "ui/move_log_window.h"
#include "ui/time_correction_dialog.h"
#include "move_log_fixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QScreen>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <memory>
#include <csignal>
#include <sys/resource.h>

namespace {

class MoveLogWindow : public MoveLogFixture {
protected:
    // The points of one side's series in the time-per-move chart.
    static QList<QPointF> perMovePoints(TFormMoveLog& f, int side)
    {
        const auto series = f.PerMoveChart->chart()->series();
        for (QAbstractSeries* s : series)
            if (s->name() == QString::fromStdString(SideName(side)))
                return static_cast<QLineSeries*>(s)->points();
        ADD_FAILURE() << "no series for side " << side;
        return {};
    }

    QString exportPath(const char* name) const { return folda + "TaikyokuData/" + name; }

    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(MoveLogWindow, OpensBesideTheRunningClockAndShowsEveryMove)
{
    ClockDriver w = play({5, 12, 3});
    ASSERT_TRUE(w.gameTimerRuns());
    ASSERT_TRUE(w.enabled(Command::MoveLog));
    EXPECT_EQ(w.action(Command::MoveLog)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    TFormMoveLog& f = openLog(w);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.isModal());
    EXPECT_TRUE(w.gameTimerRuns()) << "the clock goes on";
    EXPECT_EQ(w.moveCount(), 3);

    // The start and three moves, one row each.
    QAbstractItemModel* m = f.Table->model();
    ASSERT_EQ(m->rowCount(), 4);
    const auto cell = [m](int row, int column) { return m->index(row, column).data().toString(); };
    EXPECT_EQ(cell(0, 2), "対局開始");
    EXPECT_EQ(cell(1, 0), "1");
    EXPECT_EQ(cell(1, 1), "先手");
    EXPECT_EQ(cell(1, 3), "00:05");
    EXPECT_EQ(cell(2, 1), "後手");
    EXPECT_EQ(cell(2, 3), "00:12");
    EXPECT_EQ(cell(2, 5), "59:48") << "gote's remaining main time after its move";
    EXPECT_EQ(cell(3, 3), "00:03");

    EXPECT_EQ(perMovePoints(f, kSente), (QList<QPointF>{{1, 5}, {3, 3}}));
    EXPECT_EQ(perMovePoints(f, kGote), (QList<QPointF>{{2, 12}}));
    EXPECT_EQ(f.PerMoveChart->accessibleDescription(), "先手 2手 合計00:08、後手 1手 合計00:12");
}

TEST_F(MoveLogWindow, FollowsTheGameWhileOpen)
{
    ClockDriver w = play({4});
    TFormMoveLog& f = openLog(w);
    ASSERT_EQ(perMovePoints(f, kGote).size(), 0);
    for (int i = 0; i < 9; ++i) {
        time.advance(1000);
        w.tick();
    }
    w.press();
    EXPECT_EQ(perMovePoints(f, kGote), (QList<QPointF>{{2, 9}}));
    EXPECT_EQ(f.Table->model()->rowCount(), 3);
    // A pause and a resume are rows of their own, with the seconds of the move so far.
    time.advance(2000);
    w.tick();
    w.tick();
    w.stopButton();
    ASSERT_EQ(f.Table->model()->rowCount(), 4);
    EXPECT_EQ(f.Table->model()->index(3, 2).data().toString(), "中断");
    EXPECT_EQ(f.Table->model()->index(3, 3).data().toString(), "00:02");
    // A reset is a new game: nothing left to show.
    w.reset();
    EXPECT_EQ(f.Table->model()->rowCount(), 0);
    EXPECT_TRUE(perMovePoints(f, kSente).isEmpty());
}

TEST_F(MoveLogWindow, EnterInTheLogWindowEndsTheMoveAndTheWindowFitsTheScreen)
{
    ClockDriver w = play({3});
    ASSERT_EQ(w.sideToMove(), kGote);
    TFormMoveLog& f = openLog(w);
    static ulong stamp = 100000;
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
        key.setTimestamp(stamp += 40);
        QCoreApplication::sendEvent(f.windowHandle(), &key);
    }
    EXPECT_EQ(w.sideToMove(), kSente) << "Enter is the clock's, whichever of its windows has the focus";
    EXPECT_EQ(w.moveCount(), 2);
    const QRect work = w.window().screen()->availableGeometry();
    EXPECT_TRUE(work.contains(f.geometry())) << "within the work area";
    EXPECT_FALSE(f.geometry().intersects(w.window().geometry()) && work.width() >= w.window().width() + 640)
        << "beside the clock where there is room";
}

TEST_F(MoveLogWindow, EveryControlHasAnAccessibleName)
{
    ClockDriver w = play({});
    TFormMoveLog& f = openLog(w);
    for (QWidget* c : std::initializer_list<QWidget*>{f.Table, f.PerMoveChart, f.CumulativeChart, f.BtnCsv, f.BtnPng,
                                                       f.BtnPdf, f.BtnClose, f.LblStatus})
        EXPECT_FALSE(c->accessibleName().isEmpty()) << c->metaObject()->className();
    EXPECT_EQ(f.windowTitle(), "消費時間");
}

TEST_F(MoveLogWindow, ExportsTheCsvOfTheMovesPlayed)
{
    ClockDriver w = play({5, 12, 3});
    w.window().setWindowTitle("竜王戦");
    TFormMoveLog& f = openLog(w);
    services.nextFileName = exportPath("game.csv");
    f.BtnCsv->click();
    EXPECT_EQ(services.exportFilters.value(0), "CSVファイル(*.csv)");
    EXPECT_TRUE(services.proposedNames.value(0).endsWith(".csv"));
    const QByteArray csv = fileBytes(exportPath("game.csv"));
    // The game as the window names it, then the clock's own times, from the fake clock
    // at 09:30 on 2023/12/15.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF対局名,竜王戦\r\n先手,山田\r\n後手,川口\r\n日付,2023/12/15\r\n"
                               "対局方式,秒読み 持ち時間1時間00分、1手30秒\r\n"))
        << csv.toStdString();
    EXPECT_NE(csv.indexOf("1,2,後手,指し手,0:00:12,12,0:59:55,0:59:48,0:00:12,0,0,2023/12/15 09:30:17,\r\n"), -1)
        << csv.toStdString();
    EXPECT_EQ(csv.count(",指し手,"), 3) << "three moves";
    EXPECT_TRUE(f.LblStatus->text().contains("game.csv"));
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(MoveLogWindow, ExportsThePictureInItsSizeWithBothSidesDrawn)
{
    ClockDriver w = play({20, 40, 30, 50});
    TFormMoveLog& f = openLog(w);
    services.nextFileName = exportPath("chart.png");
    f.BtnPng->click();
    QImage picture;
    ASSERT_TRUE(picture.load(exportPath("chart.png"), "PNG"));
    EXPECT_EQ(picture.size(), kExportPictureSize);
    // Both sides' lines are in the picture, in their own colours.
    std::array<int, 2> coloured{0, 0};
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            for (int side : {kSente, kGote})
                coloured[side] += picture.pixelColor(x, y).rgb() == kSideColors[side].rgb() ? 1 : 0;
    EXPECT_GT(coloured[kSente], 200);
    EXPECT_GT(coloured[kGote], 200);

    services.nextFileName = exportPath("chart.pdf");
    f.BtnPdf->click();
    EXPECT_TRUE(fileBytes(exportPath("chart.pdf")).startsWith("%PDF"));
}

TEST_F(MoveLogWindow, AFailedExportSaysWhyAndLeavesTheOldFile)
{
    ClockDriver w = play({5});
    TFormMoveLog& f = openLog(w);
    // A full disk (a file size limit fails the write as a full disk does, also for
    // root) leaves the file there as it was.
    const QString kept = exportPath("kept.csv");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    services.nextFileName = kept;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    f.BtnCsv->click();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_TRUE(services.messages[0].startsWith("書き出せませんでした。")) << services.messages[0].toStdString();
    const QString reason = QString::fromStdString(FileProblemText({FileProblem::DiskFull, 0, {}}));
    EXPECT_TRUE(services.messages[0].contains(reason)) << services.messages[0].toStdString();
    EXPECT_EQ(fileBytes(kept), "mine");
    // A folder that is not there.
    services.nextFileName = folda + "nowhere/chart.png";
    f.BtnPng->click();
    ASSERT_EQ(services.messages.size(), 2);
    EXPECT_TRUE(services.messages[1].contains("nowhere/chart.png"));
    // A cancelled dialog writes nothing and says nothing.
    services.nextFileName.clear();
    f.BtnPdf->click();
    EXPECT_EQ(services.messages.size(), 2);
}

TEST_F(MoveLogWindow, ASavedGameAndTheRecoveryCopyBringTheLogBack)
{
    ClockDriver w = play({5, 12, 3});
    w.stopButton();
    const MoveLog played = w.log();
    ASSERT_EQ(played.entries.size(), 5u);

    w.flushRecovery();
    const QByteArray copy = fileBytes(folda + "TaikyokuData/" + kRecoveryFileName);
    const RecoveredGame recovered = ReadRecoveryCopy(copy.toStdString(), GameFields{}, "x");
    ASSERT_TRUE(recovered.readable);
    EXPECT_EQ(recovered.game.window.moveLog.entries, played.entries);

    services.nextFileName = exportPath("saved.ini");
    ASSERT_TRUE(w.saveWithDialog());
    w.reset();
    ASSERT_TRUE(w.log().empty());
    w.load();
    EXPECT_EQ(w.log().entries, played.entries);
    TFormMoveLog& f = openLog(w);
    EXPECT_EQ(f.Table->model()->rowCount(), 5);
    EXPECT_EQ(perMovePoints(f, kSente).size(), 2);
}

TEST_F(MoveLogWindow, TheReplayIsLoggedAndTheChartShowsTheNewGame)
{
    ClockDriver w = play({5, 12});
    w.stopButton();
    w.replay();
    TFormMoveLog& f = openLog(w);
    EXPECT_EQ(w.log().entries.back().kind, LogKind::Replay);
    EXPECT_TRUE(perMovePoints(f, kSente).isEmpty()) << "the replay starts a new chart";
    w.press();
    for (int i = 0; i < 7; ++i) {
        time.advance(1000);
        w.tick();
    }
    w.press();
    EXPECT_EQ(perMovePoints(f, kSente), (QList<QPointF>{{1, 7}}));
}

TEST_F(MoveLogWindow, ATimeOverAndTheResultAreRowsOfTheTable)
{
    ClockDriver w = shown();
    w.fields().MaxTime = {0, 0};
    w.fields().LimitTime = {10, 10};
    w.reset();
    w.press();
    services.answers = {true}; // タイムオーバー: the game ends
    for (int i = 0; i < 10; ++i) {
        time.advance(1000);
        w.tick();
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.fields().IsTaikyokuEnd);
    std::vector<LogKind> kinds;
    for (const LogEntry& e : w.log().entries)
        kinds.push_back(e.kind);
    // The clock stops for the end of the game, which is no pause of it.
    EXPECT_EQ(kinds, (std::vector<LogKind>{LogKind::Start, LogKind::TimeOver, LogKind::Result}));
    EXPECT_EQ(w.log().entries[1].used, 10);
    TFormMoveLog& f = openLog(w);
    QAbstractItemModel* m = f.Table->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(1, 7).data().toString(), "先手の時間切れ");
    EXPECT_EQ(m->index(2, 7).data().toString(), "後手の勝ち");
}

TEST_F(MoveLogWindow, AnArbitersCorrectionIsARowWithWhatChanged)
{
    ClockDriver w = play({5});
    w.stopButton();
    const int was = w.fields().NokoriTime[kSente];
    w.fields().NokoriTime[kSente] = was + 60;
    w.logCorrection({{kSente, Figure::Nokori, was, was + 60}});
    TFormMoveLog& f = openLog(w);
    QAbstractItemModel* m = f.Table->model();
    const int last = m->rowCount() - 1;
    EXPECT_EQ(m->index(last, 2).data().toString(), "時間の修正");
    EXPECT_EQ(m->index(last, 7).data().toString(), "先手の残り持ち時間 59:55→1:00:55");
    w.flushRecovery();
    const QByteArray copy = fileBytes(folda + "TaikyokuData/" + kRecoveryFileName);
    const RecoveredGame recovered = ReadRecoveryCopy(copy.toStdString(), GameFields{}, "x");
    ASSERT_FALSE(recovered.game.window.moveLog.empty());
    EXPECT_EQ(recovered.game.window.moveLog.entries.back().kind, LogKind::Correction) << "kept at once";
}

TEST_F(MoveLogWindow, TheCorrectionDialogKeepsTheLogAndAddsWhatItChanged)
{
    ClockDriver w = play({5, 7});
    w.stopButton();
    const MoveLog before = w.log();
    QTimer::singleShot(0, &w.window(), [&] {
        auto* d = w.window().findChild<TimeCorrectionDialog*>();
        ASSERT_NE(d, nullptr);
        d->Nokori[kGote].Set(50 * 60);
        d->Tesu->setValue(3);
        d->Buttons->button(QDialogButtonBox::Ok)->click();
        if (d->isVisible())
            d->reject();
    });
    w.trigger(Command::Correction);
    ASSERT_EQ(w.log().entries.size(), before.entries.size() + 1);
    EXPECT_TRUE(std::equal(before.entries.begin(), before.entries.end(), w.log().entries.begin()));
    const LogEntry& e = w.log().entries.back();
    EXPECT_EQ(e.kind, LogKind::Correction);
    EXPECT_EQ(e.changes, (std::vector<FigureChange>{{kGote, Figure::Nokori, 3600 - 7, 50 * 60},
                                                     {kNoSide, Figure::Tesu, 2, 3}}));
    EXPECT_EQ(e.nokori[kGote], 50 * 60);
}

TEST(MoveLogChartLines, TheMainTimeIsOneLineOrOnePerSide)
{
    MoveLogCharts charts;
    const std::unique_ptr<QChart> perMove(charts.perMove()), cumulative(charts.cumulative());
    const auto visibleNames = [&] {
        QStringList names;
        for (QAbstractSeries* s : cumulative->series())
            if (s->isVisible())
                names << s->name();
        return names;
    };
    const std::vector<LoggedMove> moves{{1, 1, kSente, 30, 3570, 30, 0, 0, ""}};
    charts.Show(moves, {3600, 1800});
    EXPECT_EQ(visibleNames(), (QStringList{"先手", "後手", "先手の持ち時間", "後手の持ち時間"}));
    // After new settings both sides have the same main time again.
    charts.Show(moves, {3600, 3600});
    EXPECT_EQ(visibleNames(), (QStringList{"先手", "後手", "持ち時間"}));
    const auto* line = static_cast<QLineSeries*>(cumulative->series()[2]);
    EXPECT_EQ(line->points(), (QList<QPointF>{{0, 60}, {10, 60}})) << "60 minutes across the chart";
}

TEST(MoveLogChartLines, UnderFischerEachSidesMainTimeGrowsWithItsIncrements)
{
    MoveLogCharts charts;
    const std::unique_ptr<QChart> perMove(charts.perMove()), cumulative(charts.cumulative());
    // 1 minute + 10 s: sente's moves 1 and 3, gote's move 2, each followed by its increment.
    const std::vector<LoggedMove> moves{{1, 1, kSente, 20, 50, 20, 0, 10, ""},
                                        {1, 2, kGote, 30, 40, 30, 0, 10, ""},
                                        {1, 3, kSente, 5, 55, 25, 0, 10, ""}};
    charts.Show(moves, {60, 60});
    QList<QPointF> sente, gote;
    for (QAbstractSeries* s : cumulative->series()) {
        if (!s->isVisible())
            continue;
        if (s->name() == "先手の持ち時間")
            sente = static_cast<QLineSeries*>(s)->points();
        if (s->name() == "後手の持ち時間")
            gote = static_cast<QLineSeries*>(s)->points();
    }
    // In minutes: 1, then 1 + 10 s after move 1, 1 + 20 s after move 3.
    const double inc = 10.0 / 60.0;
    EXPECT_EQ(sente, (QList<QPointF>{{0, 1}, {1, 1}, {1, 1 + inc}, {3, 1 + inc}, {3, 1 + 2 * inc}, {10, 1 + 2 * inc}}));
    EXPECT_EQ(gote, (QList<QPointF>{{0, 1}, {2, 1}, {2, 1 + inc}, {10, 1 + inc}}));
}

TEST(MoveLogChartLines, TheChartsNameTheGame)
{
    MoveLogCharts charts;
    const std::unique_ptr<QChart> perMove(charts.perMove()), cumulative(charts.cumulative());
    charts.Show({}, {3600, 3600}, GameHeading{"竜王戦第7局", {"山田", "川口"}, "2026/12/15", "秒読み"});
    for (QChart* chart : {perMove.get(), cumulative.get()}) {
        EXPECT_TRUE(chart->title().contains("竜王戦第7局")) << chart->title().toStdString();
        EXPECT_TRUE(chart->title().contains("山田")) << chart->title().toStdString();
        EXPECT_TRUE(chart->title().contains("川口")) << chart->title().toStdString();
        EXPECT_TRUE(chart->title().contains("2026/12/15")) << chart->title().toStdString();
    }
}

} // namespace
