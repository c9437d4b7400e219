// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/speakable.h"

#include <gtest/gtest.h>

namespace {

TEST(Speakable, TheFirstCharacterNoVoiceCanSay)
{
    const struct {
        const char* text;
        const char* unspeakable; // nullptr: every character can be said
    } cases[] = {
        {"せんて、じょん・すみすさん、のこり<NUMK VAL=10 COUNTER=ふん>です。", nullptr},
        {"ご'て/ｶﾜｸﾞﾁ　〜ー", nullptr},
        {"<NUMK VAL=3 COUNTER=びょう>", nullptr},
        {"せんて、山田さん", "山"},
        {"じょんsmith", "s"},
        {"はい😀", "😀"},
    };
    for (const auto& c : cases) {
        const auto found = UnspeakableCharacter(c.text);
        if (c.unspeakable)
            EXPECT_EQ(found, std::optional<std::string>(c.unspeakable)) << c.text;
        else
            EXPECT_EQ(found, std::nullopt) << c.text;
    }
    EXPECT_EQ(SpeakFailureMessage("やま田"), "しゃべるのに失敗しました。\n「田」は読み上げられない文字です。");
    EXPECT_EQ(SpeakFailureMessage("やまだ"), "しゃべるのに失敗しました。");
}

} // namespace

namespace {

// A reading is a name, never notation: a tag in it is refused like any other character.
TEST(Speakable, TheFirstCharacterOfAReadingNoVoiceCanSay)
{
    const struct {
        const char* reading;
        const char* unspeakable;
    } cases[] = {
        {"ふじい", nullptr},
        {"フジイ", nullptr},
        {"ﾌｼﾞｲ", nullptr},
        {"じょん・すみす", nullptr},
        {"ふじいFUJII", "F"},
        {"藤井", "藤"},
        {"<NUM VAL=99999999999>", "<"},
        {"ふじい😀", "😀"},
        {"ふじい2", "2"},
    };
    for (const auto& c : cases) {
        const auto found = UnspeakableInReading(c.reading);
        if (c.unspeakable)
            EXPECT_EQ(found, std::optional<std::string>(c.unspeakable)) << c.reading;
        else
            EXPECT_EQ(found, std::nullopt) << c.reading;
    }
}

// A reading from a file is said as far as it can be.
TEST(Speakable, AReadingFromAFileKeepsWhatCanBeSaid)
{
    const struct {
        const char* reading;
        const char* said;
    } cases[] = {
        {"ふじい", "ふじい"},
        {"ふじいFUJII", "ふじい"},
        {"藤井", ""},
        {"<NUM VAL=99999999999>", ""},
        {"やま<NUMK VAL=1 COUNTER=ふん>だ", "やまだ"},
        {"ﾌｼﾞｲ", "ﾌｼﾞｲ"},
        {"  ", ""},
        {"じょん すみす", "じょん すみす"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpeakableReading(c.reading), c.said) << c.reading;
}

} // namespace
