// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/game_view.h"
#include "clock/time_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

WindowFacts Facts(bool paused = false)
{
    return {"名人戦第1局", {"先手 山田", "後手 川口"}, paused};
}

// A game under way: sente to move after `tesu` moves.
GameFields Running(TimeControl mode)
{
    GameFields g;
    g.TimeMode = mode;
    ResetTimes(g);
    g.Teban = kSente;
    g.Tesu = 12;
    return g;
}

struct PhaseCase {
    const char* name;
    GameFields g;
    bool paused;
    GamePhase expected;
};

TEST(GamePhaseRule, EveryStateOfTheClock)
{
    std::vector<PhaseCase> cases;
    cases.push_back({"before the first move", GameFields{}, false, GamePhase::Ready});
    // A stop button that reads 時計スタート before a game means nothing.
    cases.push_back({"ready, caption of a pause", GameFields{}, true, GamePhase::Ready});
    cases.push_back({"running", Running(TimeControl::Byoyomi), false, GamePhase::Running});
    cases.push_back({"paused", Running(TimeControl::Byoyomi), true, GamePhase::Paused});
    {
        GameFields g = Running(TimeControl::Byoyomi);
        g.NokoriTime[kSente] = 0;
        g.IsMaxTime0[kSente] = true;
        g.KeikaTime[kSente] = 29;
        cases.push_back({"秒読み, one second left", g, false, GamePhase::Running});
        g.KeikaTime[kSente] = 30;
        cases.push_back({"秒読み, the limit reached", g, false, GamePhase::TimeOver});
        cases.push_back({"time over, then the stop button", g, true, GamePhase::TimeOver});
        g.IsTaikyokuEnd = true;
        cases.push_back({"ended on time", g, true, GamePhase::Ended});
    }
    {
        GameFields g = Running(TimeControl::Byoyomi);
        g.NokoriTime[kGote] = 0;
        g.KeikaTime[kGote] = 45;
        cases.push_back({"the other side's figures do not end the game", g, false, GamePhase::Running});
    }
    {
        GameFields g = Running(TimeControl::Kiremake);
        g.NokoriTime[kSente] = 1;
        cases.push_back({"切れ負け, one second left", g, false, GamePhase::Running});
        g.NokoriTime[kSente] = 0;
        cases.push_back({"切れ負け, the main time gone", g, false, GamePhase::TimeOver});
    }
    {
        GameFields g = Running(TimeControl::Fischer);
        g.NokoriTime[kSente] = 0;
        cases.push_back({"フィッシャー, the main time gone", g, false, GamePhase::TimeOver});
    }
    {
        GameFields g = Running(TimeControl::Kouryo);
        g.NokoriTime[kSente] = 0;
        g.IsMaxTime0[kSente] = true;
        g.KeikaTime[kSente] = 30;
        g.KouryoNokori[kSente] = 1;
        cases.push_back({"考慮時間, a unit still left at the limit", g, false, GamePhase::Running});
        g.KouryoNokori[kSente] = 0;
        g.KouryoUsing[kSente] = 1;
        g.KeikaTime[kSente] = 30 + 59;
        cases.push_back({"考慮時間, in the last unit", g, false, GamePhase::Running});
        g.KeikaTime[kSente] = 30 + 60;
        cases.push_back({"考慮時間, every unit spent", g, false, GamePhase::TimeOver});
    }
    for (const PhaseCase& c : cases)
        EXPECT_EQ(PhaseOf(c.g, c.paused), c.expected) << c.name;
}

