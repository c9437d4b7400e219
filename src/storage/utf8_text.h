// SPDX-License-Identifier: GPL-3.0-or-later
// Well-formed UTF-8, byte by byte: the pieces the profile files' decoding is built of.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace encoding_detail {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when there is none;
// then `cut` tells whether `s` ends in a sequence that is well-formed so far.
std::size_t Utf8SequenceLength(std::string_view s, bool* cut = nullptr);
// Copies UTF-8 `bytes`, putting U+FFFD in place of every ill-formed byte and every NUL.
std::string SanitizeUtf8(std::string_view bytes);
void AppendUtf8(std::string& out, char32_t c);
// The code point of the well-formed UTF-8 sequence of `length` bytes at the start of `s`.
char32_t Utf8CodePoint(std::string_view s, std::size_t length);

} // namespace encoding_detail
