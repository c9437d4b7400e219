// SPDX-License-Identifier: GPL-3.0-or-later
// The 消費時間 window: the log of the game as a table, the charts of its moves, and the
// export of both. It neither stops nor waits for the clock: the main window tells it of
// every change of the log, and it shows what the log holds then.
#pragma once
#include "../clock/move_log.h"

#include <QWidget>
#include <filesystem>

class QAction;
class QLabel;
class QLayout;
class QPushButton;
class QTableView;
class QChartView;
class DesktopServices;
class TimeSource;
class MoveLogCharts;
class MoveLogTableModel;

class TFormMoveLog : public QWidget {
    Q_OBJECT
public:
    // `log` and `fields` are the main window's and live as long as it; the exports are
    // proposed in `exportFolder`.
    TFormMoveLog(const MoveLog& log, const GameFields& fields, DesktopServices& services, TimeSource& time,
                 std::filesystem::path exportFolder, QWidget* parent);
    ~TFormMoveLog() override;

    // The log or the main times changed.
    void Refresh();

    QTableView* Table = nullptr;
    QChartView* PerMoveChart = nullptr;
    QChartView* CumulativeChart = nullptr;
    QPushButton* BtnCsv = nullptr;
    QPushButton* BtnPng = nullptr;
    QPushButton* BtnPdf = nullptr;
    // 棋譜に消費時間を書き込む…: its menu offers the game on the clock or a saved game.
    QPushButton* BtnRecord = nullptr;
    QAction* ActRecordFromGame = nullptr;
    QAction* ActRecordFromSavedGame = nullptr;
    QPushButton* BtnClose = nullptr;
    QLabel* LblStatus = nullptr;

    void ExportCsv();
    void ExportPng();
    void ExportPdf();
    // A KIF or CSA record of the user's, copied with the times of the game on the clock,
    // or of a saved game the user picks first.
    void MergeIntoRecord();
    void MergeSavedGameIntoRecord();

private:
    // Asks for a file and writes `bytes` whole, or says why not.
    void Export(const QString& title, const QString& filter, const QString& suffix, const std::string& bytes);
    // The bytes of the charts as a PNG picture or a PDF page.
    std::string PngBytes() const;
    std::string PdfBytes() const;
    void AddRecordCommand(QLayout* buttons);
    // Asks for the record and the copy, writes it and says what was matched.
    void MergeWith(const MoveLog& log, const GameFields& fields, const std::string& title);
    // The game the log belongs to: the main window's caption, the players, the date.
    GameHeading Heading() const;

    const MoveLog& log_;
    const GameFields& fields_;
    DesktopServices& services_;
    TimeSource& time_;
    std::filesystem::path exportFolder_;
    std::filesystem::path recordFolder_; // where the last record was picked; first the exports'
    MoveLogTableModel* model_ = nullptr;
    MoveLogCharts* charts_ = nullptr; // its charts belong to the two views
};
