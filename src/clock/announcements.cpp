// SPDX-License-Identifier: GPL-3.0-or-later
#include "announcements.h"

#include "../speech/speakable.h"

namespace {

std::string Numk(int value, const char* counter)
{
    return "<NUMK VAL=" + std::to_string(value) + " COUNTER=" + counter + ">";
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::string PlayerCall(const GameFields& g, int side)
{
    // A reading from a file may hold what the voice cannot say, or a tag: only the rest of
    // it is said, and the announcement with it.
    const std::string yomi = SpeakableReading(g.TaiKyokushaYomi[side]);
    std::string call = (side == kSente ? "せんて、" : "ご'て、") + yomi;
    if (g.IsAddSan) {
        if (!yomi.empty())
            call += "さん、";
    } else if (!EndsWith(call, "、")) {
        call += "、";
    }
    return call;
}

std::string WinnerCall(const GameFields& g, int winner)
{
    std::string call = (winner == kSente ? "せんて/" : "ご'て/") + SpeakableReading(g.TaiKyokushaYomi[winner]);
    if (g.IsAddSan)
        call += "さん";
    return call;
}

std::string WithoutPlayerNames(const GameFields& g, const std::string& text)
{
    GameFields unnamed = g;
    unnamed.TaiKyokushaYomi = {"", ""};
    std::string out = text;
    // Each call as it is made with the name, and as it is made without it.
    for (int side : {kSente, kGote}) {
        const std::pair<std::string, std::string> calls[] = {
            {PlayerCall(g, side), PlayerCall(unnamed, side)},
            {WinnerCall(g, side), (side == kSente ? "せんて/" : "ご'て/")},
        };
        for (const auto& [named, bare] : calls) {
            if (named == bare)
                continue;
            for (std::size_t at = out.find(named); at != std::string::npos; at = out.find(named, at + bare.size()))
                out.replace(at, named.size(), bare);
        }
    }
    return out;
}

// Four hours is said without a number tag: the voice's reading of 4 before じかん is
// よじかん, but it is spelt out so every voice says it the same way.
std::string HoursText(const std::string& call, int hours)
{
    if (hours == 4)
        return call + "のこりよじかんです。";
    return call + "のこり" + Numk(hours, "じかん") + "です。";
}

std::string MinutesText(const std::string& call, int minutes)
{
    return call + "のこり" + Numk(minutes, "ふん") + "です。";
}

std::string HoursMinutesText(const std::string& call, int hours, int minutes)
{
    const std::string hourPart = hours == 4 ? "よじかん" : Numk(hours, "じかん");
    return call + "のこり" + hourPart + Numk(minutes, "ふん") + "です。";
}

std::string SecondOfMinuteText(int second)
{
    return Numk(second, "びょう") + "。";
}

std::string MainTimeSpentText(const std::string& call, int limitTime)
{
    return call + "もちじかんが/なくなりました。これより、い'って/" + Numk(limitTime, "びょう") +
           "いないに/さ'して/ください。";
}

std::string MainTimeSpentShortText(const std::string& call)
{
    return call + "もちじかんが/なくなりました。";
}

std::string TensOfLimitText(int keikaTime)
{
    return Numk(keikaTime, "びょう") + "。";
}

std::string LastSecondsText(int count)
{
    return "<NUM VAL=" + std::to_string(count) + ">。";
}

// Before the first move is completed there is no move count to give: the time ran out.
std::string WinnerText(int tesu, const std::string& winnerCall)
{
    const std::string how = tesu > 0 ? Numk(tesu, "て") + "で、" : "じかんぎれで、";
    return how + winnerCall + "の/か'ちです。";
}

std::string SecondsLeftText(int seconds)
{
    if (seconds == 10)
        return Numk(seconds, "びょう") + "。";
    return "のこり" + Numk(seconds, "びょう") + "。";
}

std::string CountdownText(int seconds)
{
    return "<NUM VAL=" + std::to_string(seconds) + ">。";
}

std::string KouryoStartText(const std::string& call, int unitNumber, int unitsLeft)
{
    const std::string which = call + "こうりょじかん、" + Numk(unitNumber, "かいめ") + "。";
    if (unitsLeft <= 0)
        return which + "これが/さ'いごです。";
    return which + "のこり" + Numk(unitsLeft, "かい") + "です。";
}

std::string KouryoLeftText(int unitsLeft)
{
    if (unitsLeft <= 0)
        return "こうりょじかんは/のこっていません。";
    return "こうりょじかんは、のこり" + Numk(unitsLeft, "かい") + "です。";
}

std::string ResultMessage(int tesu, const std::string& winnerCaption, bool addSan)
{
    const std::string how = tesu > 0 ? std::to_string(tesu) + "手で、" : "時間切れで、";
    return how + winnerCaption + (addSan ? "さん" : "") + "の勝ち!!";
}
