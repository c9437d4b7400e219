// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown_texts.h"

namespace koe {

std::string count_text(int count)
{
    return "<NUM VAL=" + std::to_string(count) + ">。";
}

std::string seconds_text(int seconds)
{
    return "<NUMK VAL=" + std::to_string(seconds) + " COUNTER=びょう>。";
}

std::string seconds_left_text(int seconds)
{
    return "のこり" + seconds_text(seconds);
}

std::vector<std::string> countdown_texts()
{
    std::vector<std::string> texts;
    for (int k = 1; k <= 9; ++k)
        texts.push_back(count_text(k));
    // The tens of a limit, and the 55th second of a minute in whole-minute mode.
    for (int k = 10; k <= 50; k += 10)
        texts.push_back(seconds_text(k));
    texts.push_back(seconds_text(55));
    // The last minute of a game without a limit (切れ負け, フィッシャー): one text every ten
    // seconds down to 20 (10 is said without のこり, to end before the next second), then
    // the count above.
    for (int k = 20; k <= 50; k += 10)
        texts.push_back(seconds_left_text(k));
    return texts;
}

}  // namespace koe
