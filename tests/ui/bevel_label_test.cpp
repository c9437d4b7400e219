// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bevel_label.h"
#include "ui/window_style.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(BevelLayers, ShadowIsWidthDeepOnTheNamedSide)
{
    using L = BevelLayer;
    EXPECT_EQ(BevelLayers(TBevelType::btRightBottom, 3),
              (std::vector<L>{{-1, -1, false}, {1, 1, true}, {2, 2, true}, {3, 3, true}}));
    EXPECT_EQ(BevelLayers(TBevelType::btLeftTop, 2), (std::vector<L>{{-2, -2, true}, {-1, -1, true}, {1, 1, false}}));
    EXPECT_EQ(BevelLayers(TBevelType::btRightTop, 2), (std::vector<L>{{2, -2, true}, {1, -1, true}, {-1, 1, false}}));
    EXPECT_EQ(BevelLayers(TBevelType::btLeftBottom, 2), (std::vector<L>{{1, -1, false}, {-1, 1, true}, {-2, 2, true}}));
    EXPECT_TRUE(BevelLayers(TBevelType::btNone, 5).empty());
}

TEST(BevelText, OnlyTheFirstAmpersandGoes)
{
    EXPECT_EQ(BevelText("A&B"), "AB");
    EXPECT_EQ(BevelText("A&&B"), "A&B");
    EXPECT_EQ(BevelText("AB"), "AB");
}

TEST(BevelColors, BlendingAveragesEachChannel)
{
    EXPECT_EQ(BlendColor(QColor(255, 0, 0), QColor(255, 255, 255)), QColor(255, 127, 127));
    EXPECT_EQ(BlendColor(QColor(255, 0, 0), QColor(0, 0, 0)), QColor(127, 0, 0));
}

TEST(BevelLabel, SettersRepaintOnlyOnChange)
{
    TBevelLabel label;
    const int start = label.RepaintRequests();
    label.SetBevelWidth(2);
    label.SetColorBrend(true);
    label.SetBevelType(TBevelType::btRightBottom);
    label.SetHighLightColor(Qt::white);
    label.SetShadowColor(Qt::black);
    EXPECT_EQ(label.RepaintRequests(), start) << "defaults given again change nothing";
    label.SetBevelWidth(0);
    EXPECT_EQ(label.BevelWidth(), 1u) << "a width of 0 is stored as 1";
    label.SetShadowColor(Qt::gray);
    label.SetBevelType(TBevelType::btNone);
    EXPECT_EQ(label.RepaintRequests(), start + 3);
}

// The clock figures' look: white highlight up-left, grey shadow down-right, text on top.
TEST(BevelLabel, PaintsHighlightShadowAndText)
{
    TBevelLabel label;
    QFont f = label.font();
    f.setPixelSize(40);
    label.setFont(f);
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, QColor(192, 192, 192));
    label.setPalette(p);
    label.SetShadowColor(QColor(128, 128, 128));
    label.SetBevelWidth(5);
    label.SetColorBrend(false);
    label.SetCaption("8");
    const QImage img = label.grab().toImage();
    bool white = false, grey = false, silver = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            white |= c == QColor(255, 255, 255);
            grey |= c == QColor(128, 128, 128);
            silver |= c == QColor(192, 192, 192);
        }
    EXPECT_TRUE(white);
    EXPECT_TRUE(grey);
    EXPECT_TRUE(silver);

    label.setEnabled(false);
    const QImage disabled = label.grab().toImage();
    bool anyGrey = false;
    for (int y = 0; y < disabled.height(); ++y)
        for (int x = 0; x < disabled.width(); ++x)
            anyGrey |= disabled.pixelColor(x, y) == QColor(128, 128, 128);
    EXPECT_FALSE(anyGrey) << "a disabled label has no bevel";
}

// The label draws each caption's layers from copies of its text made once; what it shows
// must be exactly the text drawn layer by layer, for every caption and colour it is given.
QImage DrawnLayerByLayer(TBevelLabel& label)
{
    QImage image = label.grab().toImage();
    image.fill(label.palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setFont(label.font());
    const int baseline = QFontMetrics(label.font()).ascent();
    const QColor c = label.palette().color(QPalette::WindowText);
    const QColor h = label.ColorBrend() ? BlendColor(c, label.HighLightColor()) : label.HighLightColor();
    const QColor s = label.ColorBrend() ? BlendColor(c, label.ShadowColor()) : label.ShadowColor();
    for (const BevelLayer& layer : BevelLayers(label.BevelType(), label.BevelWidth())) {
        painter.setPen(layer.shadow ? s : h);
        painter.drawText(QPoint(layer.dx, baseline + layer.dy), BevelText(label.text()));
    }
    painter.setPen(c);
    painter.drawText(QPoint(0, baseline), BevelText(label.text()));
    return image;
}

int LargestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            most = std::max({most, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                             std::abs(p.blue() - q.blue())});
        }
    return most;
}

TEST(BevelLabel, EachCaptionAndColourLooksAsItsLayersDrawnOneByOne)
{
    TBevelLabel label;
    label.setFont(KurenaiFont(72, true));
    SetTextColor(&label, QColor(192, 192, 192));
    label.SetShadowColor(QColor(128, 128, 128));
    label.SetBevelWidth(5);
    label.SetColorBrend(false);
    struct Step {
        const char* caption;
        QColor text;
        TBevelType type;
    };
    const Step steps[] = {
        {"00:00:00", QColor(192, 192, 192), TBevelType::btRightBottom},
        {"00:00:01", QColor(192, 192, 192), TBevelType::btRightBottom}, // one digit changes
        {"00:00:01", QColor(255, 0, 0), TBevelType::btRightBottom},     // only the colour changes
        {"9:59:59", QColor(255, 0, 0), TBevelType::btLeftTop},          // shorter, other bevel
        {"030", QColor(255, 255, 0), TBevelType::btLeftTop},
    };
    for (const Step& step : steps) {
        label.SetCaption(QString::fromLatin1(step.caption));
        SetTextColor(&label, step.text);
        label.SetBevelType(step.type);
        EXPECT_LE(LargestDifference(label.grab().toImage(), DrawnLayerByLayer(label)), 2) << step.caption;
    }
}

} // namespace
