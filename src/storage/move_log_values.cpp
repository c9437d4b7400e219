// SPDX-License-Identifier: GPL-3.0-or-later
#include "move_log_values.h"

#include "profile_values.h"
#include "saved_values.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The one table serves both directions: KindWord writes these words and KindOf reads them, so
// changing a word makes lines saved with the old one unreadable. A new LogKind needs a row here
// and a larger array size.
constexpr std::array<std::pair<LogKind, std::string_view>, 9> kKindWords{{
    {LogKind::Start, "Start"},
    {LogKind::Move, "Move"},
    {LogKind::Pause, "Pause"},
    {LogKind::Resume, "Resume"},
    {LogKind::Replay, "Replay"},
    {LogKind::TimeOver, "TimeOver"},
    {LogKind::Result, "Result"},
    {LogKind::Correction, "Correction"},
    {LogKind::Down, "Down"},
}};

// Words for the changes of a correction, shared by ChangeText and ParseChange. One word may end in
// another, as KouryoNokori does in Nokori, because names are compared from their start and by
// length.
constexpr std::array<std::pair<Figure, std::string_view>, 5> kFigureWords{{
    {Figure::Nokori, "Nokori"},
    {Figure::Keika, "Keika"},
    {Figure::KouryoNokori, "KouryoNokori"},
    {Figure::Tesu, "Tesu"},
    {Figure::Teban, "Teban"},
}};

// Figures of neither side carry no side digit.
constexpr bool OfNoSide(Figure f)
{
    return f == Figure::Tesu || f == Figure::Teban;
}

std::string_view KindWord(LogKind kind)
{
    for (const auto& [k, word] : kKindWords)
        if (k == kind)
            return word;
    // A kind without a row gives an empty first field, which KindOf refuses when the line is read
    // back.
    return {};
}

std::optional<LogKind> KindOf(std::string_view word)
{
    for (const auto& [k, w] : kKindWords)
        if (w == word)
            return k;
    return std::nullopt;
}

// Splits at every `separator`; empty pieces are kept.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    // There is always one piece more than there are separators, so an empty text gives one empty
    // piece. ParseMoveLogLine relies on this when it counts fields.
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return pieces;
        text.remove_prefix(at + 1);
    }
}

// Both bounds are allowed values. Text that is no integer and a number outside the bounds both
// give nothing, so callers need a single test.
std::optional<int> InRange(std::string_view text, int low, int high)
{
    const std::optional<int> v = ParseProfileInteger(text);
    if (!v || *v < low || *v > high)
        return std::nullopt;
    return v;
}

// "yyyy/mm/dd hh:nn:ss" as LogStamp writes it, or nothing.
bool IsStamp(std::string_view s)
{
    // An entry may have no time of day; the empty field still holds its place in the line.
    if (s.empty())
        return true;
    // Just the shape is checked, not whether the month or hour exists. The equal lengths tested
    // next keep the index inside both strings.
    constexpr std::string_view pattern = "dddd/dd/dd dd:dd:dd";
    if (s.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool digit = s[i] >= '0' && s[i] <= '9';
        if (pattern[i] == 'd' ? !digit : s[i] != pattern[i])
            return false;
    }
    return true;
}

std::string ChangeText(const FigureChange& c)
{
    std::string text;
    for (const auto& [f, word] : kFigureWords)
        if (f == c.figure)
            text = word;
    if (!OfNoSide(c.figure))
        text += std::to_string(c.side);
    return text + ':' + std::to_string(c.before) + '>' + std::to_string(c.after);
}

std::optional<FigureChange> ParseChange(std::string_view text)
{
    const std::size_t colon = text.find(':');
    const std::size_t arrow = text.find('>');
    // An arrow before the colon would make the length taken below wrap round. In
    // "Nokori0:1200>1500" the colon is at 7 and the arrow at 12, so the first number has 12 - 7 -
    // 1 = 4 characters.
    if (colon == std::string_view::npos || arrow == std::string_view::npos || arrow < colon)
        return std::nullopt;
    const std::string_view name = text.substr(0, colon);
    FigureChange c;
    bool known = false;
    for (const auto& [f, word] : kFigureWords) {
        // A figure with a side must be exactly one character longer than its word: "Nokori1"
        // matches Nokori, while "Nokori" alone and "Nokori12" do not.
        if (OfNoSide(f) ? name == word : (name.size() == word.size() + 1 && name.substr(0, word.size()) == word)) {
            c.figure = f;
            known = true;
            break;
        }
    }
    if (!known)
        return std::nullopt;
    if (OfNoSide(c.figure)) {
        c.side = kNoSide;
    } else {
        const char digit = name.back();
        if (digit != '0' && digit != '1')
            return std::nullopt;
        c.side = digit - '0';
    }
    // The limit follows the figure: a move number, a side, or seconds for the rest.
    const int high = c.figure == Figure::Tesu ? kMaxStoredMoves : c.figure == Figure::Teban ? kGote : kMaxStoredSeconds;
    const auto before = InRange(text.substr(colon + 1, arrow - colon - 1), 0, high);
    const auto after = InRange(text.substr(arrow + 1), 0, high);
    if (!before || !after)
        return std::nullopt;
    c.before = *before;
    c.after = *after;
    return c;
}

} // namespace

