// SPDX-License-Identifier: GPL-3.0-or-later
#include "tick.h"

#include "announcements.h"
#include "speaking_time.h"
#include "time_control.h"

#include <vector>

namespace {

// The regular remaining-time points: whole hours, the tens of minutes in the last
// hour, the last five minutes, and in whole-minute mode every minute from M on.
std::string RemainingTimeCall(const GameFields& g, int s, const std::string& call)
{
    const int n = g.NokoriTime[s];
    const int h = n / 3600;
    const int m = (n % 3600) / 60;
    const bool wholeMinutes = WholeMinutes(g);
    const bool withinCountdown = n <= g.SpeakNokoriSeconds_MaxMin[s] * 60;

    if (g.IsNoSpeakNokoriTime[s]) {
        if (!wholeMinutes || !withinCountdown || n % 60 != 0)
            return {};
        if (h > 0 && m > 0)
            return HoursMinutesText(call, h, m);
        if (h > 0)
            return HoursText(call, h);
        if (m > 0)
            return MinutesText(call, m);
        return {};
    }

    if (n % 3600 == 0)
        return HoursText(call, h);
    if (n < 3600) {
        if (n % 600 == 0)
            return MinutesText(call, n / 60);
        if (n % 60 == 0 && n <= 300)
            return MinutesText(call, n / 60);
        if (n % 60 == 0 && wholeMinutes && withinCountdown)
            return MinutesText(call, n / 60);
        return {};
    }
    if (wholeMinutes && withinCountdown && n % 60 == 0)
        return HoursMinutesText(call, h, m);
    return {};
}

} // namespace

namespace {

// The calls of the seconds `e` of a period of `length` seconds under a limit: every ten
// seconds, then the last nine counted.
std::string PeriodCall(int e, int length)
{
    if (e > length - 10)
        return LastSecondsText(e - length + 10);
    if (e % 10 == 0)
        return TensOfLimitText(e);
    return {};
}

// The main time's last minute where nothing follows it: the tens, then a count down.
std::string LastMinuteCall(int n)
{
    if (n >= 1 && n <= 9)
        return CountdownText(n);
    if (n >= 10 && n <= 50 && n % 10 == 0)
        return SecondsLeftText(n);
    return {};
}

} // namespace

namespace {

// From the tick that hands a text to the voice until its first sound, and some room.
constexpr double kVoiceLeadSeconds = 0.3;

bool FitsBeforeNextCall(const GameFields& g, const std::string& text)
{
    return SpeakingSecondsEstimate(text) + kVoiceLeadSeconds <= SecondsBeforeNextCall(g);
}

// The end of the main time, said over the running limit: the whole instruction where the
// first call leaves room for it (the tens of a 20 s limit or longer), then shorter forms,
// the side without the player's name last, and nothing where the count starts at once.
std::string MainTimeSpentCall(const GameFields& g, int s)
{
    const std::string call = PlayerCall(g, s);
    GameFields unnamed = g;
    unnamed.TaiKyokushaYomi[s].clear();
    const std::string bare = PlayerCall(unnamed, s);
    const std::string units = g.TimeMode == TimeControl::Kouryo ? KouryoLeftText(g.KouryoNokori[s]) : std::string();
    std::vector<std::string> forms{MainTimeSpentText(call, g.LimitTime[s]) + units};
    if (!units.empty())
        forms.push_back(MainTimeSpentShortText(call) + units);
    forms.push_back(MainTimeSpentShortText(call));
    forms.push_back(MainTimeSpentShortText(bare));
    for (const std::string& form : forms)
        if (FitsBeforeNextCall(g, form))
            return form;
    return {};
}

} // namespace

int SecondsBeforeNextCall(const GameFields& g, int horizon)
{
    GameFields ahead = g;
    for (int second = 1; second <= horizon; ++second) {
        const TickStep step = CountSecond(ahead);
        if (!step.speech.empty() || step.kind == TickCase::TimeOver)
            return second;
    }
    return horizon + 1;
}

std::string StartAnnouncement(const GameFields& g)
{
    return FitsBeforeNextCall(g, kStartText) ? kStartText : std::string();
}

TickStep CountSecond(GameFields& g)
{
    const int s = g.Teban;
    TickStep step;
    const bool wholeMinutes = WholeMinutes(g);

    int& k = g.KeikaTime[s];
    int& n = g.NokoriTime[s];
    ++k;
    if (n > 0) {
        if (!wholeMinutes) {
            --n;
        } else {
            if (k % 60 == 0)
                n -= 60;
            step.progress = 60 - k % 60;
        }
    }

    const std::string call = PlayerCall(g, s);

    if (n > 0) {
        step.kind = TickCase::MainTime;
        // Every tick of seconds mode passes a new value of N, so a call point is said
        // whenever the time comes down through it, also after increments or a correction
        // took it back above; the first tick of a game is already below the main time.
        const bool considered = !wholeMinutes || (k % 60 == 1 && k > 1);
        if (considered)
            step.speech = RemainingTimeCall(g, s, call);
        if (step.speech.empty() && !HasLimit(g.TimeMode))
            step.speech = LastMinuteCall(n);
        if (step.speech.empty() && wholeMinutes) {
            const int f = g.SpeakNokoriSeconds_FirstSec[s];
            if (n <= g.SpeakNokoriSeconds_MaxMin[s] * 60 && f > 0 && k % 60 >= f) {
                if (k % 10 == 0)
                    step.speech = SecondOfMinuteText(k % 60);
                else if (k % 60 == 55)
                    step.speech = SecondOfMinuteText(55);
            }
        }
        return step;
    }

    // Sudden death and increments: the end of the main time is the end of the game.
    if (!HasLimit(g.TimeMode)) {
        step.kind = TickCase::TimeOver;
        step.speech = kTimeOverText;
        return step;
    }

    if (!g.IsMaxTime0[s]) {
        step.kind = TickCase::MainTimeSpent;
        g.IsMaxTime0[s] = true;
        k = 0;
        step.speech = MainTimeSpentCall(g, s);
        return step;
    }

    const int l = g.LimitTime[s];
    if (k >= MoveAllowance(g, s)) {
        if (g.TimeMode == TimeControl::Kouryo && g.KouryoNokori[s] > 0) {
            --g.KouryoNokori[s];
            ++g.KouryoUsing[s];
            step.kind = TickCase::KouryoStarted;
            step.speech = KouryoStartText(call, g.KouryoCount - g.KouryoNokori[s], g.KouryoNokori[s]);
            return step;
        }
        step.kind = TickCase::TimeOver;
        step.speech = kTimeOverText;
        return step;
    }
    step.kind = TickCase::Limit;
    if (g.KouryoUsing[s] > 0)
        step.speech = PeriodCall(SecondsInPeriod(g, s), g.KouryoTime);
    else
        step.speech = PeriodCall(k, l);
    return step;
}
