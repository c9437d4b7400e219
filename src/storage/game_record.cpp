// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_record.h"

#include "atomic_write.h"
#include "file_reader.h"
#include "game_file.h"
#include "profile_file.h"
#include "text_encoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {

struct Line {
    std::string text; // the bytes without the line end
    std::string end;  // "\r\n", "\n", "\r" or "" for a last line without one
};

std::vector<Line> SplitLines(std::string_view bytes)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t at = bytes.find_first_of("\r\n", start);
        if (at == std::string_view::npos) {
            lines.push_back({std::string(bytes.substr(start)), ""});
            break;
        }
        const std::size_t endSize = bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
        lines.push_back({std::string(bytes.substr(start, at - start)), std::string(bytes.substr(at, endSize))});
        start = at + endSize;
    }
    return lines;
}

std::string JoinLines(const std::vector<Line>& lines)
{
    std::string out;
    for (const Line& l : lines)
        out += l.text + l.end;
    return out;
}

// The line end new lines get: the file's first, or CRLF as both formats began with.
std::string UsualLineEnd(const std::vector<Line>& lines)
{
    for (const Line& l : lines)
        if (!l.end.empty())
            return l.end;
    return "\r\n";
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Whether the copy's own bytes, and so what is added to it, are Shift_JIS: as the file
// says of itself ("#KIF version=2.0 encoding=UTF-8", "'CSA encoding=SHIFT_JIS"), else as
// its bytes read, else as its kind has it (.kifu UTF-8; .kif and CSA without the line
// Shift_JIS).
bool IsShiftJisRecord(std::string_view bytes, RecordFormat format, const std::vector<Line>& lines)
{
    if (StartsWith(bytes, kBom))
        return false;
    for (const Line& l : lines) {
        const std::string lower = Lower(l.text);
        const bool declares = format == RecordFormat::Csa ? StartsWith(lower, "'") : StartsWith(lower, "#");
        const std::size_t at = lower.find("encoding=");
        if (!declares || at == std::string::npos)
            continue;
        const std::string name = lower.substr(at + 9);
        if (StartsWith(name, "utf-8") || StartsWith(name, "utf8"))
            return false;
        if (StartsWith(name, "shift_jis") || StartsWith(name, "shift-jis") || StartsWith(name, "sjis") ||
            StartsWith(name, "cp932") || StartsWith(name, "windows-31j"))
            return true;
    }
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii)
        return ChooseLineReading(bytes) == LineReading::ShiftJis;
    return format != RecordFormat::Kifu;
}

struct Codec {
    bool shiftJis = false;
    std::size_t unencodable = 0;

    std::string Decode(std::string_view bytes) const
    {
        if (StartsWith(bytes, kBom))
            bytes.remove_prefix(kBom.size());
        return DecodeProfileLine(bytes, shiftJis ? LineReading::ShiftJis : LineReading::EachLine).utf8;
    }
    std::string Encode(std::string_view utf8)
    {
        if (!shiftJis)
            return std::string(utf8);
        std::size_t lost = 0;
        std::string out = EncodeCp932(utf8, &lost);
        unencodable += lost;
        return out;
    }
};

// Columns a text takes in a fixed-width font: in Shift_JIS its bytes; in UTF-8 one for
// ASCII and two for anything else.
int Width(std::string_view bytes, bool shiftJis)
{
    if (shiftJis)
        return static_cast<int>(bytes.size());
    int width = 0;
    for (unsigned char c : bytes)
        if (c < 0x80)
            width += 1;
        else if ((c & 0xC0) != 0x80)
            width += 2;
    return width;
}

std::string TrimEnd(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t'))
        --n;
    return std::string(s.substr(0, n));
}

// ---- KIF ----

const std::array<std::string_view, 13> kKifEndings{"中断", "投了", "持将棋", "千日手", "詰み", "切れ負け",
                                                    "反則勝ち", "反則負け", "入玉勝ち", "不戦勝", "不戦敗",
                                                    "不詰", "時間切れ"};

struct KifMoveLine {
    int number = 0;
    bool ending = false;
    bool repetition = false;
};

