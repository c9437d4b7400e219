// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bevel_label.h"
#include "ui/figure_measures.h"
#include "ui/window_style.h"

#include <QFontMetrics>
#include <QLabel>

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
