// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/announcements.h"

#include <gtest/gtest.h>

namespace {

struct CallCase {
    int side;
    const char* yomi;
    bool addSan;
    const char* playerCall;
    const char* winnerCall;
};

TEST(NamePhrases, PlayerAndWinnerCalls)
{
    const CallCase cases[] = {
        {kSente, "やまだ", true, "せんて、やまださん、", "せんて/やまださん"},
        {kSente, "やまだ", false, "せんて、やまだ、", "せんて/やまだ"},
        {kSente, "", true, "せんて、", "せんて/さん"},
        {kGote, "", true, "ご'て、", "ご'て/さん"},
        {kGote, "", false, "ご'て、", "ご'て/"},
        {kGote, "かわぐち", false, "ご'て、かわぐち、", "ご'て/かわぐち"},
        // A reading typed with its own comma gets no second one.
        {kSente, "やまだ、", false, "せんて、やまだ、", "せんて/やまだ、"},
    };
    for (const CallCase& c : cases) {
        GameFields g;
        g.TaiKyokushaYomi[c.side] = c.yomi;
        g.IsAddSan = c.addSan;
        EXPECT_EQ(PlayerCall(g, c.side), c.playerCall) << c.yomi;
        EXPECT_EQ(WinnerCall(g, c.side), c.winnerCall) << c.yomi;
    }
}

TEST(SpokenTexts, NumbersGoInsideTags)
{
    EXPECT_EQ(HoursMinutesText("せんて、やまださん、", 1, 30),
              "せんて、やまださん、のこり<NUMK VAL=1 COUNTER=じかん><NUMK VAL=30 COUNTER=ふん>です。");
    EXPECT_EQ(HoursText("C", 4), "Cのこりよじかんです。");
    EXPECT_EQ(HoursMinutesText("C", 4, 15), "Cのこりよじかん<NUMK VAL=15 COUNTER=ふん>です。");
    EXPECT_EQ(MainTimeSpentText("C", 30),
              "Cもちじかんが/なくなりました。これより、い'って/<NUMK VAL=30 COUNTER=びょう>いないに/さ'して/ください。");
    EXPECT_EQ(WinnerText(42, "ご'て/かわぐちさん"), "<NUMK VAL=42 COUNTER=て>で、ご'て/かわぐちさんの/か'ちです。");
    EXPECT_EQ(LastSecondsText(9), "<NUM VAL=9>。");
}

TEST(ResultMessage, CaptionWithOptionalSan)
{
    EXPECT_EQ(ResultMessage(42, "後手 川口", true), "42手で、後手 川口さんの勝ち!!");
    EXPECT_EQ(ResultMessage(1, "先手", false), "1手で、先手の勝ち!!");
}

// A loss before the first move is completed has no move count to give: the time ran out.
TEST(ResultTexts, NoMoveCountBeforeTheFirstMove)
{
    EXPECT_EQ(WinnerText(0, "ご'て/かわぐちさん"), "じかんぎれで、ご'て/かわぐちさんの/か'ちです。");
    EXPECT_EQ(ResultMessage(0, "後手 川口", true), "時間切れで、後手 川口さんの勝ち!!");
    EXPECT_EQ(WinnerText(1, "せんて/やまださん"), "<NUMK VAL=1 COUNTER=て>で、せんて/やまださんの/か'ちです。");
}

// Whatever a reading holds, the calls carry only what the voice can say of it, and
// never a tag.
TEST(NamePhrases, CallsKeepOnlyWhatCanBeSaidOfAReading)
{
    const struct {
        const char* reading;
        const char* call;
        const char* winner;
    } cases[] = {
        {"ふじいFUJII", "せんて、ふじいさん、", "せんて/ふじいさん"},
        // Nothing left: as an empty reading.
        {"藤井", "せんて、", "せんて/さん"},
        {"<NUM VAL=99999999999>", "せんて、", "せんて/さん"},
    };
    for (const auto& c : cases) {
        GameFields g;
        g.TaiKyokushaYomi[kSente] = c.reading;
        EXPECT_EQ(PlayerCall(g, kSente), c.call) << c.reading;
        EXPECT_EQ(WinnerCall(g, kSente), c.winner) << c.reading;
    }
}

} // namespace