// A numbered line of the moves: "   1 ７六歩(77)   ( 0:16/00:00:16)".
std::optional<KifMoveLine> ReadKifMoveLine(std::string_view utf8)
{
    std::size_t i = 0;
    while (i < utf8.size() && (utf8[i] == ' ' || utf8[i] == '\t'))
        ++i;
    const std::size_t digits = i;
    while (i < utf8.size() && std::isdigit(static_cast<unsigned char>(utf8[i])))
        ++i;
    if (i == digits || i - digits > 6 || i == utf8.size() || (utf8[i] != ' ' && utf8[i] != '\t'))
        return std::nullopt;
    KifMoveLine line;
    line.number = std::stoi(std::string(utf8.substr(digits, i - digits)));
    while (i < utf8.size() && (utf8[i] == ' ' || utf8[i] == '\t'))
        ++i;
    const std::string_view move = utf8.substr(i);
    if (move.empty())
        return std::nullopt;
    for (std::string_view ending : kKifEndings)
        if (StartsWith(move, ending)) {
            line.ending = true;
            line.repetition = ending == "千日手";
        }
    return line;
}

bool IsKifTimeColumn(std::string_view inner)
{
    static const std::regex time(R"(\s*\d+:\d+\s*/\s*\d+:\d+:\d+\s*)");
    return std::regex_match(inner.begin(), inner.end(), time);
}

std::string KifTime(const RecordMoveTime& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%2d:%02d/%02d:%02d:%02d)", t.used / 60, t.used % 60, t.total / 3600,
                  t.total / 60 % 60, t.total % 60);
    return text;
}

// Where the time column begins in KIF: at the 14th column after the number's blank, as
// the common programs align it, or one blank after a longer move.
constexpr int kKifMoveColumns = 13;

// The line's bytes with `t` as its time column, replacing the one it had; the mark of a
// variation ("+") stays at the end.
std::string WithKifTime(std::string_view bytes, const RecordMoveTime& t, bool shiftJis)
{
    std::string body = TrimEnd(bytes);
    bool plus = false;
    if (!body.empty() && body.back() == '+') {
        plus = true;
        body = TrimEnd(std::string_view(body).substr(0, body.size() - 1));
    }
    if (!body.empty() && body.back() == ')') {
        const std::size_t open = body.rfind('(');
        if (open != std::string::npos &&
            IsKifTimeColumn(std::string_view(body).substr(open + 1, body.size() - open - 2)))
            body = TrimEnd(std::string_view(body).substr(0, open));
    }
    // The move text starts after the number and its blanks (ASCII, so byte-wise even
    // in Shift_JIS).
    std::size_t i = StartsWith(body, kBom) ? kBom.size() : 0;
    while (i < body.size() && (body[i] == ' ' || body[i] == '\t'))
        ++i;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])))
        ++i;
    while (i < body.size() && (body[i] == ' ' || body[i] == '\t'))
        ++i;
    const int width = Width(std::string_view(body).substr(i), shiftJis);
    body.append(static_cast<std::size_t>(std::max(1, kKifMoveColumns - width)), ' ');
    return body + KifTime(t) + (plus ? "+" : "");
}

// The key of a header line "棋戦：名人戦" (full-width or ASCII colon), or "".
std::string KifHeaderKey(std::string_view utf8)
{
    const std::size_t wide = utf8.find("：");
    const std::size_t ascii = utf8.find(':');
    const std::size_t at = std::min(wide, ascii);
    if (at == std::string_view::npos || at == 0)
        return {};
    return std::string(utf8.substr(0, at));
}

struct KifScan {
    std::set<std::string> keys;
    std::optional<std::size_t> headerEnd; // the "手数----指手----" line, else the first move
    std::vector<std::pair<std::size_t, KifMoveLine>> mainLine; // line index, move
    RecordOutline outline;
};

