// SPDX-License-Identifier: GPL-3.0-or-later
// Every sound a reading can hold, as typed: the plain kana, the palatal and small-vowel
// combinations, ん, っ and ー. Voice tests pair them up to find holes between diphones.
#pragma once
#include <string>
#include <vector>

inline std::vector<std::string> kana_units()
{
    std::vector<std::string> units;
    for (const char* row : {"あいうえお", "かきくけこ", "がぎぐげご", "さしすせそ", "ざじずぜぞ", "たちつてと", "だぢづでど",
                            "なにぬねの", "はひふへほ", "ばびぶべぼ", "ぱぴぷぺぽ", "まみむめも", "やゆよ", "らりるれろ",
                            "わをゔ"}) {
        const std::string s = row;
        for (std::size_t i = 0; i < s.size(); i += 3)
            units.push_back(s.substr(i, 3));
    }
    for (const char* c : {"き", "ぎ", "し", "じ", "ち", "に", "ひ", "び", "ぴ", "み", "り"})
        for (const char* y : {"ゃ", "ゅ", "ょ"})
            units.push_back(std::string(c) + y);
    for (const char* u : {"うぃ", "うぇ", "うぉ", "つぁ", "つぃ", "つぇ", "つぉ", "ふぁ", "ふぃ", "ふぇ", "ふぉ", "てぃ", "でぃ",
                          "とぅ", "どぅ", "しぇ", "じぇ", "ちぇ", "いぇ", "ゔぁ", "ゔぃ", "ゔぇ", "ゔぉ", "ん", "っ", "ー"})
        units.push_back(u);
    return units;
}
