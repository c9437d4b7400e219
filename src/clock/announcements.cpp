// SPDX-License-Identifier: GPL-3.0-or-later
#include "announcements.h"
#include "countdown_texts.h"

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
    const std::string& yomi = g.TaiKyokushaYomi[side];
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
    std::string call = (winner == kSente ? "せんて/" : "ご'て/") + g.TaiKyokushaYomi[winner];
    if (g.IsAddSan)
        call += "さん";
    return call;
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
    return koe::seconds_text(second);
}

std::string MainTimeSpentText(const std::string& call, int limitTime)
{
    return call + "もちじかんが/なくなりました。これより、い'って/" + Numk(limitTime, "びょう") +
           "いないに/さ'して/ください。";
}

std::string TensOfLimitText(int keikaTime)
{
    return koe::seconds_text(keikaTime);
}

std::string LastSecondsText(int count)
{
    return koe::count_text(count);
}

std::string WinnerText(int tesu, const std::string& winnerCall)
{
    return Numk(tesu, "て") + "で、" + winnerCall + "の/か'ちです。";
}

std::string SecondsLeftText(int seconds)
{
    if (seconds == 10)
        return koe::seconds_text(seconds);
    return koe::seconds_left_text(seconds);
}

std::string CountdownText(int seconds)
{
    return koe::count_text(seconds);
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
    return std::to_string(tesu) + "手で、" + winnerCaption + (addSan ? "さん" : "") + "の勝ち!!";
}
