// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/time_display.h"
#include "../support/param_name.h"

#include <gtest/gtest.h>

namespace {

struct DrawCase {
    int nokori;
    int keika;
    bool wholeMinutes;
    bool underLimit;
    const char* figures;
    const char* used;
};

class DrawTimeTextsTest : public testing::TestWithParam<DrawCase> {};

std::string DrawCaseName(const testing::TestParamInfo<DrawCase>& info)
{
    const DrawCase& c = info.param;
    const auto number = [](int v) { return (v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -static_cast<long long>(v) : v); };
    return "Left" + number(c.nokori) + "_Used" + number(c.keika) + (c.wholeMinutes ? "_WholeMinutes" : "");
}

TEST_P(DrawTimeTextsTest, FiguresAndUsedLine)
{
    const DrawCase& c = GetParam();
    GameFields g;
    g.NokoriTime[kGote] = c.nokori;
    g.KeikaTime[kGote] = c.keika;
    g.IsNoNokoriSecond = c.wholeMinutes;
    const PanelTexts t = DrawTimeTexts(g, kGote);
    EXPECT_EQ(t.underLimit, c.underLimit);
    EXPECT_EQ(t.figures, c.figures);
    EXPECT_EQ(t.usedLine, c.used);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, DrawTimeTextsTest,
    testing::Values(
        DrawCase{0, 7, false, true, "007", ""}, DrawCase{0, 45, false, true, "045", ""},
        DrawCase{0, 100, false, true, "100", ""}, DrawCase{0, 1234, false, true, "1234", ""},
        DrawCase{-5, 0, false, true, "000", ""},
        DrawCase{3599, 1, false, false, "00:59:59", "今回消費 00:00:01"},
        DrawCase{36000, 0, false, false, "10:00:00", "今回消費 00:00:00"},
        DrawCase{359999, 0, false, false, "99:59:59", "今回消費 00:00:00"},
        DrawCase{360000, 0, false, false, "100:00:00", "今回消費 00:00:00"},
        DrawCase{3600, 3725, false, false, "01:00:00", "今回消費 01:02:05"},
        DrawCase{3600, 59, true, false, "01:00", "今回消費 00:00"},
        DrawCase{3600, 60, true, false, "01:00", "今回消費 00:01"},
        DrawCase{3600, 187, true, false, "01:00", "今回消費 00:03"},
        // The used time counts on past what the figures show; they stay at 9999:59:59.
        DrawCase{kMaxShownSeconds, kMaxShownSeconds, false, false, "9999:59:59", "今回消費 9999:59:59"},
        DrawCase{3600, kMaxShownSeconds + 1, false, false, "01:00:00", "今回消費 9999:59:59"},
        DrawCase{3600, 2000000000, true, false, "01:00", "今回消費 9999:59"}),
    DrawCaseName);

// A side without main time plays in the limit from its first move: its red panel says so,
// where a side that has used up its main time shows the bare count.
TEST(DrawTimeTexts, NoMainTimeSaysSoUnderTheFigures)
{
    GameFields g;
    g.MaxTime = {0, 3600};
    g.NokoriTime = {0, 0};
    g.LimitTime = {10, 30};
    g.KeikaTime = {4, 4};
    const PanelTexts none = DrawTimeTexts(g, kSente);
    EXPECT_TRUE(none.underLimit);
    EXPECT_EQ(none.figures, "004");
    EXPECT_EQ(none.usedLine, "持ち時間なし 秒読み10秒");
    EXPECT_EQ(DrawTimeTexts(g, kGote).usedLine, "");
    // 考慮時間 keeps its own line of units.
    g.TimeMode = TimeControl::Kouryo;
    EXPECT_EQ(DrawTimeTexts(g, kSente).usedLine, KouryoLine(g, kSente));
}

TEST(InfoPanelText, MainTimeInHoursAndTwoDigitMinutesOrMinutesAlone)
{
    // Under an hour the minutes alone: 「2分」 reads better than 「0時間02分」.
    const std::pair<int, const char*> cases[] = {
        {3600, "1時間00分"}, {5400, "1時間30分"}, {36000, "10時間00分"}, {0, "なし"}, {90, "1分"},
        {120, "2分"}, {3599, "59分"}, {30, "0分"},
        {kMaxShownSeconds, "9999時間59分"}, {kMaxShownSeconds + 60, "9999時間59分"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(MaxTimeText(seconds), text) << seconds;
    EXPECT_EQ(LimitTimeText(30), "30秒以内");
}

TEST(SenGoCaption, NameWithAsciiSpaceOrNothing)
{
    EXPECT_EQ(SenGoCaption(kSente, "山田"), "先手 山田");
    EXPECT_EQ(SenGoCaption(kGote, ""), "後手");
    EXPECT_EQ(SenGoReplayCaption(kSente, ""), "先手　");
    EXPECT_EQ(SenGoReplayCaption(kGote, "川口"), "後手　川口");
}

} // namespace
