// SPDX-License-Identifier: GPL-3.0-or-later
// The voice prepares the short texts of a countdown when it starts, so that the last
// seconds are said on time. Those it prepares must be the ones the clock says.
#include "clock/tick.h"
#include "countdown_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct Control {
    const char* what;
    TimeControl mode;
    int mainTime;
    int limit;
    bool wholeMinutes;
};

// What the clock says from the last minute of the main time to the end of the move, less
// what is addressed to the player or ends the move: those are texts of a game's own.
std::set<std::string> CountdownOf(const Control& c)
{
    GameFields g;
    g.TimeMode = c.mode;
    g.MaxTime = {c.mainTime, c.mainTime};
    g.NokoriTime = g.MaxTime;
    g.LimitTime = {c.limit, c.limit};
    g.IsNoNokoriSecond = c.wholeMinutes;
    g.SpeakNokoriSeconds_MaxMin = {1, 1};
    g.SpeakNokoriSeconds_FirstSec = {10, 10};
    g.KouryoCount = 1;
    g.TaiKyokushaYomi = {"やまだ", "かわぐち"};
    g.Teban = kSente;
    std::set<std::string> said;
    for (int second = 0; second < 2 * 3600; ++second) {
        const TickStep step = CountSecond(g);
        if (step.kind == TickCase::TimeOver)
            break;
        if (!step.speech.empty() && step.speech.find("せんて") == std::string::npos)
            said.insert(step.speech);
    }
    return said;
}

TEST(CountdownTexts, TheVoicePreparesWhatTheClockCountsDownAndNothingElse)
{
    const Control controls[] = {
        {"秒読み 10 s", TimeControl::Byoyomi, 60, 10, false},
        {"秒読み 30 s", TimeControl::Byoyomi, 60, 30, false},
        {"秒読み 60 s", TimeControl::Byoyomi, 60, 60, false},
        {"秒読み, whole minutes", TimeControl::Byoyomi, 180, 30, true},
        {"切れ負け", TimeControl::Kiremake, 120, 30, false},
        {"フィッシャー", TimeControl::Fischer, 120, 30, false},
        {"考慮時間, a unit of 60 s", TimeControl::Kouryo, 60, 30, false},
    };
    const std::vector<std::string> list = koe::countdown_texts();
    const std::set<std::string> prepared(list.begin(), list.end());
    EXPECT_EQ(prepared.size(), list.size()) << "a text prepared twice";
    std::set<std::string> saidAtAll;
    for (const Control& c : controls) {
        for (const std::string& text : CountdownOf(c)) {
            EXPECT_TRUE(prepared.count(text)) << c.what << ": \"" << text << "\" is said but not prepared";
            saidAtAll.insert(text);
        }
    }
    for (const std::string& text : prepared)
        EXPECT_TRUE(saidAtAll.count(text)) << "\"" << text << "\" is prepared but never said";
}

} // namespace
