// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bevel_label.h"
#include "ui/figure_measures.h"
#include "ui/window_style.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

QFont FontOf(const char* family, int pixels, bool bold, int stretch)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStretch(stretch);
    return f;
}

// The clock's figures and used-time line in the clock's fonts, fitted narrower, and in a font
// whose digits differ in width and kern (Noto Serif CJK), one after another in one label as a
// running clock sets them: each measures as a label measuring it afresh.
TEST(FigureMeasures, EveryTextMeasuresAsItsOwnMeasureWouldGiveIt)
{
    const std::vector<QFont> fonts = {
        FontOf("Noto Sans CJK JP", 72, true, 100), FontOf("Noto Sans CJK JP", 72, true, 87),
        FontOf("Noto Sans CJK JP", 27, false, 100), FontOf("Noto Serif CJK JP", 72, true, 100),
        FontOf("Noto Serif CJK JP", 27, false, 93), FontOf("DejaVu Sans", 40, true, 100),
    };
    const std::vector<QString> texts = {
        "00:00:00", "01:11:11", "19:59:58", "9999:59:59", "030", "1:00", "00", "11", "今回消費 00:00:00",
        "今回消費 71:40:11", "今回消費 9999:59:59", "T1:10", "1T:1", "",
    };
    for (const QFont& font : fonts) {
        // Inside a window, as in the clock: a window of its own is kept within the screen.
        QWidget panel;
        panel.resize(2000, 300);
        TBevelLabel figures(&panel);
        TFigureLabel used(&panel);
        figures.setFont(font);
        used.setFont(font);
        for (const QString& text : texts) {
            figures.SetCaption(text);
            used.setText(text);
            QLabel fresh(&panel);
            fresh.setFont(font);
            fresh.setMargin(0);
            fresh.setIndent(0);
            fresh.setTextFormat(Qt::PlainText);
            fresh.setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // A label that held a text measures an empty one otherwise than one never given any.
            fresh.setText("0");
            fresh.setText(text);
            const QString where = font.family() + QString(" %1 px, stretch %2: \"").arg(font.pixelSize()).arg(font.stretch()) +
                                  text + "\"";
            EXPECT_EQ(figures.size(), fresh.sizeHint()) << qPrintable(where);
            QLabel plain(&panel);
            plain.setFont(font);
            plain.setText("0");
            plain.setText(text);
            EXPECT_EQ(used.sizeHint(), plain.sizeHint()) << qPrintable(where);
            EXPECT_EQ(FigureAdvance(font, text), QFontMetrics(font).horizontalAdvance(text)) << qPrintable(where);
        }
    }
}

// A running clock's texts differ only in their digits: measured once for all of them, and
// again for another layout of figures or another font.
TEST(FigureMeasures, ATextIsMeasuredOnlyWhenNoneLikeItWasBefore)
{
    QLabel label;
    label.setFont(FontOf("Noto Sans CJK JP", 72, true, 100));
    FigureSizes sizes;
    int measured = 0;
    const auto measure = [&] {
        ++measured;
        return label.QLabel::sizeHint();
    };
    for (const char* text : {"00:59:59", "00:59:58", "12:34:50", "98:76:54"}) {
        label.setText(text);
        sizes.Of(label, measure);
    }
    EXPECT_EQ(measured, 1) << "texts that differ in their digits only";
    label.setText("9:59");
    sizes.Of(label, measure);
    EXPECT_EQ(measured, 2) << "another layout of figures";
    label.setFont(FontOf("Noto Sans CJK JP", 72, true, 90));
    label.setText("98:76:54");
    EXPECT_EQ(sizes.Of(label, measure), label.QLabel::sizeHint());
    EXPECT_EQ(measured, 3) << "another font";
    label.setMargin(4);
    EXPECT_EQ(sizes.Of(label, measure), label.QLabel::sizeHint());
    EXPECT_EQ(measured, 4) << "another margin";
}

// Where a digit's width depends on which digit it is, or on its neighbour, no two texts share
// a measure.
TEST(FigureMeasures, DigitsOfDifferentWidthsAreMeasuredEachTime)
{
    const QFont serif = FontOf("Noto Serif CJK JP", 72, true, 100);
    ASSERT_NE(QFontMetricsF(serif).horizontalAdvance("1"), QFontMetricsF(serif).horizontalAdvance("0"))
        << "the test needs a font whose digits differ in width";
    EXPECT_TRUE(FigurePattern(serif, "12:34").isEmpty());
    EXPECT_TRUE(FigurePattern(serif, "1234").isEmpty());
    const QFont sans = FontOf("Noto Sans CJK JP", 72, true, 100);
    EXPECT_EQ(FigurePattern(sans, "12:34"), FigurePattern(sans, "56:78"));
    EXPECT_NE(FigurePattern(sans, "12:34"), FigurePattern(sans, "1:234"));
}

} // namespace