KifScan ScanKif(const std::vector<Line>& lines, const Codec& codec)
{
    KifScan scan;
    bool inMoves = false;
    int expected = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string utf8 = codec.Decode(lines[i].text);
        if (StartsWith(utf8, "#"))
            continue;
        if (!inMoves) {
            if (StartsWith(utf8, "手数-")) {
                if (!scan.headerEnd)
                    scan.headerEnd = i;
                continue;
            }
            const std::optional<KifMoveLine> move = ReadKifMoveLine(utf8);
            if (!move) {
                const std::string key = KifHeaderKey(utf8);
                if (!key.empty())
                    scan.keys.insert(key);
                continue;
            }
            inMoves = true;
            if (!scan.headerEnd)
                scan.headerEnd = i;
            expected = move->number;
        }
        if (StartsWith(utf8, "変化"))
            break; // the variations: moves the clock never saw
        const std::optional<KifMoveLine> move = ReadKifMoveLine(utf8);
        if (!move)
            continue; // comments, bookmarks, the result line
        if (move->number != expected)
            break;
        scan.mainLine.emplace_back(i, *move);
        if (move->ending) {
            scan.outline.endsInRepetition = move->repetition;
            break;
        }
        scan.outline.moves = move->number;
        ++expected;
    }
    return scan;
}

void MergeKif(std::vector<Line>& lines, Codec& codec, const GameTimes& game, const RecordFacts& facts,
              MergeReport& report)
{
    const KifScan scan = ScanKif(lines, codec);
    report.recordMoves = scan.outline.moves;
    bool hasEnding = false;
    std::size_t lastMoveLine = 0;
    for (const auto& [index, move] : scan.mainLine) {
        if (move.ending) {
            hasEnding = true;
            if (game.ending && game.ending->tesu == move.number) {
                lines[index].text = WithKifTime(lines[index].text, *game.ending, codec.shiftJis);
                report.endingTimed = true;
            }
            continue;
        }
        lastMoveLine = index;
        const auto t = game.moves.find(move.number);
        if (t == game.moves.end()) {
            report.withoutTime.push_back(move.number);
            continue;
        }
        lines[index].text = WithKifTime(lines[index].text, t->second, codec.shiftJis);
        report.matched.push_back(move.number);
    }
    const std::string end = UsualLineEnd(lines);

    // The ending the clock saw, where the record has none: after the last move and the
    // comments on it.
    if (!hasEnding && game.timeOver && game.ending && !scan.mainLine.empty() &&
        game.ending->tesu == scan.outline.moves + 1) {
        std::size_t at = lastMoveLine + 1;
        while (at < lines.size() && StartsWith(codec.Decode(lines[at].text), "*"))
            ++at;
        char number[16];
        std::snprintf(number, sizeof number, "%4d ", game.ending->tesu);
        const std::string text = number + WithKifTime(codec.Encode("切れ負け"), *game.ending, codec.shiftJis);
        if (at > 0 && lines[at - 1].end.empty())
            lines[at - 1].end = end;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{text, end});
        report.endingAdded = "切れ負け";
    }

    // The header lines the record lacks, just before its moves.
    std::vector<std::pair<std::string, std::string>> add;
    const auto has = [&](std::initializer_list<const char*> keys) {
        return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return scan.keys.contains(k); });
    };
    if (!facts.startedAt.empty() && !has({"開始日時", "対局日"}))
        add.emplace_back("開始日時", facts.startedAt);
    if (!facts.title.empty() && !has({"棋戦"}))
        add.emplace_back("棋戦", facts.title);
    if (!facts.timeControl.empty() && !has({"持ち時間"}))
        add.emplace_back("持ち時間", facts.timeControl);
    // A handicap record names 下手 and 上手: which of them the clock's 先手 was is not
    // for us to say.
    if (!has({"先手", "後手", "下手", "上手"}))
        for (int side : {kSente, kGote})
            if (!facts.names[side].empty())
                add.emplace_back(SideName(side), facts.names[side]);
    std::vector<Line> header;
    for (const auto& [key, value] : add) {
        header.push_back({codec.Encode(key + "：" + value), end});
        report.headersAdded.push_back(key);
    }
    const std::size_t at = scan.headerEnd.value_or(lines.size());
    if (at == lines.size() && !lines.empty() && lines.back().end.empty())
        lines.back().end = end;
    // A byte-order mark stays first.
    if (at == 0 && !lines.empty() && StartsWith(lines[0].text, kBom) && !header.empty()) {
        lines[0].text.erase(0, kBom.size());
        header.front().text.insert(0, kBom);
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), header.begin(), header.end());
}

