// SPDX-License-Identifier: GPL-3.0-or-later
#include "japanese_corpus.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <random>

namespace {

// The Shift_JIS bytes of JIS X 0208 row and cell, both 1 to 94.
std::string FromRowAndCell(int row, int cell)
{
    const int lead = (row - 1) / 2 + (row <= 62 ? 0x81 : 0xC1);
    const int trail = row % 2 == 1 ? cell + (cell <= 63 ? 0x3F : 0x40) : cell + 0x9E;
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

// True when `utf8` is one ideograph.
bool IsIdeograph(const std::string& utf8)
{
    if (utf8.size() != 3)
        return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(utf8[i])); };
    const unsigned c = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

// Every kanji of JIS X 0208 (rows 16 to 84; row 47 ends at cell 51, row 84 at cell 6),
// then the kanji code page 932 adds: the IBM extensions, as Windows writes them, and the
// same kanji again as NEC chose them, as some older programs write them.
std::vector<std::string> AllKanji()
{
    std::vector<std::string> kanji;
    for (int row = 16; row <= 84; ++row) {
        const int cells = row == 47 ? 51 : row == 84 ? 6 : 94;
        for (int cell = 1; cell <= cells; ++cell)
            kanji.push_back(FromRowAndCell(row, cell));
    }
    for (int lead : {0xFA, 0xFB, 0xFC, 0xED, 0xEE}) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string c{static_cast<char>(lead), static_cast<char>(trail)};
            if (trail != 0x7F && IsIdeograph(ShiftJisToUtf8(c)))
                kanji.push_back(c);
        }
    }
    return kanji;
}

std::vector<std::string> Hiragana()
{
    std::vector<std::string> kana;
    for (int cell = 1; cell <= 83; ++cell)
        kana.push_back(FromRowAndCell(4, cell));
    return kana;
}

std::vector<std::string> Katakana()
{
    std::vector<std::string> kana;
    for (int cell = 1; cell <= 86; ++cell)
        kana.push_back(FromRowAndCell(5, cell));
    kana.push_back("\x81\x5B"); // ー
    return kana;
}

// ｦ to ﾟ: the half-width katakana, the long-vowel mark and the voicing marks.
std::vector<std::string> HalfWidthKatakana()
{
    std::vector<std::string> kana;
    for (int b = 0xA6; b <= 0xDF; ++b)
        kana.push_back(std::string(1, static_cast<char>(b)));
    return kana;
}

// Numbers the same on every standard library: mt19937's sequence is fixed by the
// standard, the distributions are not.
class Draw {
public:
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(engine_() % n); }
    template <typename T>
    const T& from(const std::vector<T>& v) { return v[below(v.size())]; }

private:
    std::mt19937 engine_{20240615};
};

} // namespace

std::string ShiftJisToUtf8(std::string_view shiftJis)
{
    const iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(shiftJis.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(shiftJis.data());
    std::size_t inLeft = shiftJis.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1))
        return {};
    out.resize(out.size() - outLeft);
    return out;
}

CorpusTexts MakeCorpusTexts(const CorpusSize& size)
{
    const std::vector<std::string> kanji = AllKanji();
    const std::size_t n = kanji.size();
    Draw draw;
    CorpusTexts t;

    // Every kanji first and second in two-kanji names, and before a common second kanji:
    // 田 山 川 野 本 藤 井 原 木 村.
    const std::array<std::string, 10> common = {"\x93\x63", "\x8E\x52", "\x90\xEC", "\x96\xEC", "\x96\x7B",
                                                "\x93\xA1", "\x88\xE4", "\x8C\xB4", "\x96\xD8", "\x91\xBA"};
    constexpr std::array<std::size_t, 5> steps = {7, 11, 13, 17, 19};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t p = 0; p < size.partnersPerKanji && p < steps.size(); ++p)
            t.names.push_back(kanji[i] + kanji[(i * steps[p] + p + 1) % n]);
        t.names.push_back(kanji[i] + common[i % common.size()]);
    }
    // Three-kanji names, and full names with an ASCII or an ideographic space.
    for (std::size_t i = 0; i < n; i += 3)
        t.names.push_back(kanji[i] + draw.from(kanji) + draw.from(kanji));
    for (std::size_t i = 0; i < n; i += 5) {
        const std::string space = i % 2 == 0 ? " " : "\x81\x40";
        t.names.push_back(draw.from(kanji) + kanji[i] + space + draw.from(kanji) + draw.from(kanji));
    }

    // Readings: every pair of kana of each script, and longer words.
    const std::vector<std::vector<std::string>> scripts = {Hiragana(), Katakana(), HalfWidthKatakana()};
    for (const auto& script : scripts) {
        for (const std::string& a : script)
            for (const std::string& b : script)
                t.readings.push_back(a + b);
        for (std::size_t length = 3; length <= 8; ++length) {
            for (std::size_t w = 0; w < size.kanaWordsPerLength; ++w) {
                std::string word;
                for (std::size_t k = 0; k < length; ++k)
                    word += draw.from(script);
                t.readings.push_back(word);
            }
        }
    }
    if (size.halfWidthTriples) {
        const std::vector<std::string> half = HalfWidthKatakana();
        for (const std::string& a : half)
            for (const std::string& b : half)
                for (const std::string& c : half)
                    t.readings.push_back(a + b + c);
    }

    // Titles: 〜戦第7局, 第12期〜戦, 〜杯.
    for (std::size_t i = 0; i < n; i += 3) {
        const std::string name = kanji[i] + draw.from(kanji);
        const std::string digit(1, static_cast<char>('1' + draw.below(9)));
        switch (i % 3) {
        case 0:
            t.titles.push_back(name + "\x90\xED\x91\xE6" + digit + "\x8B\xC7");
            break;
        case 1:
            t.titles.push_back("\x91\xE6" + digit + "2\x8A\xFA" + name + "\x90\xED");
            break;
        default:
            t.titles.push_back(name + "\x94\x74");
            break;
        }
    }
    return t;
}

std::vector<std::string> MakeCorpusFiles(const CorpusTexts& texts, const CorpusSize& size)
{
    std::vector<std::string> files;
    for (const auto* kind : {&texts.names, &texts.readings, &texts.titles})
        for (const std::string& text : *kind)
            files.push_back("Name0=" + text + "\r\n");

    Draw draw;
    for (std::size_t f = 0; f < size.files; ++f) {
        const std::string lines[] = {
            "[Taikyokusha]",
            "Name0=" + draw.from(texts.names),
            "Yomi0=" + draw.from(texts.readings),
            "Name1=" + draw.from(texts.names),
            "Yomi1=" + draw.from(texts.readings),
            "[TaikyokuName]",
            "Value=" + draw.from(texts.titles),
            "[MaxTime]",
            "Value=5400",
            "[VoiceNo]",
        };
        const std::size_t count = 2 + draw.below(9);
        std::string file;
        for (std::size_t i = 0; i < count; ++i)
            file += lines[i] + "\r\n";
        files.push_back(file);
    }
    return files;
}