namespace {

// The region of each paint event a widget gets.
class PaintRegions : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted |= static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// A window with a picture behind the clock's figures and its used-time line, as a panel.
struct Panel {
    QWidget window;
    QLabel* picture = new QLabel(&window);
    TBevelLabel* figures = new TBevelLabel(&window);
    QLabel* used = new QLabel(&window);
    Panel()
    {
        window.resize(420, 300);
        QPixmap sky(420, 300);
        QPainter painter(&sky);
        QLinearGradient gradient(0, 0, 420, 300);
        gradient.setColorAt(0, QColor(40, 80, 200));
        gradient.setColorAt(1, QColor(200, 220, 255));
        painter.fillRect(sky.rect(), gradient);
        painter.end();
        picture->setPixmap(sky);
        picture->setGeometry(0, 0, 420, 300);
        figures->setFont(FontOf("Noto Sans CJK JP", 72, true, 100));
        figures->SetBevelWidth(5);
        figures->move(16, 70);
        used->setFont(FontOf("Noto Sans CJK JP", 27, false, 100));
        used->setMargin(0);
        used->setIndent(0);
        used->move(115, 230);
        window.show();
    }
    void Show(const QString& time)
    {
        figures->SetCaption(time);
        SetFiguresText(used, "今回消費 " + time);
        QCoreApplication::processEvents();
    }
    // What the screen holds against the window painted anew.
    bool ScreenIsAFullRepaint()
    {
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage full = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return shown == full;
    }
};

// A second of a running clock repaints the letters that changed, not the labels and the panel
// beneath them, and the screen then holds what painting the whole window anew gives.
TEST(FigureRepaints, ASecondRepaintsOnlyTheLettersThatChanged)
{
    Panel panel;
    panel.Show("00:00:00");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window));
    PaintRegions figures, used;
    panel.figures->installEventFilter(&figures);
    panel.used->installEventFilter(&used);
    QString before = "00:00:00";
    for (const char* time : {"00:00:01", "00:00:10", "00:01:00", "00:59:59", "01:00:00", "01:00:01"}) {
        // From the first letter that changed to the last.
        const QString now = time;
        qsizetype first = 0, last = now.size() - 1;
        while (now[first] == before[first])
            ++first;
        while (now[last] == before[last])
            --last;
        const int letters = static_cast<int>(last - first + 1);
        before = now;
        figures.painted = {};
        used.painted = {};
        panel.Show(time);
        // Each letter of the figures is about 42 px wide, the used line's 15 px; a letter's
        // ink and its bevel reach a little beyond.
        const int figureWidth = figures.painted.boundingRect().width();
        const int usedWidth = used.painted.boundingRect().width();
        EXPECT_GT(figureWidth, 0) << time;
        EXPECT_LE(figureWidth, 42 * letters + 30) << time << ": the figures repainted " << figureWidth << " px of "
                                                 << panel.figures->width();
        EXPECT_GT(usedWidth, 0) << time;
        EXPECT_LE(usedWidth, 15 * letters + 30) << time << ": the used line repainted " << usedWidth << " px of "
                                               << panel.used->width();
        EXPECT_TRUE(panel.ScreenIsAFullRepaint()) << time;
        EXPECT_EQ(panel.used->text(), QString("今回消費 ") + time);
        EXPECT_EQ(panel.figures->text(), QString(time));
    }
}

// A text of another length, or another layout of figures, repaints the whole label.
TEST(FigureRepaints, ANewLayoutOfFiguresRepaintsTheWholeLabel)
{
    Panel panel;
    panel.Show("59:59");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window));
    for (const char* time : {"1:00:00", "9:59", "99:59:59", "030"}) {
        panel.Show(time);
        EXPECT_TRUE(panel.ScreenIsAFullRepaint()) << time;
        EXPECT_EQ(panel.figures->size(), panel.figures->QLabel::sizeHint()) << time;
        EXPECT_EQ(panel.used->size(), panel.used->sizeHint()) << time;
    }
}

} // namespace
