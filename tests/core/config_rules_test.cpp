// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/config_rules.h"
#include "clock/piece_toss.h"

#include <gtest/gtest.h>

namespace {

// --- what the dialog shows for the settings it opens with ---

struct MaxTimeCase {
    int seconds;
    int row;
    const char* hours;
    const char* minutes;
};

TEST(ConfigRules, MaxTimeRowAndEdits)
{
    const MaxTimeCase cases[] = {
        {0, 0, "", ""},        {600, 1, "", ""},         {3000, 5, "", ""},     {3600, 6, "", ""},
        {25200, 12, "", ""},   {28800, 13, "08", "00"},  {5400, 13, "01", "30"}, {900, 13, "00", "15"},
        {36000, 13, "10", "00"}, {3630, 13, "01", "00"}, {59, 13, "00", "00"},
    };
    for (const MaxTimeCase& c : cases) {
        const MaxTimeChoice choice = MaxTimeChoiceFor(c.seconds);
        EXPECT_EQ(choice.row, c.row) << c.seconds;
        EXPECT_EQ(choice.hours, c.hours) << c.seconds;
        EXPECT_EQ(choice.minutes, c.minutes) << c.seconds;
    }
}

TEST(ConfigRules, LimitRowAndEdit)
{
    const struct {
        int seconds;
        int row;
        const char* text;
    } cases[] = {{30, 0, ""}, {60, 3, ""}, {70, 4, "70"}, {20, 4, "20"}, {35, 0, ""}, {10, 4, "10"}, {120, 4, "120"}};
    for (const auto& c : cases) {
        const LimitChoice choice = LimitChoiceFor(c.seconds);
        EXPECT_EQ(choice.row, c.row) << c.seconds;
        EXPECT_EQ(choice.seconds, c.text) << c.seconds;
    }
}

TEST(ConfigRules, TimetableTextsAndEntries)
{
    EXPECT_EQ(TimetableTexts(kUnsetTime).hour, "");
    EXPECT_EQ(TimetableTexts(kUnsetTime).minute, "");
    EXPECT_EQ(TimetableTexts(TimeOfDay(9, 5)).hour, "9");
    EXPECT_EQ(TimetableTexts(TimeOfDay(9, 5)).minute, "05");
    EXPECT_EQ(TimetableTexts(TimeOfDay(23, 59)).hour, "23");

    const struct {
        const char* hour;
        const char* minute;
        double value;
        bool invalid;
    } cases[] = {
        {"", "00", kUnsetTime, false}, {"12", "", kUnsetTime, false}, {"23", "59", TimeOfDay(23, 59), false},
        {"0", "0", 0.0, false},        {"24", "00", kUnsetTime, true}, {"12", "60", kUnsetTime, true},
        {"125", "00", kUnsetTime, true}, {"1x", "00", kUnsetTime, true},
    };
    for (const auto& c : cases) {
        const TimetableEntry e = ReadTimetableEntry(c.hour, c.minute);
        EXPECT_DOUBLE_EQ(e.value, c.value) << c.hour << ":" << c.minute;
        EXPECT_EQ(e.invalid, c.invalid) << c.hour << ":" << c.minute;
    }
    EXPECT_EQ(StopTimeMessage(1), "対局中断時刻2の設定が不正です。");
    EXPECT_EQ(RestartTimeMessage(0), "対局再開時刻1の設定が不正です。");
}

TEST(ConfigRules, WholeNumbers)
{
    EXPECT_EQ(WholeNumber("12"), 12);
    EXPECT_EQ(WholeNumber(" 7"), 7);
    EXPECT_EQ(WholeNumber("-3"), -3);
    EXPECT_EQ(WholeNumber("2147483647"), 2147483647);
    EXPECT_EQ(WholeNumber("2147483648"), std::nullopt);
    EXPECT_EQ(WholeNumber("99999999999999999999999"), std::nullopt);
    EXPECT_EQ(WholeNumber(""), std::nullopt);
    EXPECT_EQ(WholeNumber("1 "), std::nullopt);
    EXPECT_EQ(WholeNumber("abc"), std::nullopt);
    EXPECT_EQ(WholeNumberOr0(""), 0);
    EXPECT_EQ(WholeNumberOr0("3x"), 0);
}

// --- applying the times ---

struct ApplyCase {
    const char* what;
    TimeSettingsInput input;
    bool accepted;
    int maxTime;
    int limitTime;
    TimeField field;
    const char* message;
};

TEST(ConfigRules, TimeSettingsChecks)
{
    const int other = kMaxTimeOtherRow;
    const ApplyCase cases[] = {
        {"rows", {3, "", "", true, 2, ""}, true, 1800, 50, {}, ""},
        {"seven hours", {12, "", "", false, 0, ""}, true, 25200, 30, {}, ""},
        {"empty edits are 0", {other, "", "", false, 0, ""}, true, 0, 30, {}, ""},
        {"2 h 60 min", {other, "2", "60", false, 0, ""}, true, 10800, 30, {}, ""},
        {"1 h 30 min", {other, "01", "30", false, 0, ""}, true, 5400, 30, {}, ""},
        {"minutes 0 pass", {other, "3", "0", false, 0, ""}, true, 10800, 30, {}, ""},
        {"letters in hours", {other, "ab", "0", false, 0, ""}, false, 0, 0, TimeField::MaxTimeHours, kHoursMessage},
        {"too long hours", {other, "99999999999", "0", false, 0, ""}, false, 0, 0, TimeField::MaxTimeHours,
         kHoursMessage},
        {"hours past what files keep", {other, "10000", "0", false, 0, ""}, false, 0, 0, TimeField::MaxTimeHours,
         kHoursMessage},
        {"hours that would wrap", {other, "596524", "0", false, 0, ""}, false, 0, 0, TimeField::MaxTimeHours,
         kHoursMessage},
        {"9999 h 60 min", {other, "9999", "60", false, 0, ""}, false, 0, 0, TimeField::MaxTimeHours, kHoursMessage},
        {"9999 h 59 min", {other, "9999", "59", false, 0, ""}, true, 9999 * 3600 + 59 * 60, 30, {}, ""},
        {"minutes 61", {other, "1", "61", false, 0, ""}, false, 0, 0, TimeField::MaxTimeMinutes, kMinutesMessage},
        {"hours before minutes", {other, "x", "99", false, 0, ""}, false, 0, 0, TimeField::MaxTimeHours,
         kHoursMessage},
        {"limit 5", {6, "", "", false, 4, "5"}, false, 0, 0, TimeField::LimitSeconds, kLimitMessage},
        {"limit 25", {6, "", "", false, 4, "25"}, false, 0, 0, TimeField::LimitSeconds, kLimitMessage},
        {"limit empty", {6, "", "", false, 4, ""}, false, 0, 0, TimeField::LimitSeconds, kLimitMessage},
        {"limit 10", {6, "", "", false, 4, "10"}, true, 3600, 10, {}, ""},
        {"limit 120", {6, "", "", false, 4, "120"}, true, 3600, 120, {}, ""},
        {"limit past what files keep", {6, "", "", false, 4, "2000000000"}, false, 0, 0, TimeField::LimitSeconds,
         kLimitMessage},
    };
    for (const ApplyCase& c : cases) {
        const TimeCheck r = CheckTimeSettings(c.input);
        ASSERT_EQ(r.settings.has_value(), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(r.settings->maxTime, c.maxTime) << c.what;
            EXPECT_EQ(r.settings->limitTime, c.limitTime) << c.what;
            EXPECT_EQ(r.settings->wholeMinutes, c.input.wholeMinutes) << c.what;
        } else {
            EXPECT_EQ(r.field, c.field) << c.what;
            EXPECT_EQ(r.message, c.message) << c.what;
        }
    }
}

TEST(ConfigRules, AcceptedMainTimeIsKeptByTheFiles)
{
    const TimeCheck r = CheckTimeSettings({kMaxTimeOtherRow, "9999", "59", false, 0, ""});
    ASSERT_TRUE(r.settings);
    EXPECT_LE(r.settings->maxTime, kMaxSettingSeconds);
}

// --- applying the players ---

TEST(ConfigRules, Players)
{
    const Players typed = ApplyPlayers({true, {"羽生", ""}, {"はぶ", "なし"}, false});
    EXPECT_EQ(typed.names[kSente], "羽生");
    EXPECT_EQ(typed.readings[kSente], "はぶ");
    EXPECT_EQ(typed.names[kGote], "");
    EXPECT_EQ(typed.readings[kGote], "") << "an empty name keeps no reading";
    EXPECT_FALSE(typed.addSan);

    const Players nameOnly = ApplyPlayers({true, {"山田", "川口"}, {"", "かわぐち"}, true});
    EXPECT_EQ(nameOnly.readings[kSente], "");
    EXPECT_EQ(nameOnly.readings[kGote], "かわぐち");
    EXPECT_TRUE(nameOnly.addSan);

    const Players none = ApplyPlayers({false, {"山田", "川口"}, {"やまだ", "かわぐち"}, true});
    EXPECT_EQ(none.names, (std::array<std::string, 2>{}));
    EXPECT_EQ(none.readings, (std::array<std::string, 2>{}));
    EXPECT_FALSE(none.addSan);
}

// --- the piece toss ---

TEST(PieceToss, OutcomeByPawnsFaceUp)
{
    const struct {
        Pawns pawns;
        bool firstStays;
    } cases[] = {
        {{true, true, true, true, true}, true},
        {{true, false, true, false, true}, true},
        {{false, true, false, false, true}, false},
        {{false, false, false, false, false}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstPlayerStays(c.pawns), c.firstStays) << FaceUpCount(c.pawns);
    EXPECT_EQ(TossMessage("山田", true), "振り駒の結果、山田さんの先手となりました。");
    EXPECT_EQ(TossMessage("川口", false), "振り駒の結果、川口の先手となりました。");
}

TEST(PieceToss, EachPawnIsAFairIndependentDraw)
{
    // Over many tosses every pawn lands face up about half the time, on its own: the
    // pawns are not copies of one draw, and all 32 patterns occur about equally often.
    constexpr int kTosses = 32000;
    std::array<int, 5> faceUp{};
    std::array<int, 32> patterns{};
    for (int t = 0; t < kTosses; ++t) {
        const Pawns p = ThrowPawns(static_cast<std::uint64_t>(t) * 7919u + 1u);
        int pattern = 0;
        for (int i = 0; i < 5; ++i) {
            faceUp[i] += p[i];
            pattern |= p[i] << i;
        }
        ++patterns[pattern];
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(faceUp[i], kTosses / 2, kTosses / 50) << "pawn " << i;
    for (int n : patterns)
        EXPECT_NEAR(n, kTosses / 32, kTosses / 32 / 5);
}

TEST(PieceToss, SeedsDifferBetweenTosses)
{
    EXPECT_NE(FreshTossSeed(), FreshTossSeed());
}

} // namespace

namespace {

struct ModeCase {
    const char* what;
    int modeRow;
    const char* count;
    const char* unit;
    const char* increment;
    bool goteOwn;
    const char* goteHours;
    const char* goteMinutes;
    int maxTimeRow; // 0 is "なし"
    bool accepted;
    TimeField field;
    const char* message;
};

TEST(TimeControlApply, EachModeChecksExactlyTheFieldsItUses)
{
    const ModeCase cases[] = {
        {"秒読み ignores bad unit fields", 0, "0", "1", "0", false, "", "", 6, true, {}, ""},
        {"切れ負け", 1, "", "", "", false, "", "", 6, true, {}, ""},
        {"切れ負け without main time", 1, "", "", "", false, "", "", 0, false, TimeField::MaxTimeList,
         kNoMainTimeMessage},
        {"考慮時間 NHK style", 2, "10", "60", "", false, "", "", 0, true, {}, ""},
        {"考慮時間 no units", 2, "0", "60", "", false, "", "", 6, false, TimeField::KouryoCount, kKouryoCountMessage},
        {"考慮時間 100 units", 2, "100", "60", "", false, "", "", 6, false, TimeField::KouryoCount, kKouryoCountMessage},
        {"考慮時間 unit 20 s", 2, "5", "20", "", false, "", "", 6, false, TimeField::KouryoSeconds,
         kKouryoSecondsMessage},
        {"考慮時間 unit 601 s", 2, "5", "601", "", false, "", "", 6, false, TimeField::KouryoSeconds,
         kKouryoSecondsMessage},
        {"フィッシャー", 3, "", "", "600", false, "", "", 6, true, {}, ""},
        {"フィッシャー no increment", 3, "", "", "0", false, "", "", 6, false, TimeField::IncrementSeconds,
         kIncrementMessage},
        {"フィッシャー empty increment", 3, "", "", "", false, "", "", 6, false, TimeField::IncrementSeconds,
         kIncrementMessage},
        {"gote 30 min", 0, "", "", "", true, "0", "30", 6, true, {}, ""},
        {"gote minutes 61", 0, "", "", "", true, "0", "61", 6, false, TimeField::GoteMinutes, kGoteMinutesMessage},
        {"gote hours bad", 0, "", "", "", true, "x", "0", 6, false, TimeField::GoteHours, kGoteHoursMessage},
        {"gote nothing under 切れ負け", 1, "", "", "", true, "0", "0", 6, false, TimeField::GoteHours,
         kNoMainTimeMessage},
    };
    for (const ModeCase& c : cases) {
        TimeSettingsInput in(c.maxTimeRow, "", "", true, 0, "");
        in.modeRow = c.modeRow;
        in.kouryoCount = c.count;
        in.kouryoSeconds = c.unit;
        in.incrementSeconds = c.increment;
        in.goteOwnMainTime = c.goteOwn;
        in.goteHours = c.goteHours;
        in.goteMinutes = c.goteMinutes;
        const TimeCheck r = CheckTimeSettings(in);
        ASSERT_EQ(r.settings.has_value(), c.accepted) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(r.field, c.field) << c.what;
            EXPECT_EQ(r.message, c.message) << c.what;
            continue;
        }
        EXPECT_EQ(static_cast<int>(r.settings->mode), c.modeRow) << c.what;
        EXPECT_EQ(r.settings->wholeMinutes, c.modeRow == 0 || c.modeRow == 2) << c.what << ": only with a limit";
    }
}

TEST(TimeControlApply, OnlyARealChangeOfTheTimesResetsTheGame)
{
    GameFields g;
    TimeSettingsInput same(6, "", "", false, 0, "");
    EXPECT_FALSE(TimeSettingsDiffer(*CheckTimeSettings(same).settings, g));
    TimeSettingsInput otherUnits = same;
    otherUnits.kouryoCount = "5";
    EXPECT_FALSE(TimeSettingsDiffer(*CheckTimeSettings(otherUnits).settings, g)) << "units of a mode not played";
    otherUnits.modeRow = 2;
    EXPECT_TRUE(TimeSettingsDiffer(*CheckTimeSettings(otherUnits).settings, g));
    TimeSettingsInput gote = same;
    gote.goteOwnMainTime = true;
    gote.goteHours = "0";
    gote.goteMinutes = "30";
    EXPECT_TRUE(TimeSettingsDiffer(*CheckTimeSettings(gote).settings, g));
}

} // namespace
