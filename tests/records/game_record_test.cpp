// SPDX-License-Identifier: GPL-3.0-or-later
// Records of shogi programs given the clock's times, every copy read back by a real
// parser of the formats (tsshogi, run by Node.js).
#include "../../src/storage/game_file.h"
#include "../../src/storage/game_record.h"
#include "../../src/storage/text_encoding.h"
#include "log_builder.h"
#include "param_name.h"
#include "process_temp_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// What the parser read.
struct Parsed {
    // Empty means the reading succeeded. The test asserts on it before it looks at the other
    // fields, which hold only what was read up to the failure.
    std::string error;
    std::map<int, std::pair<double, double>> moves; // ply -> seconds, total
    // Stays 0 when the parser reports no ending, which is also what a case without an expected
    // ending holds.
    int endingPly = 0;
    std::string endingName;
    // Starts at -1 so that an ending that was never read cannot pass for one that took 0 seconds.
    double endingSeconds = -1;
    int branches = 0;
    std::map<std::string, std::string> header;
    std::map<int, std::string> comments;
};

// The check for tsshogi and the command line both take the folder from here, so the check looks
// where the reader will look.
std::string ParserFolder()
{
    return KURENAI_RECORD_PARSER;
}

// Why the parser cannot run here, or "".
std::string ParserMissing()
{
    // The shell exits with a status other than 0 when it finds no node on the PATH. Its output is
    // thrown away because only the status counts.
    if (std::system("command -v node >/dev/null 2>&1") != 0)
        return "Node.js is not installed (scripts/setup installs it): the records are not read back";
    if (!fs::exists(fs::path(ParserFolder()) / "node_modules" / "tsshogi"))
        return "tsshogi is not in " + ParserFolder() + " (scripts/setup installs it): the records are not read back";
    return {};
}

// Runs the reader script and sorts its output by the first word of each line. The line "move 3 30
// 42" becomes moves[3] = {30, 42}. Lines with an unknown first word are passed over, so stray
// output does not end the reading.
Parsed ReadWithParser(const fs::path& file, bool csa, bool shiftJis)
{
    // The quotes keep a path with blanks in one argument. Standard error joins the output so that
    // the words of a failing script end up in the error text.
    const std::string command = "node '" + std::string(KURENAI_RECORD_READER) + "' '" + ParserFolder() + "' '" +
                                file.string() + "' " + (csa ? "csa" : "kif") + ' ' +
                                (shiftJis ? "shift_jis" : "utf-8") + " 2>&1";
    Parsed parsed;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        parsed.error = "popen failed";
        return parsed;
    }
    std::string output;
    char buffer[4096];
    // A line longer than the buffer arrives in pieces, so the output is gathered whole before it
    // is split into lines.
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // Closing waits for the script and gives its exit status. The output is still read after a
    // failure, and an "error" line in it replaces this longer text.
    if (::pclose(pipe) != 0)
        parsed.error = "the parser failed: " + output;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "error") {
            parsed.error = line;
        } else if (kind == "move") {
            int ply = 0;
            double seconds = 0, total = 0;
            in >> ply >> seconds >> total;
            parsed.moves[ply] = {seconds, total};
        } else if (kind == "ending") {
            // Read only because it stands in the line; the tests compare the seconds of an ending,
            // not its total.
            double total = 0;
            in >> parsed.endingPly >> parsed.endingName >> parsed.endingSeconds >> total;
        } else if (kind == "branches") {
            in >> parsed.branches;
        } else if (kind == "header") {
            // Skips "header " (7 characters) and takes the rest from the line itself, since
            // reading by words would cut a value such as "2026/12/15 19:30:00" at its blank.
            const std::string entry = line.substr(7);
            // The first equals sign divides key and value, so a value may hold more of them.
            const std::size_t eq = entry.find('=');
            parsed.header[entry.substr(0, eq)] = entry.substr(eq + 1);
        } else if (kind == "comment") {
            int ply = 0;
            in >> ply;
            std::string rest;
            // The stream stops right after the number, so the rest begins with the blank between
            // them. That one blank is dropped below, and an empty rest stays empty.
            std::getline(in, rest);
            parsed.comments[ply] = rest.substr(rest.empty() ? 0 : 1);
        }
    }
    return parsed;
}

