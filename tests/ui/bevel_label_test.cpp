#include "ui/bevel_label.h"

#include <QImage>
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

} // namespace
