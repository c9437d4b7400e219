// SPDX-License-Identifier: GPL-3.0-or-later
// Which of the hall's messages a clock acts on, and why it refuses the others.
#include "tournament/flat_json.h"
#include "tournament/hall_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Milliseconds, the unit of "time" in the payloads. The cases below sit one either side of it:
// 1800000000001 is taken and 1799999999999 is Earlier.
constexpr std::int64_t kClockStart = 1'800'000'000'000;

// One message with the circumstances it arrives in. The expected value serves twice: None also
// means that the decision must carry an act.
struct GateCase {
    const char* name;
    std::string payload;
    bool retained;
    bool accepting;
    GamePhase phase;
    CommandRefusal expected;
};

TEST(CommandGate, EachMessageIsTakenOrRefusedForItsReason)
{
    // Each refused case departs from a good command in one respect, so the reason can be pinned
    // down. A name given twice is Malformed instead of the last one winning, an id of 65
    // characters counts as MissingId, and "at" is BadTime for any word but start among those tried
    // here. In the oversized case the padding alone is kMaxCommandBytes long, so the whole message
    // must exceed the limit.
    const std::vector<GateCase> cases = {
        {"start when ready", R"({"command":"start","id":"a1"})", false, true, GamePhase::Ready, CommandRefusal::None},
        {"pause when running", R"({"command":"pause","id":"a1"})", false, true, GamePhase::Running, CommandRefusal::None},
        {"resume when paused", R"({"command":"resume","id":"a1"})", false, true, GamePhase::Paused, CommandRefusal::None},
        {"start at a time", R"({"command":"start","id":"a1","at":"13:30"})", false, true, GamePhase::Ready, CommandRefusal::None},
        {"sent after the clock started", R"({"command":"start","id":"a1","time":1800000000001})", false, true,
         GamePhase::Ready, CommandRefusal::None},
        {"spaces and escapes", " {\"command\" : \"st\\u0061rt\" ,\n\"id\":\"a1\"} ", false, true, GamePhase::Ready,
         CommandRefusal::None},
        {"start when running", R"({"command":"start","id":"a1"})", false, true, GamePhase::Running, CommandRefusal::WrongPhase},
        {"start when paused", R"({"command":"start","id":"a1"})", false, true, GamePhase::Paused, CommandRefusal::WrongPhase},
        {"pause when paused", R"({"command":"pause","id":"a1"})", false, true, GamePhase::Paused, CommandRefusal::WrongPhase},
        {"pause when time over", R"({"command":"pause","id":"a1"})", false, true, GamePhase::TimeOver, CommandRefusal::WrongPhase},
        {"resume when running", R"({"command":"resume","id":"a1"})", false, true, GamePhase::Running, CommandRefusal::WrongPhase},
        {"resume when ended", R"({"command":"resume","id":"a1"})", false, true, GamePhase::Ended, CommandRefusal::WrongPhase},
        {"not accepting", R"({"command":"start","id":"a1"})", false, false, GamePhase::Ready, CommandRefusal::NotAccepted},
        {"retained", R"({"command":"start","id":"a1"})", true, true, GamePhase::Ready, CommandRefusal::Earlier},
        {"sent before the clock started", R"({"command":"start","id":"a1","time":1799999999999})", false, true,
         GamePhase::Ready, CommandRefusal::Earlier},
        {"time not a number", R"({"command":"start","id":"a1","time":"now"})", false, true, GamePhase::Ready,
         CommandRefusal::Malformed},
        {"unknown word", R"({"command":"reset","id":"a1"})", false, true, GamePhase::Ready, CommandRefusal::UnknownWord},
        {"word in capitals", R"({"command":"START","id":"a1"})", false, true, GamePhase::Ready, CommandRefusal::UnknownWord},
        {"word not a string", R"({"command":1,"id":"a1"})", false, true, GamePhase::Ready, CommandRefusal::UnknownWord},
        {"no word", R"({"id":"a1"})", false, true, GamePhase::Ready, CommandRefusal::UnknownWord},
        {"no id", R"({"command":"start"})", false, true, GamePhase::Ready, CommandRefusal::MissingId},
        {"empty id", R"({"command":"start","id":""})", false, true, GamePhase::Ready, CommandRefusal::MissingId},
        {"id a number", R"({"command":"start","id":7})", false, true, GamePhase::Ready, CommandRefusal::MissingId},
        {"id too long", R"({"command":"start","id":")" + std::string(65, 'x') + "\"}", false, true, GamePhase::Ready,
         CommandRefusal::MissingId},
        {"at for pause", R"({"command":"pause","id":"a1","at":"13:30"})", false, true, GamePhase::Running,
         CommandRefusal::BadTime},
        {"at not a time", R"({"command":"start","id":"a1","at":"25:00"})", false, true, GamePhase::Ready,
         CommandRefusal::BadTime},
        {"at a number", R"({"command":"start","id":"a1","at":1330})", false, true, GamePhase::Ready, CommandRefusal::BadTime},
        {"not JSON", "start", false, true, GamePhase::Ready, CommandRefusal::Malformed},
        {"empty", "", false, true, GamePhase::Ready, CommandRefusal::Malformed},
        {"an array", R"(["start"])", false, true, GamePhase::Ready, CommandRefusal::Malformed},
        {"nested", R"({"command":"start","id":"a1","x":{"y":1}})", false, true, GamePhase::Ready, CommandRefusal::Malformed},
        {"name twice", R"({"command":"pause","command":"start","id":"a1"})", false, true, GamePhase::Ready,
         CommandRefusal::Malformed},
        {"text after", R"({"command":"start","id":"a1"}x)", false, true, GamePhase::Ready, CommandRefusal::Malformed},
        {"two objects", R"({"command":"start","id":"a1"}{})", false, true, GamePhase::Ready, CommandRefusal::Malformed},
        {"unclosed", R"({"command":"start","id":"a1")", false, true, GamePhase::Ready, CommandRefusal::Malformed},
        {"trailing comma", R"({"command":"start","id":"a1",})", false, true, GamePhase::Ready, CommandRefusal::Malformed},
        {"lone surrogate", R"({"command":"start","id":"\ud800"})", false, true, GamePhase::Ready, CommandRefusal::Malformed},
        {"raw newline in string", "{\"command\":\"start\",\"id\":\"a\n1\"}", false, true, GamePhase::Ready,
         CommandRefusal::Malformed},
        {"oversized", R"({"command":"start","id":"a1","pad":")" + std::string(kMaxCommandBytes, ' ') + "\"}", false, true,
         GamePhase::Ready, CommandRefusal::TooLarge},
    };
    for (const GateCase& c : cases) {
        // A new gate for each case, since nearly all use the id "a1" and a gate remembers the ids
        // it has seen. With one shared gate, later cases would come back as Repeated.
        CommandGate gate(kClockStart);
        const CommandDecision d = gate.Decide(c.payload, c.retained, c.accepting, c.phase);
        EXPECT_EQ(d.refusal, c.expected) << c.name;
        // The act is there exactly when nothing was refused, so a caller can test either one.
        EXPECT_EQ(d.act.has_value(), c.expected == CommandRefusal::None) << c.name;
    }
}