// Cuts after each LF and keeps the line ends, so the pieces joined again give the same bytes:
// "a\r\nb" becomes "a\r\n" and "b". Working on bytes suits Shift_JIS too, where the second byte of
// a character is never an LF. Empty input gives no lines.
std::vector<std::string> LinesWithEnds(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t at = bytes.find('\n', start);
        // The last line may lack an LF. Ending it at the size of the text also ends the loop.
        at = at == std::string::npos ? bytes.size() : at + 1;
        lines.push_back(bytes.substr(start, at - start));
        start = at;
    }
    return lines;
}

// The lines the merge must leave alone: all but the numbered moves of the KIF main line
// (before its first 変化), and all but the moves, times and endings of CSA.
bool MayChange(const std::string& utf8, bool csa, bool inVariations)
{
    // The length tells a move such as +7776FU from the lone sign that names the side to move,
    // which is not a move.
    if (csa)
        return !utf8.empty() && (utf8[0] == 'T' || utf8[0] == '%' ||
                                 ((utf8[0] == '+' || utf8[0] == '-') && utf8.size() > 2));
    // Moves in a variation are numbered like those of the main line, so the number alone could not
    // tell them apart.
    if (inVariations)
        return false;
    // KIF pads its move numbers with blanks on the left, as in "   1 ７六歩(77)".
    std::size_t i = 0;
    while (i < utf8.size() && utf8[i] == ' ')
        ++i;
    // The cast is needed because the bytes of Japanese text are negative where char is signed, and
    // std::isdigit is undefined for such values.
    return i < utf8.size() && std::isdigit(static_cast<unsigned char>(utf8[i]));
}

using Times = std::map<int, std::pair<double, double>>;

// One record and one log, followed by what the merged copy and its report must hold. A field left
// at its default is still an expectation in most places: no moves without time, no branches, no
// ending.
struct RecordCase {
    std::string name;
    RecordFormat format = RecordFormat::Kif;
    std::string record; // UTF-8 with "\n"; stored in Shift_JIS when shiftJis, with CRLF when crlf
    bool shiftJis = true;
    bool crlf = true;
    MoveLog log;
    Times times; // as the parser reads them back
    // 0 expects a copy without an ending; the name and seconds are then not compared.
    int endingPly = 0;
    std::string endingName;
    double endingSeconds = 0;
    // Only the keys listed here are compared. An empty value is met by a header that is absent as
    // well as by an empty one.
    std::map<std::string, std::string> header;
    // Numbers of moves that stand in the record but get no time from the log.
    std::vector<int> withoutTime;
    // Numbers of moves that the log holds and the record lacks.
    std::vector<int> logOnly;
    // Numbers the log holds more than once with no correction between; they appear in withoutTime
    // as well when the record has the move.
    std::vector<int> ambiguous;
    int branches = 0;
    bool endingAdded = false; // the copy gains the time over the clock saw
};

// Fills the input side of a case; the caller sets the log and the expectations. The defaults are
// Shift_JIS with CRLF, so UTF-8 cases must turn both off if they want plain LF.
RecordCase Make(std::string name, RecordFormat format, std::string record, bool shiftJis = true, bool crlf = true)
{
    RecordCase c;
    c.name = std::move(name);
    c.format = format;
    c.record = std::move(record);
    c.shiftJis = shiftJis;
    c.crlf = crlf;
    return c;
}

// Names both players, so cases built on it expect 羽生 and 谷川 to stay rather than the clock's names.
const std::string kKifHead = "# ---- 棋譜ファイル ----\n手合割：平手\n先手：羽生\n後手：谷川\n手数----指手---------消費時間--\n";
const std::string kKifMoves[] = {"   1 ７六歩(77)\n", "   2 ３四歩(33)\n", "   3 ２六歩(27)\n", "   4 ８四歩(83)\n",
                                 "   5 ２五歩(26)\n", "   6 ８五歩(85)\n"};

