// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp932.h"

#include "text_encoding.h"
#include "utf8_text.h"

#include <algorithm>
#include <cerrno>

namespace encoding_detail {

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
        out += kReplacementCharacter;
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

std::string DecodeCp932(std::string_view bytes, std::size_t* errors)
{
    std::string out;
    out.reserve(bytes.size() * 3 / 2 + 16);
    ForEachCp932Character(bytes, [&](char32_t c) {
        if (c == Cp932Table::kNone || c == 0) {
            out += kReplacementCharacter;
            if (errors)
                ++*errors;
        } else {
            AppendUtf8(out, c);
        }
    });
    return out;
}

} // namespace encoding_detail

using namespace encoding_detail;

std::string EncodeCp932(std::string_view utf8, std::size_t* unencodable)
{
    if (unencodable)
        *unencodable = 0;
    const std::string text = SanitizeUtf8(utf8);
    const Iconv cd("UTF-8", "CP932");
    std::string out;
    if (!cd.ok()) {
        // No converter: only the ASCII part can be said.
        for (unsigned char c : text)
            if (c < 0x80)
                out += static_cast<char>(c);
        return out;
    }
    out.reserve(text.size());
    char buffer[4096];
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (r != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // A character code page 932 lacks: a full-width question mark in its place.
        out += "\x81\x48";
        if (unencodable)
            ++*unencodable;
        const std::size_t skip = std::max<std::size_t>(1, Utf8SequenceLength(std::string_view(in, inLeft)));
        in += std::min(skip, inLeft);
        inLeft -= std::min(skip, inLeft);
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}
