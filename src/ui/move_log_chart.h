// SPDX-License-Identifier: GPL-3.0-or-later
// The two charts of the 消費時間 window: the time of every move for both sides, and the
// time each side has used so far against its main time. Built with Qt Charts; the same
// builder draws the window's charts and the exported pictures.
#pragma once
#include "../clock/move_log.h"

#include <QColor>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>
#include <vector>

class QChart;
class QLineSeries;
class QValueAxis;
class QPainter;

// 先手 and 後手 in colours told apart on the dark background (and by people who
// confuse red and green), the main time in the figures' highlight colour. On paper the
// same hues, darker.
inline const std::array<QColor, 2> kSideColors{QColor(255, 92, 122), QColor(79, 195, 247)};
inline const std::array<QColor, 2> kPrintSideColors{QColor(200, 16, 46), QColor(21, 101, 192)};

class MoveLogCharts {
public:
    // Two new charts; whoever shows them (a chart view, a scene) takes them over.
    // `forPaper`: dark on white, for a PDF.
    explicit MoveLogCharts(bool forPaper = false);

    QChart* perMove() const { return perMove_; }
    QChart* cumulative() const { return cumulative_; }

    // The moves of the game on the clock, and each side's main time (seconds); with
    // increments (フィッシャー) each side's main time grows by them, move by move. The
    // titles name the game, its players and its day.
    void Show(const std::vector<LoggedMove>& moves, std::array<int, 2> mainTime, const GameHeading& heading = {});

private:
    std::array<QColor, 2> colors_;
    QColor mainColor_; // the main time's line when both sides have the same
    QChart* perMove_;
    QChart* cumulative_;
    std::array<QLineSeries*, 2> used_{};
    std::array<QLineSeries*, 2> total_{};
    std::array<QLineSeries*, 2> main_{};
    QValueAxis* perMoveX_;
    QValueAxis* perMoveY_;
    QValueAxis* cumulativeX_;
    QValueAxis* cumulativeY_;
};

// The size of an exported PNG, whatever the window's, and the layout of a PDF page.
inline constexpr QSize kExportPictureSize{1200, 900};

// The charts of `moves` laid out in kExportPictureSize and drawn onto `painter` in
// `target`, keeping their proportions: the time per move above, the time used so far
// below. Vector output where the painter keeps it (a PDF).
void PaintMoveLogCharts(QPainter& painter, const QRectF& target, const std::vector<LoggedMove>& moves,
                        std::array<int, 2> mainTime, const GameHeading& heading = {}, bool forPaper = false);