// ---- CSA ----

bool IsCsaMove(std::string_view token)
{
    static const std::regex move(R"([+-]\d{4}[A-Z]{2})");
    return std::regex_match(token.begin(), token.end(), move);
}

bool IsCsaTime(std::string_view token)
{
    static const std::regex time(R"(T\d+(\.\d+)?)");
    return std::regex_match(token.begin(), token.end(), time);
}

bool IsCsaSpecial(std::string_view token)
{
    return token.size() > 1 && token[0] == '%';
}

// Lines of statements that may be joined by commas: moves, times and endings.
bool IsCsaMoveLine(std::string_view text)
{
    if (text.empty())
        return false;
    if (text[0] == 'T' || text[0] == '%')
        return true;
    return (text[0] == '+' || text[0] == '-') && text.size() > 1 && std::isdigit(static_cast<unsigned char>(text[1]));
}

std::vector<std::string> SplitCommas(std::string_view text)
{
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(',', start);
        tokens.emplace_back(TrimEnd(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    return tokens;
}

struct CsaToken {
    std::size_t line;
    std::size_t index;
};

struct CsaScan {
    std::vector<std::vector<std::string>> tokens; // per line; empty for lines left alone
    std::vector<CsaToken> stream;
    std::set<std::string> keys; // "N+", "N-", "$EVENT"...
    std::optional<std::size_t> positionStart;
    RecordOutline outline;
};

CsaScan ScanCsa(const std::vector<Line>& lines)
{
    CsaScan scan;
    scan.tokens.resize(lines.size());
    int moves = 0;
    bool special = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view text = lines[i].text;
        if (i == 0 && StartsWith(text, kBom))
            text.remove_prefix(kBom.size());
        if (text == "/")
            break; // another game follows: it is not this clock's
        if (StartsWith(text, "'"))
            continue;
        if (StartsWith(text, "N+") || StartsWith(text, "N-")) {
            scan.keys.insert(std::string(text.substr(0, 2)));
            continue;
        }
        if (StartsWith(text, "$")) {
            scan.keys.insert(std::string(text.substr(0, text.find(':'))));
            continue;
        }
        if (!scan.positionStart && (StartsWith(text, "P") || text == "+" || text == "-"))
            scan.positionStart = i;
        if (!IsCsaMoveLine(text))
            continue;
        if (!scan.positionStart)
            scan.positionStart = i;
        scan.tokens[i] = SplitCommas(text);
        for (std::size_t k = 0; k < scan.tokens[i].size(); ++k) {
            const std::string& t = scan.tokens[i][k];
            if (IsCsaMove(t) && !special)
                moves += 1;
            if (IsCsaSpecial(t)) {
                special = true;
                scan.outline.endsInRepetition = t == "%SENNICHITE";
            }
            scan.stream.push_back({i, k});
        }
    }
    scan.outline.moves = moves;
    return scan;
}

std::string CsaTime(int seconds)
{
    return "T" + std::to_string(seconds);
}

void MergeCsa(std::vector<Line>& lines, Codec& codec, const GameTimes& game, const RecordFacts& facts,
              MergeReport& report)
{
    CsaScan scan = ScanCsa(lines);
    report.recordMoves = scan.outline.moves;
    const std::string end = UsualLineEnd(lines);
    // Times to put after a token that has none: on a line of their own when the move
    // stands alone on its line, as the common programs write them.
    std::map<std::size_t, std::vector<std::string>> linesAfter;
    std::map<std::pair<std::size_t, std::size_t>, std::string> timeAfterToken;
    int number = 0;
    bool hasSpecial = false;
    std::optional<CsaToken> lastMove;
    for (std::size_t s = 0; s < scan.stream.size(); ++s) {
        const CsaToken at = scan.stream[s];
        const std::string& token = scan.tokens[at.line][at.index];
        const RecordMoveTime* t = nullptr;
        if (IsCsaMove(token) && !hasSpecial) {
            ++number;
            lastMove = at;
            const auto found = game.moves.find(number);
            if (found == game.moves.end())
                report.withoutTime.push_back(number);
            else {
                t = &found->second;
                report.matched.push_back(number);
            }
        } else if (IsCsaSpecial(token) && !hasSpecial) {
            hasSpecial = true;
            if (game.ending && game.ending->tesu == number + 1) {
                t = &*game.ending;
                report.endingTimed = true;
            }
        } else {
            continue;
        }
        if (!t)
            continue;
        const bool timed = s + 1 < scan.stream.size() &&
                           IsCsaTime(scan.tokens[scan.stream[s + 1].line][scan.stream[s + 1].index]);
        if (timed) {
            const CsaToken next = scan.stream[s + 1];
            scan.tokens[next.line][next.index] = CsaTime(t->used);
        } else if (scan.tokens[at.line].size() == 1) {
            linesAfter[at.line].push_back(CsaTime(t->used));
        } else {
            timeAfterToken[{at.line, at.index}] = CsaTime(t->used);
        }
    }

    // The ending the clock saw, where the record has none.
    if (!hasSpecial && game.timeOver && game.ending && lastMove && game.ending->tesu == number + 1) {
        std::size_t line = lastMove->line;
        // After the move's own time when it stands on the next line.
        if (!linesAfter.contains(line) && line + 1 < lines.size() && scan.tokens[line + 1].size() == 1 &&
            IsCsaTime(scan.tokens[line + 1][0]) && scan.tokens[line].size() == 1)
            ++line;
        linesAfter[line].push_back("%TIME_UP");
        linesAfter[line].push_back(CsaTime(game.ending->used));
        report.endingAdded = "切れ負け";
    }

    // The lines rebuilt where they changed; the others keep their bytes.
    std::vector<Line> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line line = lines[i];
        if (!scan.tokens[i].empty()) {
            std::string joined;
            for (std::size_t k = 0; k < scan.tokens[i].size(); ++k) {
                if (k > 0)
                    joined += ',';
                joined += scan.tokens[i][k];
                if (const auto t = timeAfterToken.find({i, k}); t != timeAfterToken.end())
                    joined += ',' + t->second;
            }
            if (joined != TrimEnd(line.text))
                line.text = joined;
        }
        const auto after = linesAfter.find(i);
        if (after != linesAfter.end() && line.end.empty())
            line.end = end;
        out.push_back(line);
        if (after != linesAfter.end())
            for (const std::string& text : after->second)
                out.push_back({text, end});
    }
    // A last line of ours keeps the file's habit of ending without a line end.
    if (!lines.empty() && lines.back().end.empty() && !out.empty() && out.back().text != lines.back().text)
        out.back().end.clear();
    lines = std::move(out);

    // The facts the record lacks, before its position.
    std::vector<Line> header;
    const auto add = [&](const std::string& key, const std::string& text, const char* name) {
        if (scan.keys.contains(key))
            return;
        header.push_back({codec.Encode(text), end});
        report.headersAdded.push_back(name);
    };
    // A record that names one player has its own idea of who played which side.
    if (!scan.keys.contains("N+") && !scan.keys.contains("N-")) {
        if (!facts.names[kSente].empty())
            add("N+", "N+" + facts.names[kSente], "先手");
        if (!facts.names[kGote].empty())
            add("N-", "N-" + facts.names[kGote], "後手");
    }
    if (!facts.title.empty())
        add("$EVENT", "$EVENT:" + facts.title, "棋戦");
    if (!facts.startedAt.empty())
        add("$START_TIME", "$START_TIME:" + facts.startedAt, "開始日時");
    if (!scan.keys.contains("$TIME_LIMIT") && !scan.keys.contains("$TIME")) {
        if (!facts.csaTimeLimit.empty())
            add("$TIME_LIMIT", "$TIME_LIMIT:" + facts.csaTimeLimit, "持ち時間");
        else if (!facts.timeControl.empty())
            add("'持ち時間", "'持ち時間：" + facts.timeControl, "持ち時間");
    }
    std::size_t at = scan.positionStart.value_or(lines.size());
    // The lines added after the position moved nothing before it, so the index holds.
    if (at == lines.size() && !lines.empty() && lines.back().end.empty())
        lines.back().end = end;
    if (at == 0 && !lines.empty() && StartsWith(lines[0].text, kBom) && !header.empty()) {
        lines[0].text.erase(0, kBom.size());
        header.front().text.insert(0, kBom);
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), header.begin(), header.end());
}

} // namespace

