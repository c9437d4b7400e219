#include "text_encoding.h"

#include <cerrno>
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
    Iconv(const char* from) : cd_(iconv_open("UTF-8", from)) {}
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

// Decodes with iconv; a byte that starts no valid character becomes U+FFFD and decoding
// goes on after it (`unit` bytes are skipped: 1 for Shift_JIS, 2 for UTF-16).
std::string DecodeWith(const char* from, std::string_view bytes, std::size_t unit)
{
    const Iconv cd(from);
    if (!cd.ok())
        return SanitizeUtf8(bytes);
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
        out += kReplacement;
        const std::size_t skip = inLeft < unit ? inLeft : unit;
        in += skip;
        inLeft -= skip;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    // A decoder may still produce a NUL (the byte 0 is valid Shift_JIS).
    return SanitizeUtf8(out);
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

DecodedText Decode(std::string_view bytes)
{
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return {SanitizeUtf8(bytes.substr(3)), TextEncoding::Utf8WithBom};
    if (StartsWith(bytes, "\xFF\xFE"))
        return {DecodeWith("UTF-16LE", bytes.substr(2), 2), TextEncoding::Utf16Le};
    if (StartsWith(bytes, "\xFE\xFF"))
        return {DecodeWith("UTF-16BE", bytes.substr(2), 2), TextEncoding::Utf16Be};
    // Japanese text in Shift_JIS is practically never well-formed UTF-8 (its lead
    // bytes 0x81-0x9F are UTF-8 continuation bytes), so well-formed means UTF-8.
    if (IsValidUtf8(bytes))
        return {SanitizeUtf8(bytes), TextEncoding::Utf8};
    return {DecodeWith("CP932", bytes, 1), TextEncoding::ShiftJis};
}

} // namespace

DecodedText DecodeProfileText(std::string_view bytes)
{
    DecodedText d = Decode(bytes);
    // A second byte-order mark (an editor adding one to a file that had one) is no text;
    // left in, it would turn into the mark of the file written next.
    std::size_t marks = 0;
    while (d.utf8.compare(marks, 3, "\xEF\xBB\xBF") == 0)
        marks += 3;
    d.utf8.erase(0, marks);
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