TEST(GameViewSides, FiguresColoursAndTheSideToMove)
{
    GameFields g = Running(TimeControl::Byoyomi);
    g.NokoriTime = {3599, 3600};
    g.KeikaTime = {1, 0};
    const GameView v = MakeGameView(g, Facts());
    EXPECT_EQ(v.title, "名人戦第1局");
    EXPECT_EQ(v.teban, kSente);
    EXPECT_EQ(v.tesu, 12);
    EXPECT_EQ(v.sides[kSente].caption, "先手 山田");
    EXPECT_EQ(v.sides[kGote].caption, "後手 川口");
    EXPECT_EQ(v.sides[kSente].figures, "00:59:59");
    EXPECT_EQ(v.sides[kSente].usedLine, "今回消費 00:00:01");
    EXPECT_TRUE(v.sides[kSente].toMove);
    EXPECT_FALSE(v.sides[kGote].toMove);
    EXPECT_EQ(v.sides[kSente].numbers, (Rgb{255, 232, 96}));
    EXPECT_EQ(v.sides[kGote].numbers, kSilver);
    EXPECT_EQ(v.sides[kSente].panel, kMainTimeColor);

    // Under the limit the panel turns red and the figures count the move's seconds.
    g.Teban = kGote;
    g.NokoriTime[kGote] = 0;
    g.IsMaxTime0[kGote] = true;
    g.KeikaTime[kGote] = 7;
    const GameView limit = MakeGameView(g, Facts());
    EXPECT_EQ(limit.sides[kGote].figures, "007");
    EXPECT_EQ(limit.sides[kGote].usedLine, "");
    EXPECT_TRUE(limit.sides[kGote].underLimit);
    EXPECT_EQ(limit.sides[kGote].panel, kLimitColor);
    EXPECT_EQ(limit.sides[kGote].numbers, (Rgb{255, 232, 96}));
    EXPECT_EQ(limit.sides[kSente].numbers, kSilver);

    // Before a game nobody is to move and both figures are silver.
    const GameView ready = MakeGameView(GameFields{}, Facts());
    EXPECT_EQ(ready.teban, kNoSide);
    for (const SideView& s : ready.sides) {
        EXPECT_FALSE(s.toMove);
        EXPECT_EQ(s.numbers, kSilver);
    }
}

struct ModeCase {
    TimeControl mode;
    bool wholeMinutes;
    const char* modeName;
    const char* caption;
    const char* value;
    const char* figures;
};

TEST(GameViewControl, EachModeAsTheInfoPanelShowsIt)
{
    const std::vector<ModeCase> cases = {
        {TimeControl::Byoyomi, false, "byoyomi", "消費後1手", "30秒以内", "01:00:00"},
        {TimeControl::Byoyomi, true, "byoyomi", "消費後1手", "30秒以内", "01:00"},
        {TimeControl::Kiremake, false, "kiremake", "消費後", "切れ負け", "01:00:00"},
        // Whole minutes are not for sudden death: the seconds show.
        {TimeControl::Kiremake, true, "kiremake", "消費後", "切れ負け", "01:00:00"},
        {TimeControl::Kouryo, false, "kouryo", "1手30秒・考慮", "1分×10回", "01:00:00"},
        {TimeControl::Fischer, false, "fischer", "1手ごとに加算", "+10秒", "01:00:00"},
    };
    for (const ModeCase& c : cases) {
        GameFields g;
        g.TimeMode = c.mode;
        g.IsNoNokoriSecond = c.wholeMinutes;
        const GameView v = MakeGameView(g, Facts());
        EXPECT_STREQ(ModeName(v.mode), c.modeName);
        EXPECT_EQ(v.controlCaption, c.caption) << c.modeName;
        EXPECT_EQ(v.controlValue, c.value) << c.modeName;
        EXPECT_EQ(v.sides[kSente].figures, c.figures) << c.modeName << " " << c.wholeMinutes;
        EXPECT_EQ(v.mainTime, "1時間00分");
    }
    GameFields g;
    g.MaxTime = {3600, 1800};
    EXPECT_EQ(MakeGameView(g, Facts()).mainTime, "1時間00分/30分");
}

