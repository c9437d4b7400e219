// Turning the bytes of a profile file into UTF-8 text. Files written by this program are
// UTF-8; files written by the earlier Windows program are Shift_JIS (code page 932).
#pragma once
#include <string>
#include <string_view>

enum class TextEncoding { Utf8, Utf8WithBom, Utf16Le, Utf16Be, ShiftJis };

struct DecodedText {
    std::string utf8;
    TextEncoding encoding = TextEncoding::Utf8;
};

// Never fails: bytes that do not decode become U+FFFD, and so does a NUL, so the rest
// of the program only ever sees valid UTF-8 without embedded NULs.
DecodedText DecodeProfileText(std::string_view bytes);

// True when `bytes` is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// At most `maxCodePoints` code points of valid UTF-8 `text`, cut on a code point boundary.
std::string TruncateUtf8(std::string_view text, std::size_t maxCodePoints);
