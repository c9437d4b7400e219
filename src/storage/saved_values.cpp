// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved_values.h"

#include "text_encoding.h"

#include <algorithm>

int ClampSeconds(int seconds)
{
    return std::clamp(seconds, 0, kMaxStoredSeconds);
}

int ClampMoves(int moves)
{
    return std::clamp(moves, 0, kMaxStoredMoves);
}

std::string ClampText(std::string_view text)
{
    std::string cut = TruncateUtf8(text, kMaxTextCodePoints);
    // Blanks at the end of a value do not survive the file; a cut must not leave any.
    while (!cut.empty() && (cut.back() == ' ' || cut.back() == '\t'))
        cut.pop_back();
    return cut;
}
