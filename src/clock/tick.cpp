#include "tick.h"

#include "announcements.h"

namespace {

// The regular remaining-time points: whole hours, the tens of minutes in the last
// hour, the last five minutes, and in whole-minute mode every minute from M on.
std::string RemainingTimeCall(const GameFields& g, int s, const std::string& call)
{
    const int n = g.NokoriTime[s];
    const int h = n / 3600;
    const int m = (n % 3600) / 60;
    const bool wholeMinutes = g.IsNoNokoriSecond;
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

TickStep CountSecond(GameFields& g)
{
    const int s = g.Teban;
    TickStep step;

    int& k = g.KeikaTime[s];
    int& n = g.NokoriTime[s];
    ++k;
    if (n > 0) {
        if (!g.IsNoNokoriSecond) {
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
        const bool considered = n < g.MaxTime[s] && (!g.IsNoNokoriSecond || (k % 60 == 1 && k > 1));
        if (considered)
            step.speech = RemainingTimeCall(g, s, call);
        if (step.speech.empty() && g.IsNoNokoriSecond) {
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

    if (!g.IsMaxTime0[s]) {
        step.kind = TickCase::MainTimeSpent;
        g.IsMaxTime0[s] = true;
        k = 0;
        step.speech = MainTimeSpentText(call, g.LimitTime[s]);
        return step;
    }

    const int l = g.LimitTime[s];
    if (k >= l) {
        step.kind = TickCase::TimeOver;
        step.speech = kTimeOverText;
    } else {
        step.kind = TickCase::Limit;
        if (k > l - 10)
            step.speech = LastSecondsText(k - l + 10);
        else if (k % 10 == 0)
            step.speech = TensOfLimitText(k);
    }
    return step;
}
