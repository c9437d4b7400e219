// SPDX-License-Identifier: GPL-3.0-or-later
// Names of the cases of parametrised suites, so that ctest lists each case by a name that
// says what it is and is the same in every build, never by the bytes of its parameter.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

// The ASCII letters and digits of `text`; any run of other bytes becomes one '_', and none
// is left at either end.
inline std::string ParamName(std::string_view text)
{
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

// For cases told apart by a text that may be all kana or punctuation: the case's place in
// its list, then whatever ASCII the text holds ("3_NUMK_VAL_10_COUNTER").
inline std::string IndexedParamName(std::size_t index, std::string_view text)
{
    const std::string ascii = ParamName(text);
    return "Case" + std::to_string(index) + (ascii.empty() ? "" : "_" + ascii);
}

// The generator for cases with a text member `text`.
struct ByIndexAndText {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return IndexedParamName(info.index, info.param.text);
    }
};
