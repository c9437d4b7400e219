// SPDX-License-Identifier: GPL-3.0-or-later
// Which encoding a profile file's lines are in: the guess, from what each reading makes of
// them. The decoding itself is in utf8_text.cpp and cp932.cpp.
#include "text_encoding.h"

#include "cp932.h"
#include "utf8_text.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace encoding_detail;

namespace {

bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// Well-formed multi-byte UTF-8 against bytes that start nothing, in one line.
struct Utf8Evidence {
    std::size_t multiByte = 0;
    std::size_t broken = 0;
};

Utf8Evidence WeighUtf8(std::string_view bytes)
{
    Utf8Evidence e;
    while (!bytes.empty()) {
        const std::size_t n = Utf8SequenceLength(bytes);
        if (n == 0) {
            ++e.broken;
            bytes.remove_prefix(1);
        } else {
            if (n > 1)
                e.multiByte += n;
            bytes.remove_prefix(n);
        }
    }
    return e;
}

// What a character is, for telling typed Japanese from text read in the wrong encoding.
enum class CharacterKind : unsigned char {
    Other,      // no character of code page 932 and none of the kinds below
    Kanji1,     // JIS level 1: the common kanji
    Kanji2,     // JIS level 2 and the code page's extra kanji
    Kana,       // hiragana, katakana and the marks used with them (ー, 々, ・...)
    Symbol,     // any other character of the code page: symbols, Greek, Cyrillic, box drawing
    UserArea,   // the code page's private use area
    OtherKanji, // ideographs the code page lacks
    Latin,      // accented Latin letters
    HalfKana,   // half-width katakana
    Undecodable,
};

// The kind of every character of the Basic Multilingual Plane, from the code page table.
class CharacterKinds {
public:
    static const CharacterKinds& Get()
    {
        static const CharacterKinds kinds;
        return kinds;
    }

    CharacterKind of(char32_t c) const
    {
        if (c == Cp932Table::kNone || c == 0xFFFD)
            return CharacterKind::Undecodable;
        if (c >= 0xFF61 && c <= 0xFF9F)
            return CharacterKind::HalfKana;
        if (c < kinds_.size() && kinds_[c] != CharacterKind::Other)
            return kinds_[c];
        if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF))
            return CharacterKind::OtherKanji;
        if (c >= 0xC0 && c <= 0x24F)
            return CharacterKind::Latin;
        return CharacterKind::Other;
    }

private:
    CharacterKinds() : kinds_(0x10000, CharacterKind::Other)
    {
        const Cp932Table& table = Cp932Table::Get();
        // In code order, so that a character the code page holds twice (as a symbol in
        // the first rows and again among the extensions) takes its first place's kind.
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!table.isLead(static_cast<unsigned char>(lead)))
                continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                const char32_t c = table.pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
                if (c >= kinds_.size() || kinds_[c] != CharacterKind::Other)
                    continue;
                kinds_[c] = KindAt(lead << 8 | trail, c);
            }
        }
        for (char32_t c : {0x3005, 0x3006, 0x3007, 0x309D, 0x309E, 0x30FB, 0x30FC, 0x30FD, 0x30FE})
            kinds_[c] = CharacterKind::Kana;
    }

    static CharacterKind KindAt(unsigned code, char32_t c)
    {
        const bool ideograph = (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
        if (code >= 0x889F && code <= 0x9872)
            return CharacterKind::Kanji1;
        if (ideograph)
            return CharacterKind::Kanji2;
        if ((code >= 0x829F && code <= 0x82F1) || (code >= 0x8340 && code <= 0x8396))
            return CharacterKind::Kana;
        if (code >= 0xF040 && code <= 0xF9FC)
            return CharacterKind::UserArea;
        return CharacterKind::Symbol;
    }

    std::vector<CharacterKind> kinds_;
};