// The order of the fields is the stored format and must stay in step with the indexes in
// ParseMoveLogLine. Nothing is escaped, so a comma inside a field would shift the count.
std::string MoveLogLine(const LogEntry& e)
{
    std::string line(KindWord(e.kind));
    for (int v : {e.side, e.tesu, e.used, e.nokori[kSente], e.nokori[kGote], e.kouryoUsed, e.increment}) {
        line += ',';
        line += std::to_string(v);
    }
    line += ',';
    line += e.at;
    if (e.kind == LogKind::Correction) {
        line += ',';
        for (std::size_t i = 0; i < e.changes.size(); ++i) {
            // Changes are parted by semicolons, so that together they remain one comma-separated
            // field.
            if (i > 0)
                line += ';';
            line += ChangeText(e.changes[i]);
        }
    }
    return line;
}

std::optional<LogEntry> ParseMoveLogLine(std::string_view line)
{
    const std::vector<std::string_view> f = Split(line, ',');
    if (f.size() < 9)
        return std::nullopt;
    LogEntry e;
    const auto kind = KindOf(f[0]);
    if (!kind)
        return std::nullopt;
    e.kind = *kind;
    const bool correction = e.kind == LogKind::Correction;
    // The exact count depends on the kind, so it can be tested only now: a correction has a tenth
    // field for its changes, and other kinds must not have one.
    if (f.size() != (correction ? 10u : 9u))
        return std::nullopt;
    const auto side = InRange(f[1], kNoSide, kGote);
    const auto tesu = InRange(f[2], 0, kMaxStoredMoves);
    const auto used = InRange(f[3], 0, kMaxStoredSeconds);
    const auto n0 = InRange(f[4], 0, kMaxStoredSeconds);
    const auto n1 = InRange(f[5], 0, kMaxStoredSeconds);
    const auto units = InRange(f[6], 0, kMaxStoredSeconds);
    const auto increment = InRange(f[7], 0, kMaxStoredSeconds);
    if (!side || !tesu || !used || !n0 || !n1 || !units || !increment || !IsStamp(f[8]))
        return std::nullopt;
    // These belong to a side; the others may come before the first move.
    const bool ofASide = e.kind == LogKind::Move || e.kind == LogKind::TimeOver || e.kind == LogKind::Result;
    if (ofASide && !IsSide(*side))
        return std::nullopt;
    e.side = *side;
    e.tesu = *tesu;
    e.used = *used;
    e.nokori = {*n0, *n1};
    e.kouryoUsed = *units;
    e.increment = *increment;
    e.at = std::string(f[8]);
    if (correction) {
        // One unreadable change refuses the entire entry, so a correction is never restored in
        // part.
        for (std::string_view piece : Split(f[9], ';')) {
            const auto change = ParseChange(piece);
            if (!change)
                return std::nullopt;
            e.changes.push_back(*change);
        }
    }
    return e;
}

void WriteMoveLog(ProfileFile& file, const MoveLog& log)
{
    // An empty log removes the section, so a log saved earlier does not come back on the next
    // load.
    if (log.empty()) {
        file.EraseSection(kMoveLogSection);
        return;
    }
    std::vector<std::pair<std::string, std::string>> lines;
    lines.reserve(log.entries.size());
    for (std::size_t i = 0; i < log.entries.size(); ++i)
        lines.emplace_back(std::to_string(i), MoveLogLine(log.entries[i]));
    file.ReplaceSection(kMoveLogSection, lines);
}

MoveLog ReadMoveLog(const ProfileFile& file)
{
    // The order of the keys is the order of the game, whatever order the lines stand in.
    std::vector<std::pair<int, LogEntry>> numbered;
    for (const auto& [key, value] : file.Entries(kMoveLogSection)) {
        // Keys number all entries, pauses and corrections included, so their limit is set well
        // above that for moves. A key that is no number in range is passed over.
        const auto n = InRange(key, 0, kMaxStoredMoves * 10);
        if (!n)
            continue;
        // Unreadable lines drop out before duplicates are compared: if the first of two lines
        // under key 4 is damaged, the second is used.
        if (auto e = ParseMoveLogLine(value))
            numbered.emplace_back(*n, std::move(*e));
    }
    // Keys compare as numbers, so 10 follows 9. The sort must be stable: lines with equal keys
    // keep the file's order, which the loop below needs to find the first.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    MoveLog log;
    log.entries.reserve(numbered.size());
    for (std::size_t i = 0; i < numbered.size(); ++i) {
        // Of two lines under one key the first counts, as everywhere in these files.
        if (i > 0 && numbered[i].first == numbered[i - 1].first)
            continue;
        // Moving the entry out leaves its key in place, so the next round can still compare
        // against it.
        log.entries.push_back(std::move(numbered[i].second));
    }
    return log;
}
