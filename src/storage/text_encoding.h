// SPDX-License-Identifier: GPL-3.0-or-later
// Turning the bytes of a profile file into UTF-8 text. Files written by this program are
// UTF-8; files written by the earlier Windows program are Shift_JIS (code page 932).
#pragma once
#include <string>
#include <string_view>

// What takes the place of bytes that do not decode.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

enum class TextEncoding { Utf8, Utf8WithBom, Utf16Le, Utf16Be, ShiftJis };

// How the lines of a file without a UTF-16 byte-order mark are read, chosen from all of
// them, since a short line may be well-formed in both encodings (ﾏｲ in Shift_JIS is a
// Greek letter in UTF-8; many kanji names in UTF-8 are three other kanji in Shift_JIS):
// - a UTF-8 byte-order mark makes the file UTF-8 (MarkedUtf8);
// - a line that is UTF-8 and no Shift_JIS, or UTF-8 with a stray byte that is no
//   Shift_JIS either, or that reads as far more likely Japanese in UTF-8 than in
//   Shift_JIS, makes each line tell for itself (EachLine), even beside Shift_JIS lines;
// - otherwise a line that is Shift_JIS and no UTF-8 makes the file Shift_JIS;
// - otherwise, every line being readable both ways (or neither), the file is read in the
//   encoding that gives the more likely Japanese text, UTF-8 when both are as likely.
enum class LineReading {
    EachLine,
    MarkedUtf8, // EachLine in a file that starts with a UTF-8 byte-order mark
    ShiftJis,   // every line
};
LineReading ChooseLineReading(std::string_view bytes);

// One line (without its line end). ShiftJis: Shift_JIS. Otherwise a line that is
// well-formed UTF-8 is UTF-8. Otherwise it is Shift_JIS, unless it holds at least as many
// bytes of well-formed multi-byte UTF-8 as broken bytes (UTF-8 with a stray byte or a
// character cut off), or the file is MarkedUtf8 and the line is no clean Shift_JIS
// either: then it is UTF-8. Never fails: bytes that do not decode become U+FFFD, and so
// does a NUL.
struct DecodedLine {
    std::string utf8;
    bool clean = true;     // false when anything became U+FFFD
    bool shiftJis = false; // read as Shift_JIS
};
DecodedLine DecodeProfileLine(std::string_view bytes, LineReading reading = LineReading::EachLine);

bool HasUtf16ByteOrderMark(std::string_view bytes);
// `bytes` after any UTF-8 byte-order marks at its start.
std::string_view SkipUtf8Marks(std::string_view bytes);

// A whole file: UTF-16 by its byte-order mark, anything else line by line as above, in
// the file's ChooseLineReading, line ends kept. `encoding` is ShiftJis when any line was
// read as Shift_JIS. The rest of the program only ever sees valid UTF-8 without
// embedded NULs.
struct DecodedText {
    std::string utf8;
    TextEncoding encoding = TextEncoding::Utf8;
    bool clean = true; // every byte decoded
};
DecodedText DecodeProfileText(std::string_view bytes);

// True when `bytes` is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// UTF-8 `utf8` in code page 932 (Shift_JIS as Windows has it), for files that keep that
// encoding. A character the code page lacks becomes a full-width question mark (？);
// `unencodable` counts them.
std::string EncodeCp932(std::string_view utf8, std::size_t* unencodable = nullptr);

// At most `maxCodePoints` code points of valid UTF-8 `text`, cut on a code point boundary.
std::string TruncateUtf8(std::string_view text, std::size_t maxCodePoints);