std::optional<RecordFormat> RecordFormatOf(const fs::path& file)
{
    const std::string ext = Lower(file.extension().string());
    if (ext == ".kif")
        return RecordFormat::Kif;
    if (ext == ".kifu")
        return RecordFormat::Kifu;
    if (ext == ".csa")
        return RecordFormat::Csa;
    return std::nullopt;
}

RecordOutline OutlineOfRecord(std::string_view bytes, RecordFormat format)
{
    const std::vector<Line> lines = SplitLines(bytes);
    if (format == RecordFormat::Csa)
        return ScanCsa(lines).outline;
    const Codec codec{IsShiftJisRecord(bytes, format, lines)};
    return ScanKif(lines, codec).outline;
}

MergedRecord MergeRecordTimes(std::string_view bytes, RecordFormat format, const GameTimes& game,
                              const RecordFacts& facts)
{
    MergedRecord merged;
    std::vector<Line> lines = SplitLines(bytes);
    Codec codec{IsShiftJisRecord(bytes, format, lines)};
    MergeReport& report = merged.report;
    report.game = game.game;
    report.shiftJis = codec.shiftJis;
    if (format == RecordFormat::Csa)
        MergeCsa(lines, codec, game, facts, report);
    else
        MergeKif(lines, codec, game, facts, report);
    report.unencodable = codec.unencodable;
    for (const int n : report.withoutTime)
        if (std::binary_search(game.ambiguous.begin(), game.ambiguous.end(), n))
            report.ambiguous.push_back(n);
    for (const auto& [number, t] : game.moves)
        if (number > report.recordMoves)
            report.logOnly.push_back(number);
    merged.bytes = JoinLines(lines);
    return merged;
}

