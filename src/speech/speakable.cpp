// SPDX-License-Identifier: GPL-3.0-or-later
#include "speakable.h"

namespace {

// One character from UTF-8, or nothing for a broken sequence (which is then named as
// the byte it starts with).
char32_t Decode(std::string_view s, std::size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = c << 6 | (next & 0x3F);
    }
    i += length;
    return c;
}

bool IsKana(char32_t c)
{
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || (c >= 0xFF66 && c <= 0xFF9D);
}

bool Sayable(char32_t c)
{
    const bool kana = (c >= 0x3041 && c <= 0x3096) || (c >= 0x3099 && c <= 0x309F) || (c >= 0x30A1 && c <= 0x30FF);
    const bool halfWidthKana = c >= 0xFF65 && c <= 0xFF9F;
    const bool marks = c == U'、' || c == U'。' || c == U'？' || c == U'！' || c == U'?' || c == U'!' ||
                       c == U',' || c == U'.' || c == U'\'' || c == U'/' || c == U'_' || c == U'　' ||
                       c == U' ' || c == U'〜' || c == U'～' || c == U'－' || c == U'ｰ' || c == U'-';
    return kana || halfWidthKana || marks;
}

} // namespace

std::optional<std::string> UnspeakableCharacter(std::string_view text)
{
    bool inTag = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = Decode(text, i);
        if (c == U'<')
            inTag = true;
        else if (c == U'>')
            inTag = false;
        else if (!inTag && !Sayable(c))
            return std::string(text.substr(start, i - start));
    }
    return std::nullopt;
}

std::optional<std::string> UnspeakableInReading(std::string_view reading)
{
    for (std::size_t i = 0; i < reading.size();) {
        const std::size_t start = i;
        if (!Sayable(Decode(reading, i)))
            return std::string(reading.substr(start, i - start));
    }
    return std::nullopt;
}

std::string SpeakableReading(std::string_view reading)
{
    std::string kept;
    bool inTag = false;
    bool anyKana = false;
    for (std::size_t i = 0; i < reading.size();) {
        const std::size_t start = i;
        const char32_t c = Decode(reading, i);
        if (c == U'<') {
            inTag = true;
        } else if (c == U'>') {
            inTag = false;
        } else if (!inTag && Sayable(c)) {
            kept.append(reading.substr(start, i - start));
            anyKana = anyKana || IsKana(c);
        }
    }
    if (!anyKana)
        return {};
    // Spaces left at either end by a dropped word say nothing.
    const auto first = kept.find_first_not_of(' ');
    const auto last = kept.find_last_not_of(' ');
    return kept.substr(first, last - first + 1);
}

std::string SpeakFailureMessage(std::string_view text)
{
    std::string message = "しゃべるのに失敗しました。";
    if (const auto c = UnspeakableCharacter(text))
        message += "\n「" + *c + "」は読み上げられない文字です。";
    return message;
}
