// SPDX-License-Identifier: GPL-3.0-or-later
#include "piece_toss.h"

#include <algorithm>
#include <chrono>
#include <random>

Pawns ThrowPawns(std::uint64_t seed)
{
    std::mt19937_64 generator(seed);
    std::uniform_int_distribution<int> coin(0, 1);
    Pawns pawns{};
    for (bool& p : pawns)
        p = coin(generator) == 0;
    return pawns;
}

std::uint64_t FreshTossSeed()
{
    // The device alone may be a fixed sequence on some systems; the clock makes sure two
    // tosses never start alike.
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<std::uint64_t>(device()) << 32 ^ device()) ^ now;
}

int FaceUpCount(const Pawns& pawns)
{
    return static_cast<int>(std::count(pawns.begin(), pawns.end(), true));
}

bool FirstPlayerStays(const Pawns& pawns)
{
    return FaceUpCount(pawns) >= 3;
}

std::string TossMessage(const std::string& winnerName, bool addSan)
{
    return "振り駒の結果、" + winnerName + (addSan ? "さん" : "") + "の先手となりました。";
}
