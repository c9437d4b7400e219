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
    return TruncateUtf8(text, kMaxTextCodePoints);
}
