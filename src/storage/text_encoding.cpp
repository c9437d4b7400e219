#include "text_encoding.h"

#include <array>
#include <cerrno>
#include <vector>
#include <iconv.h>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view s)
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
    if (s.size() < length || byte(1) < lo || byte(1) > hi)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// Copies UTF-8 `bytes`, putting U+FFFD in place of every ill-formed byte and every NUL.
std::string SanitizeUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t n = Utf8SequenceLength(bytes);
        if (n == 0 || bytes[0] == '\0') {
            out += kReplacement;
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
        }
    }
    return out;
}

class Iconv {
public:
    explicit Iconv(const char* from, const char* to = "UTF-8") : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Decodes with iconv; a unit that starts no valid character becomes U+FFFD and decoding
// goes on after it.
std::string DecodeWith(const char* from, std::string_view bytes, std::size_t unit, bool& clean)
{
    const Iconv cd(from);
    if (!cd.ok()) {
        clean = false;
        return SanitizeUtf8(bytes);
    }
    std::string out;
    out.reserve(bytes.size() * 3 / 2 + 16);
    char buffer[4096];
    // iconv's interface is not const-correct; it never writes through the input pointer.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (r != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (a character cut off at the end): skip one unit.
        clean = false;
        out += kReplacement;
        const std::size_t skip = inLeft < unit ? inLeft : unit;
        in += skip;
        inLeft -= skip;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    // A decoder may still produce a NUL.
    if (out.find('\0') != std::string::npos)
        clean = false;
    return SanitizeUtf8(out);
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

// Code page 932 as a table, filled once from the system's converter. Decoding through
// the table costs the same for any input, whereas asking the converter again after every
// bad byte made 10 MB of junk take most of a second.
class Cp932Table {
public:
    static constexpr char32_t kNone = 0xFFFFFFFF;

    static const Cp932Table& Get()
    {
        static const Cp932Table table;
        return table;
    }

    char32_t single(unsigned char b) const { return single_[b]; }
    bool isLead(unsigned char b) const { return lead_[b]; }
    char32_t pair(unsigned char lead, unsigned char trail) const { return pair_[lead << 8 | trail]; }

private:
    Cp932Table() : pair_(65536, kNone)
    {
        single_.fill(kNone);
        lead_.fill(false);
        // glibc's wchar_t holds UTF-32 in the machine's byte order.
        const Iconv cd("CP932", "WCHAR_T");
        if (!cd.ok())
            return;
        for (int b = 0; b < 256; ++b) {
            const char in[1] = {static_cast<char>(b)};
            const Result r = Convert(cd, in, 1);
            if (r.consumed == 1)
                single_[static_cast<std::size_t>(b)] = r.c;
            else if (r.incomplete)
                lead_[static_cast<std::size_t>(b)] = true;
        }
        for (int lead = 0; lead < 256; ++lead) {
            if (!lead_[static_cast<std::size_t>(lead)])
                continue;
            for (int trail = 0; trail < 256; ++trail) {
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const Result r = Convert(cd, in, 2);
                if (r.consumed == 2)
                    pair_[static_cast<std::size_t>(lead << 8 | trail)] = r.c;
            }
        }
    }

    struct Result {
        std::size_t consumed = 0;
        bool incomplete = false;
        char32_t c = kNone;
    };

    // One character into UTF-32.
    static Result Convert(const Iconv& cd, const char* bytes, std::size_t size)
    {
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(bytes);
        std::size_t inLeft = size;
        wchar_t out[2] = {};
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        const std::size_t r = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        Result result;
        if (r == static_cast<std::size_t>(-1) && errno == EINVAL)
            result.incomplete = true;
        if (r != static_cast<std::size_t>(-1) && sizeof out - outLeft == sizeof(wchar_t)) {
            result.consumed = size - inLeft;
            result.c = static_cast<char32_t>(out[0]);
        }
        return result;
    }

    std::array<char32_t, 256> single_;
    std::array<bool, 256> lead_;
    std::vector<char32_t> pair_;
};

// A byte that starts no character becomes U+FFFD, and decoding goes on with the next
// byte; so does a NUL. `errors` counts them.
std::string DecodeCp932(std::string_view bytes, std::size_t* errors = nullptr)
{
    const Cp932Table& table = Cp932Table::Get();
    std::string out;
    out.reserve(bytes.size() * 3 / 2 + 16);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        char32_t c = Cp932Table::kNone;
        std::size_t used = 1;
        if (table.isLead(b) && i + 1 < bytes.size())
            c = table.pair(b, static_cast<unsigned char>(bytes[i + 1]));
        if (c != Cp932Table::kNone)
            used = 2;
        else
            c = table.single(b);
        if (c == Cp932Table::kNone || c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += kReplacement;
            if (errors)
                ++*errors;
        } else
            AppendUtf8(out, c);
        i += used;
    }
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

} // namespace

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

namespace {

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

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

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

DecodedLine DecodeProfileLine(std::string_view bytes, bool markedUtf8)
{
    const bool hasNul = bytes.find('\0') != std::string_view::npos;
    const Utf8Evidence e = WeighUtf8(bytes);
    if (e.broken == 0)
        return {SanitizeUtf8(bytes), !hasNul, false};
    std::size_t sjisErrors = 0;
    std::string sjis = DecodeCp932(bytes, &sjisErrors);
    // A line with as much well-formed UTF-8 as broken bytes is UTF-8 that lost a byte
    // or was cut off in a character; read as Shift_JIS, all of it would turn to
    // nonsense that merely happens to decode. Shift_JIS text is mostly bytes that start
    // no UTF-8 character, since its lead bytes 0x81-0x9F continue one.
    if (e.multiByte >= e.broken || (markedUtf8 && sjisErrors > 0))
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
    const bool marked = StartsWith(bytes, kUtf8Mark);
    if (marked)
        d.encoding = TextEncoding::Utf8WithBom;
    bytes = SkipUtf8Marks(bytes);
    // Line by line, so that one line in another encoding or with a broken byte spoils
    // no other. Line ends are ASCII in both encodings and never part of a Shift_JIS pair.
    bool anyShiftJis = false;
    d.utf8.reserve(bytes.size() + bytes.size() / 2);
    while (!bytes.empty()) {
        const std::size_t end = bytes.find_first_of("\r\n");
        const std::size_t cut = end == std::string_view::npos ? bytes.size() : end;
        DecodedLine line = DecodeProfileLine(bytes.substr(0, cut), marked);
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

std::string TruncateUtf8(std::string_view text, std::size_t maxCodePoints)
{
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < text.size() && count < maxCodePoints; ++count) {
        const std::size_t n = Utf8SequenceLength(text.substr(pos));
        pos += n == 0 ? 1 : n;
    }
    return std::string(text.substr(0, pos));
}
