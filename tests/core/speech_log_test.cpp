// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/speech_log.h"

#include "../support/process_temp_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// A line is the time in seconds with three decimals, a tab, the outcome, a tab, the text and a
// newline. Tools that split on tabs depend on the text holding none of its own.
TEST(SpeechLogLine, TimeOutcomeAndTextOnOneLine)
{
    struct Case {
        std::chrono::nanoseconds time;
        std::string text;
        SpeechOutcome outcome;
        std::string line;
    };
    // Time is cut to milliseconds, not rounded: 12 s + 345 ms + 999 us is 12.345. In the text a
    // backslash is doubled and control characters become escapes, so a newline inside it cannot
    // begin a second log line.
    const Case cases[] = {
        {12s + 345ms + 999us, "せんて、やまださん、のこり<NUMK VAL=10 COUNTER=ふん>です。", SpeechOutcome::Taken,
         "12.345\ttaken\tせんて、やまださん、のこり<NUMK VAL=10 COUNTER=ふん>です。\n"},
        {0ns, "<NUM VAL=7>。", SpeechOutcome::Refused, "0.000\trefused\t<NUM VAL=7>。\n"},
        {86400s + 5ms, "たいきょくを/かいしします。", SpeechOutcome::NoVoice,
         "86400.005\tno-voice\tたいきょくを/かいしします。\n"},
        {1s, "", SpeechOutcome::Taken, "1.000\ttaken\t\n"},
        // A text from a file could hold anything: a line stays one text.
        {2s, "a\nb\tc\\d\re\x7f", SpeechOutcome::Refused, "2.000\trefused\ta\\x0ab\\tc\\\\d\\x0de\\x7f\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeechLogLine(c.time, c.text, c.outcome), c.line) << c.text;
}

std::string Read(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
    // comparison.
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(SpeechLog, AppendsToWhatTheFileHeld)
{
    const std::string path = ProcessTempPath("speech-log").string();
    // The temporary stream closes at the end of this statement, so the old line is on disk before
    // the log opens the file.
    std::ofstream(path) << "earlier run\n";
    {
        // The clock lambda holds a reference to this variable, so assigning to it moves the log's
        // time. It is declared before the log so that it outlives it.
        std::chrono::nanoseconds now = 5s;
        SpeechLog log(path, [&] { return now; });
        ASSERT_TRUE(log.IsOpen()) << log.error();
        log.Write("<NUM VAL=1>。", SpeechOutcome::Taken);
        EXPECT_EQ(Read(path), "earlier run\n5.000\ttaken\t<NUM VAL=1>。\n") << "written at once, not when closed";
        now = 6s;
        log.Write("たいむお'ーばー。", SpeechOutcome::Refused);
    }
    EXPECT_EQ(Read(path), "earlier run\n5.000\ttaken\t<NUM VAL=1>。\n6.000\trefused\tたいむお'ーばー。\n");
    std::remove(path.c_str());
}

TEST(SpeechLog, UsesTheMonotonicClockByDefault)
{
    const std::string path = ProcessTempPath("speech-log-clock").string();
    // The log appends, and the time is read from the start of the file, so a leftover line would
    // be measured instead of the new one.
    std::remove(path.c_str());
    const auto before = std::chrono::steady_clock::now().time_since_epoch();
    {
        SpeechLog log(path);
        log.Write("x", SpeechOutcome::Taken);
    }
    const auto after = std::chrono::steady_clock::now().time_since_epoch();
    // The conversion stops at the first tab, which leaves just the time stamp.
    const double seconds = std::stod(Read(path));
    // The stamp is cut to whole milliseconds and can lie up to 1 ms before the first reading. The
    // upper bound needs no such margin, since cutting only lowers the value.
    EXPECT_GE(seconds, std::chrono::duration<double>(before).count() - 0.001);
    EXPECT_LE(seconds, std::chrono::duration<double>(after).count());
    std::remove(path.c_str());
}

TEST(SpeechLog, AFileThatCannotBeOpenedSaysWhy)
{
    SpeechLog log("/nonexistent-folder/speech.log");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_NE(log.error().find("/nonexistent-folder/speech.log"), std::string::npos) << log.error();
    log.Write("x", SpeechOutcome::Taken); // nothing to write to, and no crash
}

} // namespace
