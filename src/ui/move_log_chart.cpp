// SPDX-License-Identifier: GPL-3.0-or-later
#include "move_log_chart.h"

#include <QChart>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

QColor MainTimeColor(bool forPaper)
{
    return forPaper ? QColor(224, 128, 0) : QColor(255, 232, 96);
}

QLineSeries* NewSeries(QChart* chart, const QString& name, const QColor& color, bool points)
{
    auto* s = new QLineSeries;
    s->setName(name);
    QPen pen(color);
    pen.setWidthF(2.0);
    s->setPen(pen);
    s->setColor(color);
    s->setPointsVisible(points);
    chart->addSeries(s);
    return s;
}

QValueAxis* NewAxis(QChart* chart, Qt::Alignment where, const QString& title)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(axis, where);
    return axis;
}

QChart* NewChart(const QString& title, bool forPaper)
{
    auto* chart = new QChart;
    chart->setTheme(forPaper ? QChart::ChartThemeLight : QChart::ChartThemeDark);
    chart->setTitle(title);
    // The legend beside the plot and narrow margins leave the height to the plot, so
    // that its axis titles and labels still read on a screen 600 pixels high.
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

// A step of 1, 2 or 5 times a power of ten giving at most about six intervals up to
// `top`, so that every tick falls on a round number and the labels keep apart on a
// low chart.
double NiceStep(double top)
{
    double power = 1.0;
    while (true) {
        for (double m : {1.0, 2.0, 5.0})
            if (top / (m * power) <= 6.0)
                return m * power;
        power *= 10.0;
    }
}

// Ticks at round numbers from 0 up to a round top at or above `value`; returns the top.
double SetRange(QValueAxis* axis, double value)
{
    const double step = NiceStep(value);
    const double top = std::max(step, std::ceil(value / step) * step);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0.0);
    axis->setTickInterval(step);
    axis->setRange(0.0, top);
    return top;
}

// "竜王戦第7局　先手 山田・後手 川口　2026/12/15", the parts there are.
QString HeadingLine(const GameHeading& h)
{
    QStringList parts;
    if (!h.title.empty())
        parts << QString::fromStdString(h.title);
    QStringList players;
    for (int side : {kSente, kGote})
        if (!h.players[side].empty())
            players << QString::fromStdString(SideName(side) + " " + h.players[side]);
    if (!players.isEmpty())
        parts << players.join(QStringLiteral("・"));
    if (!h.date.empty())
        parts << QString::fromStdString(h.date);
    return parts.join(QStringLiteral("　"));
}

QString Titled(const QString& chart, const QString& heading)
{
    return heading.isEmpty() ? chart : chart + QStringLiteral(" ― ") + heading;
}

} // namespace

MoveLogCharts::MoveLogCharts(bool forPaper)
    : colors_(forPaper ? kPrintSideColors : kSideColors)
    , mainColor_(MainTimeColor(forPaper))
    , perMove_(NewChart(QStringLiteral("1手ごとの消費時間"), forPaper))
    , cumulative_(NewChart(QStringLiteral("累計消費時間"), forPaper))
{
    for (int side : {kSente, kGote}) {
        const QString name = QString::fromStdString(SideName(side));
        used_[side] = NewSeries(perMove_, name, colors_[side], true);
        total_[side] = NewSeries(cumulative_, name, colors_[side], false);
    }
    for (int side : {kSente, kGote}) {
        main_[side] = NewSeries(cumulative_, QStringLiteral("持ち時間"), MainTimeColor(forPaper), false);
        QPen pen(MainTimeColor(forPaper));
        pen.setWidthF(1.5);
        pen.setStyle(Qt::DashLine);
        main_[side]->setPen(pen);
    }
    perMoveX_ = NewAxis(perMove_, Qt::AlignBottom, QStringLiteral("手数"));
    perMoveY_ = NewAxis(perMove_, Qt::AlignLeft, QStringLiteral("消費時間(秒)"));
    cumulativeX_ = NewAxis(cumulative_, Qt::AlignBottom, QStringLiteral("手数"));
    cumulativeY_ = NewAxis(cumulative_, Qt::AlignLeft, QStringLiteral("累計(分)"));
    for (QLineSeries* s : used_) {
        s->attachAxis(perMoveX_);
        s->attachAxis(perMoveY_);
    }
    for (const auto& list : {total_, main_}) {
        for (QLineSeries* s : list) {
            s->attachAxis(cumulativeX_);
            s->attachAxis(cumulativeY_);
        }
    }
    perMoveX_->setLabelFormat(QStringLiteral("%d"));
    cumulativeX_->setLabelFormat(QStringLiteral("%d"));
}