// One line for a stream's overlay: the main time, then what follows it.
TEST(GameViewControl, OneLineForAStreamsOverlay)
{
    struct Case {
        TimeControl mode;
        int maxSente, maxGote, limit;
        const char* text;
    };
    const std::vector<Case> cases = {
        {TimeControl::Byoyomi, 3600, 3600, 30, "持ち時間1時間 秒読み30秒"},
        {TimeControl::Byoyomi, 5400, 5400, 60, "持ち時間1時間30分 秒読み60秒"},
        {TimeControl::Byoyomi, 600, 600, 10, "持ち時間10分 秒読み10秒"},
        {TimeControl::Byoyomi, 0, 0, 30, "持ち時間なし 秒読み30秒"},
        {TimeControl::Byoyomi, 3600, 1800, 30, "持ち時間1時間/30分 秒読み30秒"},
        {TimeControl::Byoyomi, 90, 90, 30, "持ち時間1分30秒 秒読み30秒"},
        {TimeControl::Kiremake, 900, 900, 30, "持ち時間15分 切れ負け"},
        {TimeControl::Kouryo, 0, 0, 30, "持ち時間なし 秒読み30秒 考慮時間1分×10回"},
        {TimeControl::Fischer, 300, 300, 30, "持ち時間5分 1手ごとに+10秒"},
    };
    for (const Case& c : cases) {
        GameFields g;
        g.TimeMode = c.mode;
        g.MaxTime = {c.maxSente, c.maxGote};
        g.LimitTime = {c.limit, c.limit};
        EXPECT_EQ(MakeGameView(g, Facts()).controlText, c.text) << c.text;
    }
}

TEST(GameViewControl, UnitsLeftOnlyWithThem)
{
    GameFields g = Running(TimeControl::Kouryo);
    g.KouryoNokori = {7, 10};
    const GameView v = MakeGameView(g, Facts());
    EXPECT_EQ(v.sides[kSente].unitsLeft, 7);
    EXPECT_EQ(v.sides[kGote].unitsLeft, 10);
    EXPECT_EQ(MakeGameView(Running(TimeControl::Byoyomi), Facts()).sides[kSente].unitsLeft, -1);
}

TEST(GameViewJsonText, TheWholeTextOfOneState)
{
    GameFields g = Running(TimeControl::Byoyomi);
    g.KeikaTime[kSente] = 3;
    g.NokoriTime[kSente] = 3597;
    EXPECT_EQ(GameViewJson(MakeGameView(g, Facts(true))),
              R"({"title":"名人戦第1局","phase":"paused","teban":0,"tesu":12,"tesuText":"12手","mode":"byoyomi",)"
              R"("wholeMinutes":false,"mainTime":"1時間00分","controlCaption":"消費後1手","controlValue":"30秒以内",)"
              R"("controlText":"持ち時間1時間 秒読み30秒",)"
              R"("sides":[{"caption":"先手 山田","figures":"00:59:57","usedLine":"今回消費 00:00:03",)"
              R"("underLimit":false,"toMove":true,"panel":"#4b0082","numbers":"#ffe860","unitsLeft":-1},)"
              R"({"caption":"後手 川口","figures":"01:00:00","usedLine":"今回消費 00:00:00",)"
              R"("underLimit":false,"toMove":false,"panel":"#4b0082","numbers":"#c0c0c0","unitsLeft":-1}],"senteOnLeft":true})");
    // Panels swapped in the window: the pages are told to swap theirs.
    WindowFacts swapped = Facts(true);
    swapped.senteOnLeft = false;
    const std::string json = GameViewJson(MakeGameView(g, swapped));
    EXPECT_EQ(json.substr(json.size() - 20), R"("senteOnLeft":false})");
}

TEST(GameViewJsonText, NamesAndTitlesAreEscaped)
{
    struct Case {
        std::string title;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"a\"b", R"("a\"b")"},
        {"back\\slash", R"("back\\slash")"},
        {"tab\there", R"("tab\u0009here")"},
        {"line\nbreak", R"("line\u000abreak")"},
        {"</script>", R"("</script>")"},
        {"竜王戦　第7局", R"("竜王戦　第7局")"},
    };
    for (const Case& c : cases) {
        WindowFacts f = Facts();
        f.title = c.title;
        const std::string json = GameViewJson(MakeGameView(GameFields{}, f));
        EXPECT_EQ(json.substr(0, 9 + c.json.size()), "{\"title\":" + c.json) << c.title;
    }
}

TEST(GameViewJsonText, PhaseAndModeNames)
{
    EXPECT_STREQ(PhaseName(GamePhase::Ready), "ready");
    EXPECT_STREQ(PhaseName(GamePhase::Running), "running");
    EXPECT_STREQ(PhaseName(GamePhase::Paused), "paused");
    EXPECT_STREQ(PhaseName(GamePhase::TimeOver), "timeover");
    EXPECT_STREQ(PhaseName(GamePhase::Ended), "ended");
}

} // namespace