// The first moves of the main line, without times. The count must not exceed the 6 moves in the
// table, as there is no check.
std::string KifMoves(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += kKifMoves[i];
    return text;
}

// Expected totals run per side. Moves of 12, 5 and 30 seconds give the first player 12 and then 12
// + 30 = 42, while the second player has 5.
std::vector<RecordCase> Cases()
{
    // Left at its defaults, like the fields the test merges with, so the expected names follow the
    // defaults when those change.
    const GameFields g;
    std::vector<RecordCase> cases;
    {
        // The variation numbers its moves 3 and 4 again. They must stay as they are while move 3
        // of the main line gets its 30 seconds.
        RecordCase c = Make("KIF with header comments a variation and resignation, no times", RecordFormat::Kif,
                     kKifHead + "   1 ７六歩(77)\n*初手のコメント\n   2 ３四歩(33)\n   3 ２六歩(27)+\n&しおり\n   4 投了\n"
                                "まで3手で先手の勝ち\n\n変化：3手\n   3 ６六歩(67)\n   4 ８四歩(83)\n");
        // The pause comes after the last move, so its 8 seconds become the time of the resignation
        // at number 4.
        c.log = LogBuilder().Start().Moves({12, 5, 30}).Pause(8).log;
        c.times = {{1, {12, 12}}, {2, {5, 5}}, {3, {30, 42}}};
        c.endingPly = 4, c.endingName = "投了", c.endingSeconds = 8;
        c.header = {{"blackName", "羽生"}, {"whiteName", "谷川"}, {"tournament", "名人戦"},
                    {"startDatetime", "2026/12/15 19:30:00"}, {"timeLimit", "各1時間、秒読み30秒"}};
        c.branches = 1;
        cases.push_back(c);
    }
    {
        // The record already carries times that differ from the log. The totals must be built
        // anew: 61 + 125 = 186 for the first player and 3 + 7 = 10 for the second.
        RecordCase c = Make("KIF whose times are replaced and its interruption timed", RecordFormat::Kif,
                     kKifHead + "   1 ７六歩(77)   ( 0:01/00:00:01)\n   2 ３四歩(33)   ( 0:01/00:00:01)\n"
                                "   3 ２六歩(27)   ( 0:01/00:00:02)\n   4 ８四歩(83)   ( 0:01/00:00:02)\n"
                                "   5 中断         ( 0:02/00:00:04)\n");
        c.log = LogBuilder().Start().Moves({61, 3, 125, 7}).Pause(9).log;
        c.times = {{1, {61, 61}}, {2, {3, 3}}, {3, {125, 186}}, {4, {7, 10}}};
        c.endingPly = 5, c.endingName = "中断", c.endingSeconds = 9;
        cases.push_back(c);
    }
    {
        // The log has no pause after move 3, so nothing times the ending and the parser must read
        // 0 seconds.
        RecordCase c = Make("KIF ending in checkmate the clock did not time", RecordFormat::Kif,
                     kKifHead + KifMoves(3) + "   4 詰み\n");
        c.log = LogBuilder().Start().Moves({1, 2, 3}).log;
        c.times = {{1, {1, 1}}, {2, {2, 2}}, {3, {3, 4}}};
        c.endingPly = 4, c.endingName = "詰み", c.endingSeconds = 0;
        cases.push_back(c);
    }
    {
        // The record names no players, so the names come from the game fields. The byte order mark
        // must survive at the start of the copy.
        RecordCase c = Make("KIFU in UTF-8 with a byte order mark and LF, names from the clock", RecordFormat::Kifu,
                     "\xEF\xBB\xBF#KIF version=2.0 encoding=UTF-8\n手合割：平手\n手数----指手---------消費時間--\n" +
                         KifMoves(2),
                     false, false);
        c.log = LogBuilder().Start().Moves({4, 6}).log;
        c.times = {{1, {4, 4}}, {2, {6, 6}}};
        c.header = {{"blackName", g.Taikyokusha[kSente]}, {"whiteName", g.Taikyokusha[kGote]}};
        cases.push_back(c);
    }
    {
        // The test finds this case by the words "Shift_JIS gains" in its name and swaps in other
        // player names. Renaming it without changing the test would make the expected names wrong.
        RecordCase c = Make("KIF in Shift_JIS gains the clock s names in Shift_JIS", RecordFormat::Kif,
                     "手合割：平手\n" + KifMoves(2));
        c.log = LogBuilder().Start().Moves({4, 6}).log;
        c.times = {{1, {4, 4}}, {2, {6, 6}}};
        // 髙 is in code page 932; 𠮷 is not.
        c.header = {{"blackName", "？田"}, {"whiteName", "髙橋"}};
        cases.push_back(c);
    }
    {
        // What the record says of itself wins: its own names and 竜王戦 stay, although the merge is
        // given the title 名人戦. Only the start time, which it lacks, is added.
        RecordCase c = Make("CSA with T lines and its own header", RecordFormat::Csa,
                     "V2.2\nN+羽生\nN-谷川\n$EVENT:竜王戦\nPI\n+\n+7776FU\nT1\n-3334FU\nT1\n+2726FU\nT1\n%TORYO\n");
        c.log = LogBuilder().Start().Moves({12, 5, 30}).Pause(8).log;
        c.times = {{1, {12, 12}}, {2, {5, 5}}, {3, {30, 42}}};
        c.endingPly = 4, c.endingName = "投了", c.endingSeconds = 8;
        c.header = {{"blackName", "羽生"}, {"whiteName", "谷川"}, {"title", "竜王戦"},
                    {"startDatetime", "2026/12/15 19:30:00"}};
        cases.push_back(c);
    }
    {
        // Two moves share a line here, yet each must get its own time, so the merge cannot simply
        // add one T line after each line of moves.
        RecordCase c = Make("CSA V3 in UTF-8 without T lines, moves joined by commas", RecordFormat::Csa,
                     "'CSA encoding=UTF-8\nV3.0\nPI\n+\n+7776FU,-3334FU\n+2726FU\n%CHUDAN\n", false, false);
        c.log = LogBuilder().Start().Moves({12, 5, 30}).Pause(8).log;
        c.times = {{1, {12, 12}}, {2, {5, 5}}, {3, {30, 42}}};
        c.endingPly = 4, c.endingName = "中断", c.endingSeconds = 8;
        // tsshogi reads CSA's $EVENT as the title.
        c.header = {{"blackName", g.Taikyokusha[kSente]}, {"title", "名人戦"}, {"timeLimit", "01:00+30"}};
        cases.push_back(c);
    }
    {
        // A record that names one side counts as having names, so the clock's name for the other
        // side must not be mixed in.
        RecordCase c = Make("CSA naming one player gains no other name", RecordFormat::Csa,
                            "V2.2\nN+羽生\nPI\n+\n+7776FU\n");
        c.log = LogBuilder().Start().Moves({12}).log;
        c.times = {{1, {12, 12}}};
        c.header = {{"blackName", "羽生"}, {"whiteName", ""}};
        cases.push_back(c);
    }
    {
        // Moves 4 and 5 are not in the log. The parser reads them as 0 seconds with the totals
        // standing still, at 20 for the second player and 40 for the first.
        RecordCase c = Make("more moves in the record than in the log", RecordFormat::Kif, kKifHead + KifMoves(5));
        c.log = LogBuilder().Start().Moves({10, 20, 30}).log;
        c.times = {{1, {10, 10}}, {2, {20, 20}}, {3, {30, 40}}, {4, {0, 20}}, {5, {0, 40}}};
        c.withoutTime = {4, 5};
        cases.push_back(c);
    }
    {
        RecordCase c = Make("more moves in the log than in the record", RecordFormat::Csa,
                     "V2.2\nPI\n+\n+7776FU\n-3334FU\n+2726FU\n");
        c.log = LogBuilder().Start().Moves({10, 20, 30, 40, 50}).log;
        c.times = {{1, {10, 10}}, {2, {20, 20}}, {3, {30, 40}}};
        c.logOnly = {4, 5};
        cases.push_back(c);
    }
    {
        // The log holds a game of four moves and, after the replay, one of two. The record has two
        // moves, so it must get the times and the start of the second game.
        RecordCase c = Make("the record of the game after a repetition replay", RecordFormat::Kif, kKifHead + KifMoves(2));
        c.log = LogBuilder().Start().Moves({1, 2, 3, 4}).Replay().Moves({7, 8}).log;
        c.times = {{1, {7, 7}}, {2, {8, 8}}};
        c.header = {{"startDatetime", "2026/12/15 21:00:00"}};
        cases.push_back(c);
    }
    {
        // Four moves match neither game, of five and three moves. The ending 千日手 decides for the
        // game before the replay, and its fifth move is reported as being in the log only.
        RecordCase c = Make("the record of the game that ended in repetition", RecordFormat::Kif,
                     kKifHead + KifMoves(4) + "   5 千日手\n");
        c.log = LogBuilder().Start().Moves({1, 2, 3, 4, 5}).Replay().Moves({7, 8, 9}).log;
        c.times = {{1, {1, 1}}, {2, {2, 2}}, {3, {3, 4}}, {4, {4, 6}}};
        c.endingPly = 5, c.endingName = "千日手", c.endingSeconds = 0;
        c.logOnly = {5};
        c.header = {{"startDatetime", "2026/12/15 19:30:00"}};
        cases.push_back(c);
    }
    {
        // The record just stops after move 2. The time over in the log adds an ending at number 3
        // with the 30 seconds that ran before it.
        RecordCase c = Make("KIF gains the time over the clock saw", RecordFormat::Kif, kKifHead + KifMoves(2));
        c.log = LogBuilder().Start().Moves({60, 50}).TimeOver(30).log;
        c.times = {{1, {60, 60}}, {2, {50, 50}}};
        c.endingPly = 3, c.endingName = "切れ負け", c.endingSeconds = 30;
        c.endingAdded = true;
        cases.push_back(c);
    }
    {
        // The first move has a T line to replace and the second has none, so both ways of writing
        // a time meet in one record.
        RecordCase c = Make("CSA gains the time over the clock saw", RecordFormat::Csa, "V2.2\nPI\n+\n+7776FU\nT0\n-3334FU\n");
        c.log = LogBuilder().Start().Moves({60, 50}).TimeOver(30).log;
        c.times = {{1, {60, 60}}, {2, {50, 50}}};
        c.endingPly = 3, c.endingName = "切れ負け", c.endingSeconds = 30;
        c.endingAdded = true;
        cases.push_back(c);
    }
    {
        // Move 3 was logged with 30 seconds, taken back, and played again in 7. Only the second
        // counts: 10 + 7 = 17.
        RecordCase c = Make("a move count the arbiter set back", RecordFormat::Kif, kKifHead + KifMoves(3));
        c.log = LogBuilder().Start().Moves({10, 20, 30}).SetTesu(2).Move(7).log;
        c.times = {{1, {10, 10}}, {2, {20, 20}}, {3, {7, 17}}};
        cases.push_back(c);
    }
    {
        // Move 2 is logged with 20 and with 4 seconds, and nothing says which is right, so neither
        // is used. Move 3 still gets its 6 seconds and the total 10 + 6 = 16.
        RecordCase c = Make("a number the log holds twice", RecordFormat::Kif, kKifHead + KifMoves(3));
        c.log = LogBuilder().Start().Moves({10, 20}).MoveNumbered(2, kGote, 4).MoveNumbered(3, kSente, 6).log;
        c.times = {{1, {10, 10}}, {2, {0, 0}}, {3, {6, 16}}};
        c.withoutTime = {2};
        c.ambiguous = {2};
        cases.push_back(c);
    }
    return cases;
}

