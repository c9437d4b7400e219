// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 932 (Shift_JIS as Windows has it) and the system's converters (iconv), for
// the files of the earlier Windows program.
#pragma once
#include <array>
#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>
#include <iconv.h>

namespace encoding_detail {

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
std::string DecodeWith(const char* from, std::string_view bytes, std::size_t unit, bool& clean);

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

// Calls `take` with every character of code page 932 `bytes`, or with kNone for a byte
// that starts no character; decoding goes on with the next byte.
template <typename Take>
void ForEachCp932Character(std::string_view bytes, Take take)
{
    const Cp932Table& table = Cp932Table::Get();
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
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = Cp932Table::kNone;
        take(c);
        i += used;
    }
}

// A byte that starts no character becomes U+FFFD, and so does a NUL. `errors` counts them.
std::string DecodeCp932(std::string_view bytes, std::size_t* errors = nullptr);

} // namespace encoding_detail