// How unlikely a text is as names, readings and titles typed in Japanese: a cost for
// every character, low for kana and common kanji, high for what mostly turns up when
// bytes are read in the wrong encoding; and a cost for neighbours that typed text hardly
// has. Reading UTF-8 kanji as Shift_JIS gives rare kanji with half-width kana between
// them; reading Shift_JIS as UTF-8 gives letters of other scripts, ideographs outside
// the code page and, where a trail byte stands alone, an ASCII letter or sign right
// after a kanji. Bytes that do not decode cost most, but a run of them, or a character
// cut off at the end, is one slip. The costs depend on the text alone, whichever
// encoding it came from. They were set on the corpus of encoding_corpus_test.cpp, which
// they split with one point to spare on either side.
class Implausibility {
public:
    void Add(char32_t c)
    {
        const CharacterKind kind = c < 0x80 ? CharacterKind::Other : CharacterKinds::Get().of(c);
        const Neighbour now = c < 0x80                             ? AsciiNeighbour(c)
                              : kind == CharacterKind::HalfKana    ? Neighbour::HalfKana
                              : kind == CharacterKind::Undecodable ? Neighbour::Undecodable
                                                                   : Neighbour::Wide;
        if (now == Neighbour::Undecodable && previous_ == Neighbour::Undecodable)
            total_ += kMoreUndecodable;
        else if (c >= 0x80)
            total_ += Cost(kind);
        const bool half = now == Neighbour::HalfKana, halfBefore = previous_ == Neighbour::HalfKana;
        if ((half && (previous_ == Neighbour::Wide || previous_ == Neighbour::AlphaNumeric)) ||
            (halfBefore && (now == Neighbour::Wide || now == Neighbour::AlphaNumeric)))
            total_ += kHalfKanaAmongOthers;
        // Digits end no Shift_JIS character: 第7局 is as typed.
        if (previous_ == Neighbour::Wide && (now == Neighbour::AlphaNumeric || now == Neighbour::TrailSign) && c >= 0x40)
            total_ += kAsciiRightAfterWide;
        previous_ = now;
    }
    // A character cut off at the end: one slip, where the bytes it left are more than
    // one undecodable character.
    void AddCutCharacter()
    {
        total_ += kCutCharacter;
        previous_ = Neighbour::Undecodable;
    }
    long Total() const { return total_; }

private:
    enum class Neighbour { None, Ascii, AlphaNumeric, TrailSign, HalfKana, Wide, Undecodable };

    static constexpr long kHalfKanaAmongOthers = 6;
    static constexpr long kAsciiRightAfterWide = 5;
    static constexpr long kMoreUndecodable = 1;
    static constexpr long kCutCharacter = 5;

    static Neighbour AsciiNeighbour(char32_t c)
    {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return Neighbour::AlphaNumeric;
        // The other bytes that end a Shift_JIS character.
        if (c >= 0x40 && c <= 0x7E)
            return Neighbour::TrailSign;
        return Neighbour::Ascii;
    }

    static long Cost(CharacterKind kind)
    {
        switch (kind) {
        case CharacterKind::Kana:
        case CharacterKind::Kanji1:
        case CharacterKind::HalfKana:
            return 2;
        case CharacterKind::Kanji2:
            return 3;
        case CharacterKind::Symbol:
        case CharacterKind::Latin:
        case CharacterKind::OtherKanji:
            return 5;
        case CharacterKind::UserArea:
        case CharacterKind::Other:
            return 7;
        case CharacterKind::Undecodable:
            return 9;
        }
        return 7;
    }

    Neighbour previous_ = Neighbour::None;
    long total_ = 0;
};

// What one line tells of the file's encoding.
enum class LineEvidence { None, Utf8, ShiftJis, Either };

LineEvidence WeighLine(std::string_view bytes)
{
    const Utf8Evidence e = WeighUtf8(bytes);
    if (e.broken == 0 && e.multiByte == 0)
        return LineEvidence::None; // ASCII
    bool shiftJis = true;
    ForEachCp932Character(bytes, [&](char32_t c) { shiftJis = shiftJis && c != Cp932Table::kNone; });
    if (e.broken == 0)
        return shiftJis ? LineEvidence::Either : LineEvidence::Utf8;
    // Shift_JIS text is mostly bytes that start no UTF-8 character, since its lead bytes
    // 0x81-0x9F continue one. As much well-formed UTF-8 as broken bytes is UTF-8 that
    // lost a byte or was cut off in a character, unless the line is clean Shift_JIS too.
    if (e.multiByte >= e.broken)
        return shiftJis ? LineEvidence::Either : LineEvidence::Utf8;
    return shiftJis ? LineEvidence::ShiftJis : LineEvidence::Either;
}

// The implausibility of a line read either way.
struct Readings {
    long asUtf8 = 0;
    long asShiftJis = 0;
};

Readings WeighReadings(std::string_view line)
{
    Implausibility asUtf8, asShiftJis;
    for (std::string_view rest = line; !rest.empty();) {
        bool cut = false;
        const std::size_t n = Utf8SequenceLength(rest, &cut);
        if (cut) {
            asUtf8.AddCutCharacter();
            break;
        }
        asUtf8.Add(n == 0 ? Cp932Table::kNone : Utf8CodePoint(rest, n));
        rest.remove_prefix(n == 0 ? 1 : n);
    }
    ForEachCp932Character(line, [&](char32_t c) { asShiftJis.Add(c); });
    return {asUtf8.Total(), asShiftJis.Total()};
}

// A line readable both ways that is this much more likely as UTF-8 tells that the file
// is UTF-8 as surely as a line that is UTF-8 alone. Over names from every kanji and
// readings in every kana no Shift_JIS line came within 7 of it, while "Name0=山田" and
// "Value=名人戦" in UTF-8 are 24 and 26 more likely.
constexpr long kFarMoreLikely = 6;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Calls `take` with every line of `bytes` without its line end.
template <typename Take>
void ForEachLine(std::string_view bytes, Take take)
{
    while (!bytes.empty()) {
        const std::size_t end = bytes.find_first_of("\r\n");
        take(bytes.substr(0, end));
        if (end == std::string_view::npos)
            return;
        bytes.remove_prefix(end + 1);
    }
}

