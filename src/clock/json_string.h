// SPDX-License-Identifier: GPL-3.0-or-later
// A JSON string for the states the clock hands to pages and brokers: quotes, backslashes
// and control characters escaped, everything else (the UTF-8 of the names) as it is.
#pragma once
#include <string>
#include <string_view>

// `text` as a JSON string, with its quotes.
std::string JsonString(std::string_view text);