TEST(CommandGate, AnIdIsActedOnOnce)
{
    CommandGate gate(kClockStart);
    EXPECT_TRUE(gate.Decide(R"({"command":"pause","id":"r1-p"})", false, true, GamePhase::Running).act);
    // The same id again, even for a phase it would suit, is a repeat (a broker's
    // redelivery, or a hall that sends again).
    EXPECT_EQ(gate.Decide(R"({"command":"pause","id":"r1-p"})", false, true, GamePhase::Running).refusal,
              CommandRefusal::Repeated);
    // Resume suits Paused and is a different word from the pause before it, yet it is refused: the
    // id alone decides what a repeat is.
    EXPECT_EQ(gate.Decide(R"({"command":"resume","id":"r1-p"})", false, true, GamePhase::Paused).refusal,
              CommandRefusal::Repeated);
    // A refused command spends its id too: the hall sends a new one when it asks again.
    EXPECT_EQ(gate.Decide(R"({"command":"start","id":"r1-s"})", false, true, GamePhase::Running).refusal,
              CommandRefusal::WrongPhase);
    // The phase is now Ready, where this start would be taken if its first refusal had not used up
    // the id.
    EXPECT_EQ(gate.Decide(R"({"command":"start","id":"r1-s"})", false, true, GamePhase::Ready).refusal,
              CommandRefusal::Repeated);
    // The same command in the same phase goes through under a new id, which shows that only the id
    // stood in the way.
    EXPECT_TRUE(gate.Decide(R"({"command":"start","id":"r1-t"})", false, true, GamePhase::Ready).act);
}

