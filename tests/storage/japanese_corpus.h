// SPDX-License-Identifier: GPL-3.0-or-later
// Japanese text in the shape of the settings file and saved games, made up on the spot in
// Shift_JIS: names from every JIS X 0208 kanji and the code page 932 extension kanji,
// readings in hiragana, katakana and half-width katakana, and game titles; and files of
// 1 to 10 lines of them. For measuring how files in either encoding are read.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CorpusSize {
    std::size_t partnersPerKanji = 3;  // two-kanji names per kanji, besides a common second kanji
    std::size_t kanaWordsPerLength = 400; // random readings of 3 to 8 kana, per script and length
    std::size_t files = 20000;         // files of 2 to 10 lines
    bool halfWidthTriples = false;     // every reading of three half-width kana
};

// Texts in Shift_JIS, by the key they go under.
struct CorpusTexts {
    std::vector<std::string> names, readings, titles;
};
CorpusTexts MakeCorpusTexts(const CorpusSize& size);

// Files in Config.ini's shape, in Shift_JIS with CRLF: a file of the single line
// "Name0=..." for every text, then `size.files` files of 2 to 10 lines, the first lines of
// a settings file, with texts drawn at random.
std::vector<std::string> MakeCorpusFiles(const CorpusTexts& texts, const CorpusSize& size);

// Shift_JIS (code page 932) into UTF-8 by the system's converter; empty when it fails.
std::string ShiftJisToUtf8(std::string_view shiftJis);