// Turns the UTF-8 text of a case into the bytes of a file. The line ends are changed first, while
// the text is still UTF-8, and the encoding comes last.
std::string Stored(const RecordCase& c)
{
    std::string text = c.record;
    if (c.crlf) {
        std::string crlf;
        for (char ch : text)
            crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        text = crlf;
    }
    return c.shiftJis ? EncodeCp932(text) : text;
}

class RecordMergeTest : public testing::TestWithParam<RecordCase> {};

// Follows the steps of a merge: outline the record, choose the game, merge. The report and the
// bytes are checked first because they need no parser; what the parser reads comes after, and is
// skipped where it cannot run.
TEST_P(RecordMergeTest, TheParserReadsTheClocksTimes)
{
    const RecordCase& c = GetParam();
    GameFields g;
    // One name holds a character outside code page 932, which the case expects to come back as ？.
    if (c.name.find("Shift_JIS gains") != std::string::npos)
        g.Taikyokusha = {"𠮷田", "髙橋"};
    const std::string bytes = Stored(c);
    const std::vector<GameTimes> games = GamesOfLog(c.log);
    const RecordOutline outline = OutlineOfRecord(bytes, c.format);
    const GameTimes* game = GameForRecord(games, outline.moves, outline.endsInRepetition);
    // Must stop the test here, as the pointer is dereferenced in the next step and is null when no
    // game is found.
    ASSERT_NE(game, nullptr);
    const MergedRecord merged = MergeRecordTimes(bytes, c.format, *game, FactsOfGame(g, "名人戦", *game));

    EXPECT_EQ(merged.report.withoutTime, c.withoutTime);
    EXPECT_EQ(merged.report.logOnly, c.logOnly);
    EXPECT_EQ(merged.report.ambiguous, c.ambiguous);
    EXPECT_EQ(merged.report.shiftJis, c.shiftJis);
    EXPECT_EQ(merged.report.endingAdded, c.endingAdded ? "切れ負け" : "");

    // Every line the times do not concern is kept byte for byte, in order, with its end.
    const std::vector<std::string> before = LinesWithEnds(bytes), after = LinesWithEnds(merged.bytes);
    // Only moves forward, so kept lines must appear in the copy in their old order. Lines the
    // merge added or changed are stepped over.
    std::size_t at = 0;
    bool inVariations = false;
    for (const std::string& line : before) {
        // The decoded text only serves to judge the line; the comparison below is made on the
        // stored bytes.
        std::string utf8 = DecodeProfileLine(line, c.shiftJis ? LineReading::ShiftJis : LineReading::EachLine).utf8;
        // The mark would otherwise hide the first character of the first line from the checks
        // below.
        if (utf8.starts_with("\xEF\xBB\xBF"))
            utf8.erase(0, 3);
        // Once set it stays set, and it is set before the line is judged, so the 変化 line itself
        // must be kept too.
        inVariations = inVariations || utf8.starts_with("変化");
        if (MayChange(utf8, c.format == RecordFormat::Csa, inVariations))
            continue;
        while (at < after.size() && after[at] != line)
            ++at;
        EXPECT_LT(at, after.size()) << "line lost or changed: " << utf8;
    }
    EXPECT_EQ(merged.bytes.starts_with("\xEF\xBB\xBF"), bytes.starts_with("\xEF\xBB\xBF"));
    // Looks at the whole copy, so lines the merge added must also have the record's kind of line
    // end.
    for (const std::string& line : after) {
        if (c.crlf) {
            EXPECT_TRUE(line.ends_with("\r\n")) << line;
        } else {
            EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        }
    }

    // Skipping leaves the test at this point, after the checks on the report and the bytes have
    // run.
    if (const std::string missing = ParserMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    const fs::path file = ProcessTempPath(ParamName(c.name)) += c.format == RecordFormat::Csa ? ".csa" : ".kif";
    // The unnamed stream is closed at the end of this statement, so the whole copy is on disk
    // before the parser opens it.
    std::ofstream(file, std::ios::binary) << merged.bytes;
    const Parsed parsed = ReadWithParser(file, c.format == RecordFormat::Csa, c.shiftJis);
    // Removed before the assertions, since one that fails would leave the test and the file
    // behind.
    fs::remove(file);
    ASSERT_EQ(parsed.error, "") << merged.bytes;
    for (const auto& [ply, times] : c.times) {
        ASSERT_TRUE(parsed.moves.contains(ply)) << "move " << ply << "\n" << merged.bytes;
        EXPECT_EQ(parsed.moves.at(ply).first, times.first) << "seconds of move " << ply << "\n" << merged.bytes;
        EXPECT_EQ(parsed.moves.at(ply).second, times.second) << "total of move " << ply << "\n" << merged.bytes;
    }
    // The loop above finds missing moves; the equal count rules out extra ones.
    EXPECT_EQ(parsed.moves.size(), c.times.size()) << merged.bytes;
    EXPECT_EQ(parsed.endingPly, c.endingPly) << merged.bytes;
    if (c.endingPly > 0) {
        EXPECT_EQ(parsed.endingName, c.endingName);
        EXPECT_EQ(parsed.endingSeconds, c.endingSeconds) << merged.bytes;
    }
    for (const auto& [key, value] : c.header)
        EXPECT_EQ(parsed.header.contains(key) ? parsed.header.at(key) : "", value) << key << "\n" << merged.bytes;
    EXPECT_EQ(parsed.branches, c.branches);
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique, so
// the free text of a case goes through ParamName.
INSTANTIATE_TEST_SUITE_P(Records, RecordMergeTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return ParamName(info.param.name); });

// Gives each test an empty start: GoogleTest builds a new fixture per test, and the folder is made
// before it and removed with its contents after it.
class RecordFileTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder = ProcessTempPath("record_files");
    MoveLog log = LogBuilder().Start().Moves({10, 20}).log;
};