// Lateness is measured between the command's "time" and the now passed as the last argument. The
// tests above leave that argument out.
TEST(CommandGate, ACommandThatComesAMinuteLateIsRefused)
{
    // Sent at kClockStart + 10 s: a hall whose link was down sends it once it is back.
    const std::string sent = R"({"command":"pause","id":"late","time":1800000010000})";
    // The limit itself is still in time: sent at +10'000, the command is taken at +10'000 +
    // kLateCommandMs and refused one millisecond later. At +5'000 it seems to come from 5 seconds
    // in the future, and that is taken too.
    const struct {
        std::int64_t now;
        CommandRefusal expected;
    } cases[] = {
        {kClockStart + 10'000, CommandRefusal::None},
        {kClockStart + 10'000 + kLateCommandMs, CommandRefusal::None},
        {kClockStart + 10'001 + kLateCommandMs, CommandRefusal::Late},
        {kClockStart + 5'000, CommandRefusal::None}, // a hall's wall clock a little ahead
    };
    for (const auto& c : cases) {
        // The same id is sent in every case, so each needs a gate that has not seen it.
        CommandGate gate(kClockStart);
        EXPECT_EQ(gate.Decide(sent, false, true, GamePhase::Running, c.now).refusal, c.expected) << c.now;
    }
    CommandGate gate(kClockStart);
    // At +600'000 the command is 590 seconds old. The text names the clocks' difference as well as
    // a slow link, because the gate only sees two times and cannot tell which is to blame.
    EXPECT_EQ(RefusalText(gate.Decide(sent, false, true, GamePhase::Running, kClockStart + 600'000).refusal, HallWord::Pause),
              "1分以上前に送られた指示です（大会本部と時計の時刻の違いか、通信の遅れ）");
}

TEST(CommandGate, TheCommandCarriesItsStartTime)
{
    CommandGate gate(kClockStart);
    const auto d = gate.Decide(R"({"command":"start","id":"x","at":"09:05:30"})", false, true, GamePhase::Ready);
    // Stops the test before the lines below reach into an act that is not there.
    ASSERT_TRUE(d.act);
    EXPECT_EQ(d.act->word, HallWord::Start);
    EXPECT_EQ(d.act->id, "x");
    // 09:05:30 becomes seconds since midnight: 32400 + 300 + 30 = 32730.
    EXPECT_EQ(d.act->atSecondOfDay, 9 * 3600 + 5 * 60 + 30);
}

TEST(CommandGate, TheAckSaysWhy)
{
    CommandGate gate(kClockStart);
    // The phase would allow this start, so only the accepting flag, here false, refuses it. The id
    // holds a quote, which is unescaped on reading and must be escaped again in the ack. The ack
    // still names the id and the command, so the hall can match the refusal to what it sent.
    const auto refused = gate.Decide(R"({"command":"start","id":"q\"1"})", false, false, GamePhase::Ready);
    EXPECT_EQ(AckJson(3, refused, 5),
              R"({"board":3,"time":5,"id":"q\"1","command":"start","accepted":false,"reason":"この時計は大会本部の操作を受け付けない設定です"})");
    const auto taken = gate.Decide(R"({"command":"pause","id":"q2"})", false, true, GamePhase::Running);
    // An ack for a command that was taken has no "reason" field. Its time is the last argument as
    // given.
    EXPECT_EQ(AckJson(3, taken, 6), R"({"board":3,"time":6,"id":"q2","command":"pause","accepted":true})");
    // Every refusal has a reason.
    for (auto r : {CommandRefusal::TooLarge, CommandRefusal::Malformed, CommandRefusal::UnknownWord,
                   CommandRefusal::MissingId, CommandRefusal::Repeated, CommandRefusal::Earlier, CommandRefusal::Late,
                   CommandRefusal::BadTime, CommandRefusal::NotAccepted})
        EXPECT_FALSE(RefusalText(r, HallWord::Start).empty());
    // WrongPhase is left out of the list above and tried here with each word. Both lists are
    // written by hand, so a new refusal or word has to be added to them to be covered.
    for (auto w : {HallWord::Start, HallWord::Pause, HallWord::Resume})
        EXPECT_FALSE(RefusalText(CommandRefusal::WrongPhase, w).empty());
}

// An empty second means that the text must not be read as a time.
struct TimeCase {
    const char* text;
    std::optional<int> second;
};

TEST(TimeOfDay, ReadsHoursMinutesAndSeconds)
{
    // The form is strict: two digits in each part, with seconds optional. 23:59:59 gives 86399,
    // the last second of the day, and 24:00 is out. "9:05" lacks its zero, "12:30:" has a colon
    // with no seconds, and the last case has full-width digits.
    const std::vector<TimeCase> cases = {
        {"00:00", 0},       {"13:30", 13 * 3600 + 30 * 60}, {"23:59:59", 86399}, {"09:05:07", 9 * 3600 + 307},
        {"24:00", {}},      {"12:60", {}},                  {"12:00:60", {}},    {"9:05", {}},
        {"12-30", {}},      {"12:30:", {}},                 {"", {}},            {"１２:３０", {}},
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(ParseCommandTime(c.text), c.second) << c.text;
}

TEST(FlatJson, ReadsValuesAndEscapes)
{
    const auto o = ReadFlatObject(R"({"s":"a\"b\\c\/\n\u3042\ud83d\ude00","n":-1.5e2,"t":true,"f":false,"z":null})");
    ASSERT_TRUE(o);
    EXPECT_EQ(std::get<std::string>(o->at("s")), "a\"b\\c/\nあ😀");
    EXPECT_EQ(std::get<double>(o->at("n")), -150.0);
    EXPECT_EQ(std::get<bool>(o->at("t")), true);
    EXPECT_EQ(std::get<bool>(o->at("f")), false);
    EXPECT_TRUE(std::holds_alternative<JsonNull>(o->at("z")));
    // Each of these is one slip away from valid JSON: a leading zero, a fraction, sign or exponent
    // without digits, an unknown or short escape, a bare name, a cut-off word. 1e999 is well
    // formed but too large for a double, and is refused instead of becoming infinity.
    for (const char* bad : {"{\"n\":01}", "{\"n\":1.}", "{\"n\":-}", "{\"n\":1e}", "{\"s\":\"\\x\"}", "{\"s\":\"\\u12\"}",
                            "{n:1}", "{\"n\":tru}", "{\"n\":1e999}"})
        EXPECT_FALSE(ReadFlatObject(bad)) << bad;
    // JsonString adds the outer quotes itself. The control character comes last in the literal
    // because \x would take in any hex digits after it.
    EXPECT_EQ(JsonString("a\"\\\x01"), "\"a\\\"\\\\\\u0001\"");
}

} // namespace