void MoveLogCharts::Show(const std::vector<LoggedMove>& moves, std::array<int, 2> mainTime,
                         const GameHeading& heading)
{
    const QString line = HeadingLine(heading);
    perMove_->setTitle(Titled(QStringLiteral("1手ごとの消費時間"), line));
    cumulative_->setTitle(Titled(QStringLiteral("累計消費時間"), line));
    int lastMove = 0;
    int longest = 0;
    int mostUsed = 0;
    for (const LoggedMove& m : moves) {
        lastMove = std::max(lastMove, m.tesu);
        longest = std::max(longest, m.used);
        mostUsed = std::max(mostUsed, m.cumulative);
    }
    // Minutes once a move takes ten of them: seconds in the thousands read badly.
    const bool inMinutes = longest >= 600;
    const double unit = inMinutes ? 60.0 : 1.0;
    std::array<QList<QPointF>, 2> used, total;
    for (std::array<QList<QPointF>, 2>* list : {&used, &total})
        for (auto& l : *list)
            l.reserve(static_cast<qsizetype>(moves.size() / 2 + 1));
    // The time each side has had so far: its main time, and under フィッシャー a step up
    // at each of its moves.
    std::array<QList<QPointF>, 2> allowance;
    std::array<int, 2> allowed = mainTime;
    bool increments = false;
    for (int side : {kSente, kGote})
        allowance[side].append(QPointF(0, allowed[side] / 60.0));
    for (const LoggedMove& m : moves) {
        used[m.side].append(QPointF(m.tesu, m.used / unit));
        total[m.side].append(QPointF(m.tesu, m.cumulative / 60.0));
        if (m.increment > 0) {
            increments = true;
            allowance[m.side].append(QPointF(m.tesu, allowed[m.side] / 60.0));
            allowed[m.side] += m.increment;
            allowance[m.side].append(QPointF(m.tesu, allowed[m.side] / 60.0));
        }
    }
    const double xMax = SetRange(perMoveX_, std::max(lastMove, 10));
    SetRange(cumulativeX_, xMax);
    for (int side : {kSente, kGote}) {
        used_[side]->replace(used[side]);
        // A mark on every move helps a short game; in a long one the marks hide the line.
        used_[side]->setPointsVisible(moves.size() <= 120);
        total_[side]->replace(total[side]);
        allowance[side].append(QPointF(xMax, allowed[side] / 60.0));
        main_[side]->replace(allowance[side]);
    }
    // One main time for both is one line; different main times, or main times that grow
    // move by move, are one each, in the side's colour.
    const bool same = mainTime[kSente] == mainTime[kGote] && !increments;
    main_[kGote]->setVisible(!same);
    for (int side : {kSente, kGote}) {
        QPen pen = main_[side]->pen();
        pen.setColor(same ? mainColor_ : colors_[side]);
        main_[side]->setPen(pen);
        const QString name = same ? QStringLiteral("持ち時間")
                                  : QString::fromStdString(SideName(side)) + QStringLiteral("の持ち時間");
        main_[side]->setName(name);
        for (QLegendMarker* m : cumulative_->legend()->markers(main_[side])) {
            m->setVisible(side == kSente || !same);
        }
    }
    perMoveY_->setTitleText(inMinutes ? QStringLiteral("消費時間(分)") : QStringLiteral("消費時間(秒)"));
    SetRange(perMoveY_, std::max(longest / unit * 1.05, inMinutes ? 1.0 : 10.0));
    const double mainMinutes = std::max(allowed[kSente], allowed[kGote]) / 60.0;
    SetRange(cumulativeY_, std::max({mostUsed / 60.0 * 1.05, mainMinutes * 1.1, 1.0}));
}

void PaintMoveLogCharts(QPainter& painter, const QRectF& target, const std::vector<LoggedMove>& moves,
                        std::array<int, 2> mainTime, const GameHeading& heading, bool forPaper)
{
    const QSize size = kExportPictureSize;
    QGraphicsScene scene;
    MoveLogCharts charts(forPaper);
    scene.addItem(charts.perMove());
    scene.addItem(charts.cumulative());
    const qreal half = size.height() / 2.0;
    charts.perMove()->setGeometry(QRectF(0, 0, size.width(), half));
    charts.cumulative()->setGeometry(QRectF(0, half, size.width(), half));
    charts.Show(moves, mainTime, heading);
    // The charts and their legends lay themselves out on posted layout requests; only
    // those are handled here (no input, no timers), so nothing else runs meanwhile.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QChart* chart : {charts.perMove(), charts.cumulative()}) {
        if (chart->legend()->layout())
            chart->legend()->layout()->activate();
        if (chart->layout())
            chart->layout()->activate();
    }
    scene.setSceneRect(0, 0, size.width(), size.height());
    scene.render(&painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
}
