// SPDX-License-Identifier: GPL-3.0-or-later
#include "speaking_time.h"

#include <string>

namespace {

// The slowest voice says about eight and a half morae a second between pauses; a little
// less keeps the estimate above every voice.
constexpr double kMoraePerSecond = 8.0;
// A comma or a full stop is a breath.
constexpr double kPauseSeconds = 0.25;
// A number is read at most three morae a digit (ななひゃく, きゅうじゅう).
constexpr int kMoraePerDigit = 3;

char32_t Decode(std::string_view s, std::size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length && i + k < s.size(); ++k)
        c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += length;
    return c;
}

bool SmallKana(char32_t c)
{
    for (char32_t small : std::u32string_view(U"ぁぃぅぇぉゃゅょゎァィゥェォャュョヮ"))
        if (c == small)
            return true;
    return false;
}

bool Kana(char32_t c)
{
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FC) || (c >= 0xFF66 && c <= 0xFF9D);
}

int KanaMorae(std::string_view text)
{
    int morae = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = Decode(text, i);
        if (Kana(c) && !SmallKana(c))
            ++morae;
    }
    return morae;
}

// The morae of a tag such as <NUMK VAL=30 COUNTER=びょう> or <NUM VAL=9>.
int TagMorae(std::string_view tag)
{
    int morae = 0;
    const auto val = tag.find("VAL=");
    if (val != std::string_view::npos) {
        int digits = 0;
        for (std::size_t i = val + 4; i < tag.size() && tag[i] >= '0' && tag[i] <= '9'; ++i)
            ++digits;
        morae += digits * kMoraePerDigit;
    }
    const auto counter = tag.find("COUNTER=");
    if (counter != std::string_view::npos)
        morae += KanaMorae(tag.substr(counter + 8));
    return morae;
}

} // namespace

double SpeakingSecondsEstimate(std::string_view text)
{
    int morae = 0;
    int pauses = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = Decode(text, i);
        if (c == U'<') {
            const auto end = text.find('>', start);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
            morae += TagMorae(text.substr(start, stop - start));
            i = stop;
        } else if (c == U'、' || c == U'。' || c == U'，' || c == U'．' || c == U'？' || c == U'！' || c == U',' ||
                   c == U'.' || c == U'?' || c == U'!') {
            ++pauses;
        } else if (Kana(c) && !SmallKana(c)) {
            ++morae;
        }
    }
    return morae / kMoraePerSecond + pauses * kPauseSeconds;
}
