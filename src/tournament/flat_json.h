// SPDX-License-Identifier: GPL-3.0-or-later
// A strict reader of the one shape the hall's messages have: a single JSON object whose
// values are strings, numbers, true, false or null. Anything else (nesting, a repeated
// name, text after the object, bad UTF-8 escapes) is refused whole, so a message is
// either understood exactly or not acted on.
#pragma once
#include "../clock/json_string.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct JsonNull {
    bool operator==(const JsonNull&) const = default;
};
using FlatValue = std::variant<JsonNull, bool, double, std::string>;
using FlatObject = std::map<std::string, FlatValue, std::less<>>;

std::optional<FlatObject> ReadFlatObject(std::string_view text);

