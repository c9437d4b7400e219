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