RecordMergeResult MergeTimesIntoFile(const fs::path& record, const fs::path& out, const MoveLog& log,
                                     const GameFields& g, const std::string& title)
{
    RecordMergeResult result;
    const std::optional<RecordFormat> format = RecordFormatOf(record);
    if (!format) {
        result.outcome = RecordMergeResult::Outcome::UnknownFormat;
        return result;
    }
    // The same file by another name, a link or a hard link included; names that cannot
    // be resolved are compared as they are.
    std::error_code same, one, other;
    const fs::path a = fs::weakly_canonical(record, one), b = fs::weakly_canonical(out, other);
    if (fs::equivalent(record, out, same) || (!one && !other ? a == b : record == out)) {
        result.outcome = RecordMergeResult::Outcome::SameFile;
        return result;
    }
    std::string bytes;
    if (FileError e = ReadSmallFile(record, LinkRule::FollowOwn, bytes)) {
        result.outcome = RecordMergeResult::Outcome::ReadFailed;
        result.error = e;
        return result;
    }
    const std::vector<GameTimes> games = GamesOfLog(log);
    const RecordOutline outline = OutlineOfRecord(bytes, *format);
    const GameTimes* game = GameForRecord(games, outline.moves, outline.endsInRepetition);
    if (!game) {
        result.outcome = RecordMergeResult::Outcome::NoLog;
        return result;
    }
    MergedRecord merged = MergeRecordTimes(bytes, *format, *game, FactsOfGame(g, title, *game));
    result.report = std::move(merged.report);
    result.report.games = static_cast<int>(games.size());
    if (FileError e = WriteFileAtomically(out, merged.bytes)) {
        result.outcome = RecordMergeResult::Outcome::WriteFailed;
        result.error = e;
    }
    return result;
}

GameFields SavedGameDefaults()
{
    GameFields g;
    g.Taikyokusha = {"", ""};
    g.TaiKyokushaYomi = {"", ""};
    return g;
}

