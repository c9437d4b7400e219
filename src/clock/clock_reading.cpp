// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock_reading.h"

#include "tick.h"
#include "time_control.h"

namespace {

std::string Numk(int value, const char* counter)
{
    return "<NUMK VAL=" + std::to_string(value) + " COUNTER=" + counter + ">";
}

const char* SideWord(int side)
{
    // Callers choose the side with one of the two indexes, and the apostrophe belongs to the
    // phonetic spelling.
    return side == kSente ? "せんて" : "ご'て";
}

// "<NUMK VAL=1 COUNTER=じかん><NUMK VAL=5 COUNTER=ふん>": the parts that are not zero, and
// 0 seconds for nothing at all. Four hours is spelt out, as in the clock's own calls.
std::string Duration(int seconds, bool withSeconds)
{
    // The total is split by remainders: 3725 seconds gives 1 hour, 2 minutes and 5 seconds.
    const int h = seconds / 3600;
    const int m = seconds % 3600 / 60;
    const int s = seconds % 60;
    std::string text;
    if (h == 4)
        text += "よじかん";
    else if (h > 0)
        text += Numk(h, "じかん");
    if (m > 0)
        text += Numk(m, "ふん");
    if (withSeconds && s > 0)
        text += Numk(s, "びょう");
    // Without seconds, 45 seconds left no part above, so 0 minutes is read rather than silence.
    if (text.empty())
        text = withSeconds ? Numk(0, "びょう") : Numk(0, "ふん");
    return text;
}

std::string SideTime(const GameFields& g, int side, bool toMove)
{
    std::string text = std::string(SideWord(side)) + "、";
    // Main time comes first. Only at zero does the mode decide between time run out and the
    // per-move limit.
    if (g.NokoriTime[side] > 0) {
        text += "のこり" + Duration(g.NokoriTime[side], !WholeMinutes(g));
    } else if (!HasLimit(g.TimeMode)) {
        text += "じかんぎれ";
    } else {
        text += "びょうよみ";
        if (toMove) {
            // Once the elapsed seconds pass the allowance the difference is negative, so it is
            // held at 0 before it reaches the number tag.
            const int left = MoveAllowance(g, side) - g.KeikaTime[side];
            text += "、のこり" + Numk(left > 0 ? left : 0, "びょう");
        }
    }
    if (g.TimeMode == TimeControl::Kouryo)
        text += "、こうりょじかん/のこり" + Numk(g.KouryoNokori[side], "かい");
    return text + "。";
}

} // namespace

std::string ClockReadingText(const GameFields& g, GamePhase phase)
{
    std::string text;
    switch (phase) {
    case GamePhase::Ready:
        text = "たいきょく/まえです。";
        break;
    case GamePhase::Ended:
        text = "たいきょくは/おわりました。";
        break;
    default:
        // Tesu counts completed moves, so after 12 of them the reading names move 13, the one
        // being thought about.
        text = std::string(SideWord(g.Teban)) + "の/ばん、" + Numk(g.Tesu + 1, "て") + "め";
        if (phase == GamePhase::Paused)
            text += "、ちゅうだんちゅう";
        else if (phase == GamePhase::TimeOver)
            text += "、たいむお'ーばー";
        text += "。";
        break;
    }
    // A pause and a time over count as running here, so the side to move still gets its seconds
    // under the limit.
    const bool running = phase != GamePhase::Ready && phase != GamePhase::Ended;
    for (const int side : {kSente, kGote})
        text += SideTime(g, side, running && side == g.Teban);
    return text;
}

std::string SideToMoveReadingText(const GameFields& g)
{
    // With no side to move, Teban is -1 and would index outside the arrays, hence the empty text.
    return IsSide(g.Teban) ? SideTime(g, g.Teban, true) : std::string();
}

std::string MoveConfirmText(int sideToMove)
{
    return std::string(SideWord(sideToMove)) + "。";
}

int SecondsToNextCall(const GameFields& g, int horizon)
{
    if (!IsSide(g.Teban))
        return -1;
    // The seconds ahead are played out on a copy, so looking forward leaves the real clock as it
    // was.
    GameFields ahead = g;
    for (int second = 1; second <= horizon; ++second) {
        const TickStep step = CountSecond(ahead);
        // A step that is not plain main time or limit counts as a call even if its speech is
        // empty.
        if (!step.speech.empty() || (step.kind != TickCase::MainTime && step.kind != TickCase::Limit))
            return second;
    }
    return -1;
}
