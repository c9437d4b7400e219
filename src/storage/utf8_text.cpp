// SPDX-License-Identifier: GPL-3.0-or-later
#include "utf8_text.h"

#include "text_encoding.h"

namespace encoding_detail {

// Finds where each UTF-8 sequence ends and builds checking, cleaning and cutting on that.
// Utf8SequenceLength judges the bytes at the front; SanitizeUtf8, IsValidUtf8 and TruncateUtf8
// call it on the remaining text, advance by its answer and decide for themselves what a 0 means.
// AppendUtf8 and Utf8CodePoint convert without checking their input. Utf8SequenceLength needs
// non-empty text, as it reads the first byte at once.
std::size_t Utf8SequenceLength(std::string_view s, bool* cut)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            lo = 0xA0; // overlong
        if (b0 == 0xED)
            hi = 0x9F; // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            lo = 0x90; // overlong
        if (b0 == 0xF4)
            hi = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // The bytes at hand are judged before missing ones are reported: E2 82 alone sets cut, while
    // E2 41 is already ill-formed and leaves it untouched. cut is only ever set to true, so the
    // caller starts it at false.
    const std::size_t present = s.size() < length ? s.size() : length;
    if (present > 1 && (byte(1) < lo || byte(1) > hi))
        return 0;
    for (std::size_t i = 2; i < present; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    if (present < length) {
        if (cut)
            *cut = true;
        return 0;
    }
    return length;
}

std::string SanitizeUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t n = Utf8SequenceLength(bytes);
        if (n == 0 || bytes[0] == '\0') {
            out += kReplacementCharacter;
            // Dropping one byte, not the whole broken sequence, lets the next byte still start a
            // character.
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
        }
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t Utf8CodePoint(std::string_view s, std::size_t length)
{
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    if (length == 1)
        return byte(0);
    // The mask keeps the lead byte's payload bits, 0x1F for length 2. C3 A9 gives 3, then 3 << 6 |
    // 0x29 = 0xE9.
    char32_t c = byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        c = c << 6 | (byte(i) & 0x3F);
    return c;
}

} // namespace encoding_detail

using namespace encoding_detail;

bool IsValidUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t n = Utf8SequenceLength(bytes);
        if (n == 0)
            return false;
        bytes.remove_prefix(n);
    }
    return true;
}

std::string TruncateUtf8(std::string_view text, std::size_t maxCodePoints)
{
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < text.size() && count < maxCodePoints; ++count) {
        const std::size_t n = Utf8SequenceLength(text.substr(pos));
        // An ill-formed byte counts as one code point and is kept. C3 A9 61 62 cut to 2 ends at
        // pos 3.
        pos += n == 0 ? 1 : n;
    }
    return std::string(text.substr(0, pos));
}
