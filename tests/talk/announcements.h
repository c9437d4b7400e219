// SPDX-License-Identifier: GPL-3.0-or-later
// Every spoken text of the clock, with sample values, shared by the voice and playback tests.
#pragma once
#include <string>
#include <vector>

inline const std::vector<std::string>& announcement_texts()
{
    static const std::vector<std::string> texts = {
        "せんて、やまださん、のこり<NUMK VAL=10 COUNTER=ふん>です。",
        "ご'て、かわぐち、のこり<NUMK VAL=3 COUNTER=じかん>です。",
        "せんて、やまださん、のこりよじかんです。",
        "せんて、のこり<NUMK VAL=5 COUNTER=ふん>です。",
        "ご'て、のこり<NUMK VAL=1 COUNTER=ふん>です。",
        "せんて、やまださん、のこり<NUMK VAL=1 COUNTER=じかん><NUMK VAL=30 COUNTER=ふん>です。",
        "せんて、のこりよじかん<NUMK VAL=15 COUNTER=ふん>です。",
        "<NUMK VAL=30 COUNTER=びょう>。",
        "<NUMK VAL=55 COUNTER=びょう>。",
        "せんて、やまださん、もちじかんが/なくなりました。これより、い'って/<NUMK VAL=30 COUNTER=びょう>いないに/さ'して/ください。",
        "<NUMK VAL=20 COUNTER=びょう>。",
        "<NUM VAL=1>。",
        "<NUM VAL=9>。",
        "たいむお'ーばー。",
        "<NUMK VAL=42 COUNTER=て>で、ご'て/かわぐちさんの/か'ちです。",
        "たいきょくを/かいしします。",
        "たいきょくを/ちゅうだんします。",
        "たいきょくを/さいかいします。",
        "ていこくに/なりました。たいきょくを/かいしします。",
        "ていこくに/なりました。たいきょくを/ちゅうだんします。",
        "ていこくに/なりました。たいきょくを/さいかいします。",
        "こんなこ'えです。",
        "のこり<NUMK VAL=50 COUNTER=びょう>。",
        "のこり<NUMK VAL=20 COUNTER=びょう>。",
        "<NUMK VAL=10 COUNTER=びょう>。",
        "せんて、やまださん、こうりょじかん、<NUMK VAL=1 COUNTER=かいめ>。のこり<NUMK VAL=9 COUNTER=かい>です。",
        "ご'て、かわぐちさん、こうりょじかん、<NUMK VAL=6 COUNTER=かいめ>。のこり<NUMK VAL=4 COUNTER=かい>です。",
        "ご'て、かわぐちさん、こうりょじかん、<NUMK VAL=10 COUNTER=かいめ>。これが/さ'いごです。",
        "せんて、やまださん、もちじかんが/なくなりました。これより、い'って/<NUMK VAL=30 COUNTER=びょう>いないに/さ'して/"
        "ください。こうりょじかんは、のこり<NUMK VAL=10 COUNTER=かい>です。",
        "ご'て、かわぐちさん、もちじかんが/なくなりました。これより、い'って/<NUMK VAL=60 COUNTER=びょう>いないに/さ'して/"
        "ください。こうりょじかんは、のこり<NUMK VAL=8 COUNTER=かい>です。",
        "せんて、もちじかんが/なくなりました。これより、い'って/<NUMK VAL=10 COUNTER=びょう>いないに/さ'して/"
        "ください。こうりょじかんは/のこっていません。",
    };
    return texts;
}
