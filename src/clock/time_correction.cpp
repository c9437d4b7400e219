// SPDX-License-Identifier: GPL-3.0-or-later
#include "time_correction.h"

#include "time_control.h"
#include "time_display.h"

namespace {

const char* SideName(int side)
{
    return side == kSente ? "先手" : "後手";
}

// A side plays under the per-move limit with no main time left.
bool UnderLimit(const GameFields& g, int nokori)
{
    return nokori <= 0 && HasLimit(g.TimeMode);
}

// The move under way goes on in the unit of 考慮時間 it is using.
bool StaysInUnit(const GameFields& g, int side, int nokori)
{
    return g.TimeMode == TimeControl::Kouryo && g.KouryoUsing[side] > 0 && g.NokoriTime[side] <= 0 && nokori <= 0;
}

std::string Hms(int seconds)
{
    return FormatHms(seconds, true);
}

// Only the side to move has a move under way: the other side's used time is what its last
// move took, which its next move starts afresh, so a value typed there changes nothing.
CorrectionValues KeepIdleSideUsed(const GameFields& g, CorrectionValues v)
{
    const CorrectionValues now = CurrentValues(g);
    for (int i : {kSente, kGote})
        if (i != v.teban)
            v.used[i] = now.used[i];
    return v;
}

} // namespace

CorrectionValues CurrentValues(const GameFields& g)
{
    CorrectionValues v;
    for (int i : {kSente, kGote}) {
        v.nokori[i] = g.NokoriTime[i];
        v.used[i] = UnderLimit(g, g.NokoriTime[i]) ? SecondsInPeriod(g, i) : g.KeikaTime[i];
        v.units[i] = g.KouryoNokori[i];
    }
    v.tesu = g.Tesu;
    v.teban = IsSide(g.Teban) ? g.Teban : kSente;
    return v;
}

std::optional<std::string> CheckCorrection(const GameFields& g, const CorrectionValues& typed)
{
    const CorrectionValues v = KeepIdleSideUsed(g, typed);
    const CorrectionValues now = CurrentValues(g);
    for (int i : {kSente, kGote}) {
        const std::string side = SideName(i);
        if (v.nokori[i] < 0 || v.nokori[i] > kMaxShownSeconds)
            return side + "の残り時間は 0 から 9999時間59分59秒 までにしてください。";
        if (v.nokori[i] == 0 && !HasLimit(g.TimeMode))
            return side + "の残り時間を 0 にすると時間切れです。1秒以上にしてください。";
        if (v.used[i] < 0 || v.used[i] > kMaxShownSeconds)
            return side + "の今回の消費時間は 0 から 9999時間59分59秒 までにしてください。";
        // The figures as they stand are always fine, also those of a time over the players
        // went on from.
        const bool asItStands = v.used[i] == now.used[i] && v.nokori[i] == now.nokori[i] && v.teban == now.teban;
        if (i == v.teban && UnderLimit(g, v.nokori[i]) && !asItStands) {
            // The seconds count in the unit in use, or in the limit (afresh, for a side put
            // back under it from main time).
            const bool inUnit = StaysInUnit(g, i, v.nokori[i]);
            const int period = inUnit ? g.KouryoTime : g.LimitTime[i];
            if (v.used[i] >= period) {
                const std::string most = std::to_string(period) + "秒より短くしてください";
                if (inUnit)
                    return side + "は考慮時間を使っている最中なので、今回の消費時間は、その考慮時間の中で " + most +
                           "（それ以上は次の考慮時間です。残り回数で直してください）。";
                if (g.TimeMode == TimeControl::Kouryo)
                    return side + "は考慮時間を使う前の1手" + std::to_string(period) +
                           "秒の中なので、今回の消費時間は " + most + "（考慮時間を使った分は、残り回数で直してください）。";
                return side + "は秒読みなので、今回の消費時間は " + most + "（それ以上は時間切れです）。";
            }
        }
        if (g.TimeMode == TimeControl::Kouryo) {
            if (v.units[i] < 0 || v.units[i] > g.KouryoCount)
                return side + "の考慮時間の残り回数は 0 から " + std::to_string(g.KouryoCount) +
                       " 回までにしてください。";
            // The unit this move is using has been taken from the count already.
            const int inUse = StaysInUnit(g, i, v.nokori[i]) ? g.KouryoUsing[i] : 0;
            if (v.units[i] > g.KouryoCount - inUse)
                return side + "は考慮時間を使っている最中なので、残り回数は " +
                       std::to_string(g.KouryoCount - inUse) + " 回までにしてください。";
        }
    }
    if (v.tesu < 0 || v.tesu > 9999)
        return std::string("手数は 0 から 9999 までにしてください。");
    if (!IsSide(v.teban))
        return std::string("手番を先手か後手にしてください。");
    return std::nullopt;
}

std::vector<TimeCorrection> CorrectionChanges(const GameFields& g, const CorrectionValues& typed)
{
    const CorrectionValues v = KeepIdleSideUsed(g, typed);
    const CorrectionValues now = CurrentValues(g);
    std::vector<TimeCorrection> changes;
    const auto add = [&](std::string what, std::string from, std::string to) {
        changes.push_back({g.Tesu, std::move(what), std::move(from), std::move(to)});
    };
    for (int i : {kSente, kGote}) {
        const std::string side = SideName(i);
        if (v.nokori[i] != now.nokori[i])
            add(side + "の残り時間", Hms(now.nokori[i]), Hms(v.nokori[i]));
        if (v.used[i] != now.used[i])
            add(side + "の今回の消費時間", Hms(now.used[i]), Hms(v.used[i]));
        if (g.TimeMode == TimeControl::Kouryo && v.units[i] != now.units[i])
            add(side + "の考慮時間の残り回数", std::to_string(now.units[i]) + "回", std::to_string(v.units[i]) + "回");
    }
    if (v.tesu != now.tesu)
        add("手数", std::to_string(now.tesu) + "手", std::to_string(v.tesu) + "手");
    if (v.teban != now.teban)
        add("手番", SideName(now.teban), SideName(v.teban));
    return changes;
}

void ApplyCorrection(GameFields& g, const CorrectionValues& typed)
{
    const CorrectionValues v = KeepIdleSideUsed(g, typed);
    const std::vector<TimeCorrection> changes = CorrectionChanges(g, v);
    for (int i : {kSente, kGote}) {
        if (g.TimeMode == TimeControl::Kouryo)
            g.KouryoNokori[i] = v.units[i];
        if (i != v.teban && i != g.Teban && v.nokori[i] == g.NokoriTime[i])
            continue; // no move of this side under way: its times stay as they are

        if (StaysInUnit(g, i, v.nokori[i])) {
            // The units already spent on this move stay spent; the seconds are those of the
            // unit in use.
            g.KeikaTime[i] = g.LimitTime[i] + (g.KouryoUsing[i] - 1) * g.KouryoTime + v.used[i];
        } else {
            g.KouryoUsing[i] = 0;
            g.KeikaTime[i] = v.used[i];
        }
        g.NokoriTime[i] = v.nokori[i];
        // Put back on main time, the end of it is announced again when it comes.
        g.IsMaxTime0[i] = v.nokori[i] == 0;
    }
    g.Tesu = v.tesu;
    g.Teban = v.teban;
    g.Corrections.insert(g.Corrections.end(), changes.begin(), changes.end());
}