RecordMergeResult MergeSavedGameTimes(const fs::path& savedGame, const fs::path& record, const fs::path& out)
{
    RecordMergeResult result;
    ProfileLoad load = LoadProfileFile(savedGame);
    if (!load.file) {
        result.outcome = RecordMergeResult::Outcome::SavedGameReadFailed;
        result.error = load.error;
        if (result.error.path.empty())
            result.error.path = savedGame;
        return result;
    }
    if (!IsSavedGame(*load.file)) {
        result.outcome = RecordMergeResult::Outcome::NotSavedGame;
        return result;
    }
    const LoadedGame game = ReadGame(*load.file, SavedGameDefaults(), "");
    return MergeTimesIntoFile(record, out, game.window.moveLog, game.fields, game.window.caption);
}

std::string MoveNumbersText(const std::vector<int>& numbers)
{
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::string text;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1)
            ++j;
        if (!text.empty())
            text += "、";
        text += std::to_string(sorted[i]);
        if (j > i)
            text += "〜" + std::to_string(sorted[j]);
        i = j + 1;
    }
    return text.empty() ? text : text + "手目";
}

std::string MergeMessage(const RecordMergeResult& result, const std::string& record, const std::string& out)
{
    using Outcome = RecordMergeResult::Outcome;
    switch (result.outcome) {
    case Outcome::UnknownFormat:
        return "棋譜ファイルは .kif、.kifu、.csa のどれかにしてください。\n" + record;
    case Outcome::NoLog:
        return "消費時間の記録がないので、棋譜に書き込む時間がありません。";
    case Outcome::SameFile:
        return "元の棋譜は書き換えません。書き込み先には別のファイルを選んでください。\n" + record;
    case Outcome::ReadFailed:
        return "棋譜を読めませんでした。\n" + record + "\n" + FileProblemText(result.error);
    case Outcome::WriteFailed:
        return "棋譜の写しを書き込めませんでした。\n" + out + "\n" + FileProblemText(result.error);
    case Outcome::SavedGameReadFailed:
        return "対局状態ファイルを読めませんでした。\n" + result.error.path.string() + "\n" +
               FileProblemText(result.error);
    case Outcome::NotSavedGame:
        return "選択したファイルは対局状態を保存したものではありません。";
    case Outcome::Written:
        break;
    }
    const MergeReport& r = result.report;
    std::string text = "棋譜の写しに消費時間を書き込みました。\n" + out + "\n";
    if (r.games > 1)
        text += "千日手の指し直しがあったので、" + std::to_string(r.game) + "局目の時間を使いました。\n";
    if (r.matched.empty())
        text += "時計の記録と合う指し手はありませんでした。\n";
    else
        text += "時計の記録と合った指し手: " + MoveNumbersText(r.matched) + "（" + std::to_string(r.matched.size()) +
                "手）\n";
    std::vector<int> missing;
    for (int n : r.withoutTime)
        if (!std::binary_search(r.ambiguous.begin(), r.ambiguous.end(), n))
            missing.push_back(n);
    if (!missing.empty())
        text += "時計の記録にないので時間を書き込まなかった指し手: " + MoveNumbersText(missing) + "\n";
    if (!r.ambiguous.empty())
        text += "時計の記録に同じ手数が二度あり、どちらか分からないので時間を書き込まなかった指し手: " +
                MoveNumbersText(r.ambiguous) + "\n";
    if (!r.logOnly.empty())
        text += "棋譜にないので使わなかった時計の指し手: " + MoveNumbersText(r.logOnly) + "\n";
    if (r.endingTimed)
        text += "終局の行にも消費時間を書き込みました。\n";
    if (!r.endingAdded.empty())
        text += "時計が見た終局「" + r.endingAdded + "」を書き足しました。\n";
    if (!r.headersAdded.empty()) {
        text += "書き足した項目: ";
        for (std::size_t i = 0; i < r.headersAdded.size(); ++i)
            text += (i ? "、" : "") + r.headersAdded[i];
        text += "\n";
    }
    if (r.unencodable > 0)
        text += "Shift_JIS にない文字 " + std::to_string(r.unencodable) + " 字は「？」にしました。\n";
    text += "元の棋譜は変えていません。";
    return text;
}
