// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/text_encoding.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string utf8;
    TextEncoding encoding;
};

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesUtf8AndTheEncoding)
{
    const DecodedText d = DecodeProfileText(GetParam().bytes);
    EXPECT_EQ(d.utf8, GetParam().utf8);
    EXPECT_EQ(d.encoding, GetParam().encoding);
}

using std::string_literals::operator""s;

INSTANTIATE_TEST_SUITE_P(
    Files, DecodeTest,
    testing::Values(
        DecodeCase{"Empty", "", "", TextEncoding::Utf8},
        DecodeCase{"Ascii", "[a]\r\nb=1\r\n", "[a]\r\nb=1\r\n", TextEncoding::Utf8},
        DecodeCase{"Utf8", "Name0=山田", "Name0=山田", TextEncoding::Utf8},
        DecodeCase{"Utf8Bom", "\xEF\xBB\xBFName0=山田", "Name0=山田", TextEncoding::Utf8WithBom},
        DecodeCase{"ShiftJisNames", "\x8E\x52\x93\x63 \x90\xEC\x8C\xFB", "山田 川口", TextEncoding::ShiftJis},
        DecodeCase{"ShiftJisTitle", "\x97\xB3\x89\xA4\x90\xED\x91\xE6\x37\x8B\xC7", "竜王戦第7局", TextEncoding::ShiftJis},
        DecodeCase{"ShiftJisKana", "\x82\xE2\x82\xDC\x82\xBE", "やまだ", TextEncoding::ShiftJis},
        // Code page 932 extensions that plain Shift_JIS lacks, and its own wave dash.
        DecodeCase{"Cp932Extensions", "\x87\x40\xFB\xFC\x81\x60", "①髙～", TextEncoding::ShiftJis},
        DecodeCase{"ShiftJisHalfWidthKana", "\xB6\xC5", "ｶﾅ", TextEncoding::ShiftJis},
        // Shift_JIS that is well-formed UTF-8 too (ϲ, 핎R), or looks like UTF-8 that lost
        // a byte, next to UTF-8 whose every line is three kanji in Shift_JIS.
        DecodeCase{"ShiftJisThatIsUtf8Too", "Yomi1=\xCF\xB2\r\nName1=\xED\x95\x8E\x52\r\n", "Yomi1=ﾏｲ\r\nName1=﨑山\r\n", TextEncoding::ShiftJis},
        DecodeCase{"ShiftJisLikeDamagedUtf8", "Name0=\x88\xC9\x93\xA1", "Name0=伊藤", TextEncoding::ShiftJis},
        DecodeCase{"Utf8ThatIsShiftJisToo", "Name0=伊藤\nName1=乖鉞\n", "Name0=伊藤\nName1=乖鉞\n", TextEncoding::Utf8},
        // Damaged UTF-8 with no other text in the file, that is clean Shift_JIS too.
        DecodeCase{"Utf8LostAByteAlone", "Name0=\xE5\xB1\xE7\x94\xB0", "Name0=\xEF\xBF\xBD\xEF\xBF\xBD田", TextEncoding::Utf8},
        DecodeCase{"Utf8CutAlone", "Value=棋王\xE6\x88", "Value=棋王\xEF\xBF\xBD\xEF\xBF\xBD", TextEncoding::Utf8},
        // A lead byte cut off at the end, and a byte that starts no character.
        DecodeCase{"ShiftJisTruncated", "\x8E\x52\x93", "山\xEF\xBF\xBD", TextEncoding::ShiftJis},
        DecodeCase{"ShiftJisBadByte", "\x8E\x52\xA0\x93\x63\xFF", "山\xEF\xBF\xBD田\xEF\xBF\xBD", TextEncoding::ShiftJis},
        DecodeCase{"Utf8BomWithBadBytes", "\xEF\xBB\xBF" "a\xC0\xAFz\xED\xA0\x80", "a\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", TextEncoding::Utf8WithBom},
        DecodeCase{"NulBecomesReplacement", "a\0b"s, "a\xEF\xBF\xBD" "b", TextEncoding::Utf8},
        DecodeCase{"Utf16Le", "\xFF\xFE" "a\0=\0\x71\x5C"s, "a=山", TextEncoding::Utf16Le},
        DecodeCase{"RepeatedByteOrderMarks", "\xEF\xBB\xBF\xEF\xBB\xBF[a]", "[a]", TextEncoding::Utf8WithBom},
        DecodeCase{"Utf16LeRepeatedMark", "\xFF\xFE\xFF\xFE" "a\0"s, "a", TextEncoding::Utf16Le},
        DecodeCase{"Utf16LeOddLength", "\xFF\xFE" "a\0b"s, "a\xEF\xBF\xBD", TextEncoding::Utf16Le}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// One line on its own: which encoding it is read in, and whether every byte decoded.
struct LineCase {
    const char* name;
    std::string bytes;
    std::string utf8;
    bool clean;
    bool shiftJis;
};

class DecodeLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(DecodeLineTest, ReadsTheLineInItsOwnEncoding)
{
    const DecodedLine d = DecodeProfileLine(GetParam().bytes);
    EXPECT_EQ(d.utf8, GetParam().utf8);
    EXPECT_EQ(d.clean, GetParam().clean);
    EXPECT_EQ(d.shiftJis, GetParam().shiftJis);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DecodeLineTest,
    testing::Values(
        LineCase{"Utf8", "Name0=山田", "Name0=山田", true, false},
        LineCase{"Ascii", "Value=5400", "Value=5400", true, false},
        LineCase{"ShiftJis", "Name0=\x8E\x52\x93\x63", "Name0=山田", true, true},
        LineCase{"ShiftJisComment", "; \x83\x81\x83\x82", "; メモ", true, true},
        // UTF-8 that lost a byte or was cut off in a character stays UTF-8: as Shift_JIS
        // these bytes happen to decode, into nonsense.
        LineCase{"Utf8WithStrayByte", "Name0=山田\xFF", "Name0=山田\xEF\xBF\xBD", false, false},
        LineCase{"Utf8CutInACharacter", "Value=名人\xE6\x88", "Value=名人\xEF\xBF\xBD\xEF\xBF\xBD", false, false},
        LineCase{"ShiftJisWithBadByte", "\x8E\x52\xA0", "山\xEF\xBF\xBD", false, true},
        LineCase{"Nul", std::string("a\0b", 3), "a\xEF\xBF\xBD" "b", false, false}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// How a file's lines are read, from what each of them tells.
struct ReadingCase {
    const char* name;
    std::string bytes;
    LineReading reading;
};

class ChooseLineReadingTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(ChooseLineReadingTest, FollowsTheEvidenceOfAllLines)
{
    EXPECT_EQ(ChooseLineReading(GetParam().bytes), GetParam().reading);
}

// 山田 and 川口 in UTF-8 are Shift_JIS too (螻ｱ逕ｰ, 蟾晏哨); やまだ in UTF-8 is not.
// ﾏｲ in Shift_JIS is UTF-8 too (ϲ); 伊藤 in Shift_JIS holds as much well-formed UTF-8 as
// broken bytes, やまだ in Shift_JIS less.
INSTANTIATE_TEST_SUITE_P(
    Files, ChooseLineReadingTest,
    testing::Values(
        ReadingCase{"Ascii", "[Teban]\nValue=0\n", LineReading::EachLine},
        ReadingCase{"MarkedShiftJis", "\xEF\xBB\xBFName0=\x8E\x52\x93\x63", LineReading::MarkedUtf8},
        ReadingCase{"Utf8Alone", "Name0=やまだ\nName1=山田", LineReading::EachLine},
        ReadingCase{"Utf8WithAStrayByteThatIsNoShiftJis", "Name0=山田\xFF\nName1=川口", LineReading::EachLine},
        ReadingCase{"ShiftJisAlone", "Name0=\x82\xE2\x82\xDC\x82\xBE\nName1=\xCF\xB2", LineReading::ShiftJis},
        ReadingCase{"ShiftJisLikeDamagedUtf8", "Name0=\x88\xC9\x93\xA1\nName1=\xCF\xB2", LineReading::ShiftJis},
        ReadingCase{"BothEncodings", "Name0=やまだ\nName1=\x82\xE2\x82\xDC\x82\xBE", LineReading::EachLine},
        // A line that reads as Japanese in UTF-8 and as mojibake in Shift_JIS weighs as
        // much as a line that is UTF-8 alone.
        ReadingCase{"FarMoreLikelyUtf8", "Name0=山田\n; \x83\x81\x83\x82", LineReading::EachLine},
        ReadingCase{"EveryLineBothWaysUtf8", "Name0=山田\nName1=川口", LineReading::EachLine},
        ReadingCase{"EveryLineBothWaysShiftJis", "Name0=\xCF\xB2\nName1=\xED\x95\x8E\x52", LineReading::ShiftJis}),
    [](const testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

// One line in another encoding or with a broken byte spoils no other line.
TEST(DecodeFile, ABadLineLeavesTheOtherLinesAsTheyAre)
{
    const DecodedText strayByte = DecodeProfileText("[Taikyokusha]\r\nName0=山田\r\nName1=川口\xFF\r\n[TaikyokuName]\r\nValue=名人戦\r\n");
    EXPECT_EQ(strayByte.utf8, "[Taikyokusha]\r\nName0=山田\r\nName1=川口\xEF\xBF\xBD\r\n[TaikyokuName]\r\nValue=名人戦\r\n");
    EXPECT_FALSE(strayByte.clean);
    EXPECT_EQ(strayByte.encoding, TextEncoding::Utf8);

    const DecodedText comment = DecodeProfileText("Name0=山田\n; \x83\x81\x83\x82\nValue=名人戦");
    EXPECT_EQ(comment.utf8, "Name0=山田\n; メモ\nValue=名人戦");
    EXPECT_TRUE(comment.clean);

    const DecodedText cut = DecodeProfileText("Name0=山田\nValue=名人\xE6\x88");
    EXPECT_EQ(cut.utf8, "Name0=山田\nValue=名人\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, ValidityFollowsTheStandard)
{
    EXPECT_TRUE(IsValidUtf8("山田 \xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));         // overlong NUL
    EXPECT_FALSE(IsValidUtf8("\xE0\x80\xAF"));     // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80")); // above U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xE5\xB1"));         // cut off
}

TEST(Utf8, TruncationCutsOnCharacterBoundaries)
{
    EXPECT_EQ(TruncateUtf8("山田太郎", 2), "山田");
    EXPECT_EQ(TruncateUtf8("ab", 5), "ab");
    EXPECT_EQ(TruncateUtf8("a\xF0\x9F\x98\x80" "b", 2), "a\xF0\x9F\x98\x80");
    EXPECT_EQ(TruncateUtf8("", 3), "");
}

} // namespace