void StripDecodedMarks(std::string& utf8)
{
    std::size_t marks = 0;
    while (utf8.compare(marks, kUtf8Mark.size(), kUtf8Mark) == 0)
        marks += kUtf8Mark.size();
    utf8.erase(0, marks);
}

} // namespace

bool HasUtf16ByteOrderMark(std::string_view bytes)
{
    return StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF");
}

std::string_view SkipUtf8Marks(std::string_view bytes)
{
    // An editor may add a mark to a file that had one; a mark left in would turn into text.
    while (StartsWith(bytes, kUtf8Mark))
        bytes.remove_prefix(kUtf8Mark.size());
    return bytes;
}

LineReading ChooseLineReading(std::string_view bytes)
{
    if (StartsWith(bytes, kUtf8Mark))
        return LineReading::MarkedUtf8;
    bool utf8 = false, shiftJis = false;
    long asUtf8 = 0, asShiftJis = 0;
    ForEachLine(bytes, [&](std::string_view line) {
        if (utf8)
            return;
        switch (WeighLine(line)) {
        case LineEvidence::None:
            return;
        case LineEvidence::Utf8:
            utf8 = true;
            return;
        case LineEvidence::ShiftJis:
            shiftJis = true;
            return;
        case LineEvidence::Either:
            break;
        }
        const Readings r = WeighReadings(line);
        utf8 = r.asShiftJis - r.asUtf8 >= kFarMoreLikely;
        asUtf8 += r.asUtf8;
        asShiftJis += r.asShiftJis;
    });
    // A file of ours with a Shift_JIS line pasted in, or the other way round: each line
    // tells for itself.
    if (utf8)
        return LineReading::EachLine;
    if (shiftJis)
        return LineReading::ShiftJis;
    return asShiftJis < asUtf8 ? LineReading::ShiftJis : LineReading::EachLine;
}

DecodedLine DecodeProfileLine(std::string_view bytes, LineReading reading)
{
    const bool hasNul = bytes.find('\0') != std::string_view::npos;
    if (reading == LineReading::ShiftJis) {
        std::size_t errors = 0;
        std::string sjis = DecodeCp932(bytes, &errors);
        return {std::move(sjis), errors == 0, true};
    }
    const Utf8Evidence e = WeighUtf8(bytes);
    if (e.broken == 0)
        return {SanitizeUtf8(bytes), !hasNul, false};
    std::size_t sjisErrors = 0;
    std::string sjis = DecodeCp932(bytes, &sjisErrors);
    // A line with as much well-formed UTF-8 as broken bytes is UTF-8 that lost a byte
    // or was cut off in a character; read as Shift_JIS, all of it would turn to
    // nonsense that merely happens to decode.
    if (e.multiByte >= e.broken || (reading == LineReading::MarkedUtf8 && sjisErrors > 0))
        return {SanitizeUtf8(bytes), false, false};
    return {std::move(sjis), sjisErrors == 0, true};
}

DecodedText DecodeProfileText(std::string_view bytes)
{
    DecodedText d;
    if (HasUtf16ByteOrderMark(bytes)) {
        const bool le = bytes[0] == '\xFF';
        d.encoding = le ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        d.utf8 = DecodeWith(le ? "UTF-16LE" : "UTF-16BE", bytes.substr(2), 2, d.clean);
        StripDecodedMarks(d.utf8);
        return d;
    }
    const LineReading reading = ChooseLineReading(bytes);
    if (reading == LineReading::MarkedUtf8)
        d.encoding = TextEncoding::Utf8WithBom;
    bytes = SkipUtf8Marks(bytes);
    // Line by line, so that in a file of both encodings one line in another encoding or
    // with a broken byte spoils no other. Line ends are ASCII in both encodings and never
    // part of a Shift_JIS pair.
    bool anyShiftJis = false;
    d.utf8.reserve(bytes.size() + bytes.size() / 2);
    while (!bytes.empty()) {
        const std::size_t end = bytes.find_first_of("\r\n");
        const std::size_t cut = end == std::string_view::npos ? bytes.size() : end;
        DecodedLine line = DecodeProfileLine(bytes.substr(0, cut), reading);
        d.utf8 += line.utf8;
        d.clean = d.clean && line.clean;
        anyShiftJis = anyShiftJis || line.shiftJis;
        bytes.remove_prefix(cut);
        while (!bytes.empty() && (bytes.front() == '\r' || bytes.front() == '\n')) {
            d.utf8 += bytes.front();
            bytes.remove_prefix(1);
        }
    }
    if (anyShiftJis && d.encoding == TextEncoding::Utf8)
        d.encoding = TextEncoding::ShiftJis;
    return d;
}