TEST_F(RecordFileTest, ARecordOverTheSizeLimitIsRefusedUnread)
{
    const fs::path record = folder / "big.kif", out = folder / "out.kif";
    std::string bytes = EncodeCp932(kKifHead + KifMoves(2));
    // One byte over the limit, after a start that is a proper record, so that only the size can be
    // the reason for the refusal.
    bytes.resize(kMaxProfileFileBytes + 1, '*');
    std::ofstream(record, std::ios::binary) << bytes;
    const RecordMergeResult result = MergeTimesIntoFile(record, out, log, GameFields{}, "");
    EXPECT_EQ(result.outcome, RecordMergeResult::Outcome::ReadFailed);
    EXPECT_EQ(result.error.problem, FileProblem::TooLarge);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(MergeMessage(result, "big.kif", "out.kif").find("big.kif"), std::string::npos);
}

// The same file is named in three ways: by its path, through a symbolic link and with a "." in the
// path. Comparing the paths as text would miss the last two.
TEST_F(RecordFileTest, TheSourceIsNeverWrittenOver)
{
    const fs::path record = folder / "game.kif";
    const std::string bytes = EncodeCp932(kKifHead + KifMoves(2));
    std::ofstream(record, std::ios::binary) << bytes;
    fs::create_symlink(record, folder / "link.kif");
    for (const fs::path& out : {record, folder / "link.kif", folder / "." / "game.kif"}) {
        EXPECT_EQ(MergeTimesIntoFile(record, out, log, GameFields{}, "").outcome,
                  RecordMergeResult::Outcome::SameFile)
            << out;
    }
    std::ifstream in(record, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

// Neither file exists, yet the outcome is the unknown format and not a failed reading, so the file
// name must be judged before a failure to read is reported.
TEST_F(RecordFileTest, OtherFilesAreNoRecords)
{
    const RecordMergeResult result = MergeTimesIntoFile(folder / "game.txt", folder / "out.txt", log, {}, "");
    EXPECT_EQ(result.outcome, RecordMergeResult::Outcome::UnknownFormat);
}

TEST_F(RecordFileTest, ASavedGameGivesItsLogAndIsOnlyRead)
{
    GameFields g;
    g.Taikyokusha = {"羽生", "谷川"};
    const fs::path saved = folder / "game.ini", record = folder / "game.csa", out = folder / "out.csa";
    // The result is true when saving failed, hence the assertion that it is false.
    ASSERT_FALSE(SaveGameFile(saved, g, {"竜王戦", true, LogBuilder().Start().Moves({10, 20}).log}));
    // Taken before the merge so that the end of the test can show the saved game was left as it
    // was.
    std::ifstream savedIn(saved, std::ios::binary);
    const std::string savedBytes(std::istreambuf_iterator<char>(savedIn), {});
    // Three moves against two in the saved log, so the message has both a matched run and a move
    // without time to tell of.
    std::ofstream(record, std::ios::binary) << "V2.2\r\nPI\r\n+\r\n+7776FU\r\n-3334FU\r\n+2726FU\r\n";

    const RecordMergeResult result = MergeSavedGameTimes(saved, record, out);
    ASSERT_EQ(result.outcome, RecordMergeResult::Outcome::Written);
    std::ifstream outIn(out, std::ios::binary);
    const std::string copy(std::istreambuf_iterator<char>(outIn), {});
    EXPECT_NE(copy.find("+7776FU\r\nT10\r\n-3334FU\r\nT20\r\n+2726FU\r\n"), std::string::npos) << copy;
    // The title comes from the saved game, since the record has none, and is written in the
    // encoding of the copy.
    EXPECT_NE(copy.find(EncodeCp932("$EVENT:竜王戦\r\n")), std::string::npos) << copy;
    std::ifstream again(saved, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), savedBytes);

    // The one message: what was matched and what was left.
    const std::string text = MergeMessage(result, "game.csa", "out.csa");
    EXPECT_NE(text.find("時計の記録と合った指し手: 1〜2手目（2手）"), std::string::npos) << text;
    EXPECT_NE(text.find("時計の記録にないので時間を書き込まなかった指し手: 3手目"), std::string::npos) << text;

    // The record can be read but is no saved game, which is told apart from a file that cannot be
    // read at all.
    EXPECT_EQ(MergeSavedGameTimes(record, record, out).outcome, RecordMergeResult::Outcome::NotSavedGame);
    // A saved game that is not there is told as such, not as the record.
    const RecordMergeResult missing = MergeSavedGameTimes(folder / "none.ini", record, out);
    EXPECT_EQ(missing.outcome, RecordMergeResult::Outcome::SavedGameReadFailed);
    const std::string said = MergeMessage(missing, "game.csa", "out.csa");
    EXPECT_TRUE(said.starts_with("対局状態ファイルを読めませんでした。")) << said;
    EXPECT_NE(said.find("none.ini"), std::string::npos) << said;
}

// Names that the saved file does not hold must not be filled in from the default fields, or the
// copy would name players nobody entered.
TEST_F(RecordFileTest, ASavedGameWithoutNamesGivesTheRecordNone)
{
    const fs::path saved = folder / "game.ini", record = folder / "game.csa", out = folder / "out.csa";
    // Written by hand because it must lack the names. The move used 16 seconds, 3600 - 16 = 3584
    // being left, and the copy must show T16.
    std::ofstream(saved, std::ios::binary) << "[Teban]\nValue=0\n[MoveLog]\n"
                                              "0=Start,0,0,0,3600,3600,0,0,2026/12/15 19:30:00\n"
                                              "1=Move,0,1,16,3584,3600,0,0,2026/12/15 19:30:16\n";
    std::ofstream(record, std::ios::binary) << "V2.2\nPI\n+\n+7776FU\n";
    ASSERT_EQ(MergeSavedGameTimes(saved, record, out).outcome, RecordMergeResult::Outcome::Written);
    std::ifstream in(out, std::ios::binary);
    const std::string copy(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(copy.find("N+"), std::string::npos) << copy;
    EXPECT_EQ(copy.find("N-"), std::string::npos) << copy;
    EXPECT_NE(copy.find("+7776FU\nT16\n"), std::string::npos) << copy;
}

// The numbers may come unsorted: 5, 1, 2, 3, 7, 8 gives the runs 1 to 3, 5 alone and 7 to 8. Two
// neighbours already make a run, the ending 手目 stands once after the last, and no numbers give an
// empty text.
TEST(MoveNumbersTextTest, JoinsRuns)
{
    EXPECT_EQ(MoveNumbersText({}), "");
    EXPECT_EQ(MoveNumbersText({3}), "3手目");
    EXPECT_EQ(MoveNumbersText({5, 1, 2, 3, 7, 8}), "1〜3、5、7〜8手目");
}

} // namespace
