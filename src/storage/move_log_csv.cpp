// SPDX-License-Identifier: GPL-3.0-or-later
#include "move_log_csv.h"

#include <array>
#include <string_view>

namespace {

// A text a spreadsheet would take for a formula (a title or a name typed as "=…", "+…",
// "-…" or "@…") and run when the file is opened. The clock's own fields are figures and
// times, which never begin so but for a negative whole number.
bool LooksLikeAFormula(const std::string& text)
{
    if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos)
        return false;
    // A negative whole number is a figure, not a formula.
    const bool negativeNumber = text.size() > 1 && text.front() == '-' &&
                                text.find_first_not_of("0123456789", 1) == std::string::npos;
    return !negativeNumber;
}

// A field as RFC 4180 has it: quoted when it holds a comma, a quote or a line break; a
// text that would run as a formula is kept as text behind an apostrophe.
std::string Field(const std::string& value)
{
    const std::string text = LooksLikeAFormula(value) ? "'" + value : value;
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string Row(std::initializer_list<std::string> fields)
{
    std::string row;
    for (const std::string& f : fields) {
        if (!row.empty() || &f != fields.begin())
            row += ',';
        row += Field(f);
    }
    return row + "\r\n";
}

// Entries that carry the seconds of the move under way.
bool HasUsed(LogKind kind)
{
    return kind == LogKind::Move || kind == LogKind::Pause || kind == LogKind::Resume || kind == LogKind::TimeOver;
}

} // namespace

std::string MoveLogCsv(const MoveLog& log, const GameHeading& heading)
{
    std::string out = "\xEF\xBB\xBF";
    out += Row({"対局名", heading.title});
    out += Row({"先手", heading.players[kSente]});
    out += Row({"後手", heading.players[kGote]});
    out += Row({"日付", heading.date});
    out += Row({"対局方式", heading.timeControl});
    out += "\r\n";
    out += Row({"局", "手数", "手番", "内容", "消費時間", "消費時間(秒)", "先手の残り", "後手の残り", "累計消費時間",
                "考慮時間(回)", "加算(秒)", "時刻", "備考"});
    int game = 1;
    std::array<int, 2> total{0, 0};
    const std::vector<bool> takenBack = TakenBackMoves(log);
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        const LogEntry& e = log.entries[i];
        if (e.kind == LogKind::Replay) {
            ++game;
            total = {0, 0};
        }
        // A move the arbiter took back stays in the record, out of the totals.
        const bool move = e.kind == LogKind::Move && IsSide(e.side) && !takenBack[i];
        if (move)
            total[e.side] += e.used;
        const bool used = HasUsed(e.kind);
        out += Row({std::to_string(game), std::to_string(e.tesu), SideName(e.side),
                    KindName(e.kind) + (takenBack[i] ? "(取り消し)" : ""),
                    used ? ClockDuration(e.used) : "", used ? std::to_string(e.used) : "",
                    ClockDuration(e.nokori[kSente]), ClockDuration(e.nokori[kGote]),
                    move ? ClockDuration(total[e.side]) : "", move ? std::to_string(e.kouryoUsed) : "",
                    move ? std::to_string(e.increment) : "", e.at, EntryDetails(e)});
    }
    return out;
}
