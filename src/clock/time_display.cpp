// SPDX-License-Identifier: GPL-3.0-or-later
#include "time_display.h"

#include "time_control.h"

#include <algorithm>

namespace {

std::string TwoDigits(int v)
{
    return (v < 10 ? "0" : "") + std::to_string(v);
}

} // namespace

std::string FormatHms(int seconds, bool withSeconds)
{
    seconds = std::min(seconds, kMaxShownSeconds);
    const int h = seconds / 3600;
    const int m = (seconds % 3600) / 60;
    std::string text = TwoDigits(h) + ":" + TwoDigits(m);
    if (withSeconds)
        text += ":" + TwoDigits(seconds % 60);
    return text;
}

std::string LimitFigures(int keikaTime)
{
    std::string digits = std::to_string(keikaTime);
    if (keikaTime >= 0 && digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

std::string KouryoLine(const GameFields& g, int side)
{
    const std::string left = "残り" + std::to_string(g.KouryoNokori[side]) + "回";
    const int u = g.KouryoUsing[side];
    if (u <= 0)
        return "考慮時間 " + left;
    return "考慮" + std::to_string(std::max(g.KouryoCount - g.KouryoNokori[side], 1)) + "回目 " + left;
}

PanelTexts DrawTimeTexts(const GameFields& g, int side)
{
    PanelTexts t;
    if (g.NokoriTime[side] <= 0 && HasLimit(g.TimeMode)) {
        t.underLimit = true;
        t.figures = LimitFigures(SecondsInPeriod(g, side));
        if (g.TimeMode == TimeControl::Kouryo)
            t.usedLine = KouryoLine(g, side);
        else if (g.MaxTime[side] <= 0)
            // Red figures from the first move on would look like a time already lost:
            // the line says this side plays every move in the limit from the start.
            t.usedLine = "持ち時間なし 秒読み" + std::to_string(g.LimitTime[side]) + "秒";
        return t;
    }
    if (g.NokoriTime[side] <= 0) {
        // Sudden death: the time is over, and the move may still go on if the players
        // agree to continue.
        t.underLimit = true;
        t.figures = FormatHms(0, true);
        t.usedLine = "今回消費 " + FormatHms(g.KeikaTime[side], true);
        return t;
    }
    const bool withSeconds = !WholeMinutes(g);
    t.figures = FormatHms(g.NokoriTime[side], withSeconds);
    t.usedLine = "今回消費 " + FormatHms(g.KeikaTime[side], withSeconds);
    return t;
}

std::string FreshUsedLine(bool wholeMinutes)
{
    return wholeMinutes ? "今回消費 00:00" : "今回消費 00:00:00";
}

std::string MaxTimeText(int maxTime)
{
    if (maxTime <= 0)
        return "なし";
    maxTime = std::min(maxTime, kMaxShownSeconds);
    if (maxTime < 3600)
        return std::to_string(maxTime / 60) + "分";
    return std::to_string(maxTime / 3600) + "時間" + TwoDigits((maxTime % 3600) / 60) + "分";
}

std::string LimitTimeText(int limitTime)
{
    return std::to_string(limitTime) + "秒以内";
}

std::string SenGoCaption(int side, const std::string& name)
{
    const std::string base = side == kSente ? "先手" : "後手";
    return name.empty() ? base : base + " " + name;
}

std::string SenGoReplayCaption(int side, const std::string& name)
{
    return (side == kSente ? "先手　" : "後手　") + name;
}
