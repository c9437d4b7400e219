// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_view.h"

#include "json_string.h"
#include "time_control.h"
#include "time_display.h"

#include <cstdio>

namespace {

// "1時間", "1時間30分", "10分", "1分30秒", "なし": the shortest way to say it.
std::string Spoken(int seconds)
{
    if (seconds <= 0)
        return "なし";
    std::string out;
    if (seconds >= 3600)
        out += std::to_string(seconds / 3600) + "時間";
    if (seconds % 3600 >= 60)
        out += std::to_string(seconds % 3600 / 60) + "分";
    if (seconds % 60 > 0)
        out += std::to_string(seconds % 60) + "秒";
    return out;
}

std::string ControlText(const GameFields& g)
{
    std::string text = "持ち時間" + Spoken(g.MaxTime[kSente]);
    if (g.MaxTime[kGote] != g.MaxTime[kSente])
        text += "/" + Spoken(g.MaxTime[kGote]);
    const std::string limit = " 秒読み" + std::to_string(g.LimitTime[kSente]) + "秒";
    switch (g.TimeMode) {
    case TimeControl::Byoyomi:
        return text + limit;
    case TimeControl::Kiremake:
        return text + " 切れ負け";
    case TimeControl::Kouryo:
        return text + limit + " 考慮時間" + Spoken(g.KouryoTime) + "×" + std::to_string(g.KouryoCount) + "回";
    case TimeControl::Fischer:
        return text + " 1手ごとに+" + std::to_string(g.IncrementTime) + "秒";
    }
    return text;
}

} // namespace

GameView MakeGameView(const GameFields& g, const WindowFacts& facts)
{
    GameView v;
    v.title = facts.title;
    v.phase = PhaseOf(g, facts.paused);
    v.teban = IsSide(g.Teban) ? g.Teban : kNoSide;
    v.senteOnLeft = facts.senteOnLeft;
    v.tesu = g.Tesu;
    v.mode = g.TimeMode;
    v.wholeMinutes = WholeMinutes(g);
    // The info panel's texts, as the window writes them.
    v.mainTime = MaxTimeText(g.MaxTime[kSente]);
    if (g.MaxTime[kGote] != g.MaxTime[kSente])
        v.mainTime += "/" + MaxTimeText(g.MaxTime[kGote]);
    const ControlTexts control = ControlInfoTexts(g);
    v.controlCaption = control.caption;
    v.controlValue = control.value;
    v.controlText = ControlText(g);
    for (int i : {kSente, kGote}) {
        const PanelTexts t = DrawTimeTexts(g, i);
        SideView& s = v.sides[i];
        s.caption = facts.captions[i];
        s.figures = t.figures;
        s.usedLine = t.usedLine;
        s.underLimit = t.underLimit;
        s.toMove = i == v.teban;
        s.panel = t.underLimit ? kLimitColor : kMainTimeColor;
        s.numbers = s.toMove ? g.HColor : kSilver;
        s.unitsLeft = g.TimeMode == TimeControl::Kouryo ? g.KouryoNokori[i] : -1;
    }
    return v;
}

const char* PhaseName(GamePhase phase)
{
    switch (phase) {
    case GamePhase::Ready:
        return "ready";
    case GamePhase::Running:
        return "running";
    case GamePhase::Paused:
        return "paused";
    case GamePhase::TimeOver:
        return "timeover";
    case GamePhase::Ended:
        return "ended";
    }
    return "ready";
}

const char* ModeName(TimeControl mode)
{
    switch (mode) {
    case TimeControl::Byoyomi:
        return "byoyomi";
    case TimeControl::Kiremake:
        return "kiremake";
    case TimeControl::Kouryo:
        return "kouryo";
    case TimeControl::Fischer:
        return "fischer";
    }
    return "byoyomi";
}

namespace {

void AppendString(std::string& out, const std::string& text)
{
    out += JsonString(text);
}

void AppendColor(std::string& out, Rgb c)
{
    char hex[10];
    std::snprintf(hex, sizeof hex, "\"#%02x%02x%02x\"", c.r, c.g, c.b);
    out += hex;
}

const char* Bool(bool b)
{
    return b ? "true" : "false";
}

} // namespace

std::string GameViewJson(const GameView& view)
{
    std::string out;
    out.reserve(768);
    out += "{\"title\":";
    AppendString(out, view.title);
    out += ",\"phase\":\"";
    out += PhaseName(view.phase);
    out += "\",\"teban\":" + std::to_string(view.teban);
    out += ",\"tesu\":" + std::to_string(view.tesu);
    out += ",\"tesuText\":";
    AppendString(out, std::to_string(view.tesu) + "手");
    out += ",\"mode\":\"";
    out += ModeName(view.mode);
    out += "\",\"wholeMinutes\":";
    out += Bool(view.wholeMinutes);
    out += ",\"mainTime\":";
    AppendString(out, view.mainTime);
    out += ",\"controlCaption\":";
    AppendString(out, view.controlCaption);
    out += ",\"controlValue\":";
    AppendString(out, view.controlValue);
    out += ",\"controlText\":";
    AppendString(out, view.controlText);
    out += ",\"sides\":[";
    for (int i : {kSente, kGote}) {
        const SideView& s = view.sides[i];
        if (i == kGote)
            out += ',';
        out += "{\"caption\":";
        AppendString(out, s.caption);
        out += ",\"figures\":";
        AppendString(out, s.figures);
        out += ",\"usedLine\":";
        AppendString(out, s.usedLine);
        out += ",\"underLimit\":";
        out += Bool(s.underLimit);
        out += ",\"toMove\":";
        out += Bool(s.toMove);
        out += ",\"panel\":";
        AppendColor(out, s.panel);
        out += ",\"numbers\":";
        AppendColor(out, s.numbers);
        out += ",\"unitsLeft\":" + std::to_string(s.unitsLeft);
        out += '}';
    }
    out += "],\"senteOnLeft\":";
    out += Bool(view.senteOnLeft);
    out += '}';
    return out;
}
