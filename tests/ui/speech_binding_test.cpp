// SPDX-License-Identifier: GPL-3.0-or-later
// Loading voices, speaking and releasing, through the window as the program uses it.
#include "process_temp_path.h"
#include "window_fixture.h"

#include "clock/announcements.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <sstream>

namespace {

const QString kMissingVoice = "声のデータが存在しないためしゃべることができません。";

class VoiceBinding : public WindowFixture {};

TEST_F(VoiceBinding, InstalledVoiceLoadsAndSpeaksInTheBackground)
{
    voice->setPolls(3);
    ClockDriver w = open();
    EXPECT_TRUE(w.speech().HasEngine());
    w.speak("こんなこ'えです。");
    EXPECT_TRUE(w.isSpeaking()) << "SpeakTime returns before the voice has finished";
    w.waitForSilence();
    EXPECT_FALSE(w.isSpeaking());
    EXPECT_EQ(voice->texts(), std::vector<std::string>{"こんなこ'えです。"});
}

TEST_F(VoiceBinding, MissingOrUnknownVoiceIsReportedAndSilent)
{
    ClockDriver w = open();
    for (int voiceNo : {2, 3, 4, -1, 5, 1000}) {
        services.messages.clear();
        w.fields().VoiceNo = voiceNo;
        EXPECT_FALSE(w.loadVoice()) << voiceNo;
        EXPECT_EQ(services.messages, QStringList{kMissingVoice}) << voiceNo;
        EXPECT_FALSE(w.speech().HasEngine());
        w.speak("たいきょくを/かいしします。");
        w.waitForSilence(); // ends at once without an engine
    }
    EXPECT_TRUE(voice->texts().empty());

    services.messages.clear();
    w.fields().VoiceNo = 0;
    EXPECT_TRUE(w.loadVoice());
    w.speak("たいきょくを/かいしします。");
    EXPECT_EQ(voice->texts().size(), 1u) << "choosing an installed voice again speaks again";
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(VoiceBinding, LibraryWithoutAnEntryPointStaysLoadedWithoutEngine)
{
    ClockDriver w = open();
    w.fields().VoiceNo = 1;
    EXPECT_FALSE(w.loadVoice());
    EXPECT_EQ(services.messages, QStringList{kMissingVoice});
    EXPECT_TRUE(w.speech().HasLibrary());
    EXPECT_FALSE(w.speech().HasEngine());
}

TEST_F(VoiceBinding, FailedCreationIsReported)
{
    voice->failCreate(true);
    ClockDriver w = open();
    EXPECT_EQ(services.messages, QStringList{kMissingVoice}) << "reported before the window is shown";
    EXPECT_FALSE(w.speech().HasEngine());
}

TEST_F(VoiceBinding, ReloadingTheSameVoiceMakesANewEngine)
{
    ClockDriver w = open();
    const auto first = w.speech().EngineHandle();
    EXPECT_TRUE(w.loadVoice());
    EXPECT_EQ(voice->releases(), 1);
    EXPECT_NE(w.speech().EngineHandle(), first);
}

TEST_F(VoiceBinding, ARefusalIsReportedAfterTheHandlerAndNeverHoldsUpTheClock)
{
    ClockDriver w = open();
    w.press(); // a running game
    voice->refuseNext();
    w.speak("せんて、じょん漢さん、");
    EXPECT_TRUE(services.notices.isEmpty()) << "not from inside the running handler";
    QCoreApplication::processEvents();
    EXPECT_EQ(services.notices, QStringList{"しゃべるのに失敗しました。\n「漢」は読み上げられない文字です。"});
    EXPECT_TRUE(services.messages.isEmpty()) << "no modal box";
    EXPECT_TRUE(w.gameTimerRuns());
    EXPECT_TRUE(w.speech().HasEngine()) << "the engine stays loaded";

    // While that box is open, further refusals add none.
    for (int i = 0; i < 3; ++i) {
        voice->refuseNext();
        w.speak("えー");
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(services.notices.size(), 1);
    services.closeNotices();
    voice->refuseNext();
    w.speak("はい。");
    QCoreApplication::processEvents();
    EXPECT_EQ(services.notices.size(), 2);
    EXPECT_EQ(services.notices.last(), "しゃべるのに失敗しました。") << "no character to name";
}

TEST_F(VoiceBinding, ClosingWhileSpeakingReleasesTheEngineFirst)
{
    voice->setPolls(1000);
    ClockDriver w = open();
    w.speak("たいきょくを/ちゅうだんします。");
    window.reset();
    EXPECT_EQ(voice->releases(), 1);
    EXPECT_TRUE(voice->releasedWhileSpeaking());
}

// A voice that signals its silence is not asked again and again: the wait sleeps until the
// signal, handlers run meanwhile, and a wait whose engine goes away in a handler ends.
TEST_F(VoiceBinding, WaitForSilenceSleepsUntilTheVoiceSignalsIt)
{
    voice->setSpeakingMs(300);
    ClockDriver w = open();
    w.speak("たいきょくを/かいしします。");
    ASSERT_TRUE(w.isSpeaking());
    bool handlerRan = false;
    QTimer::singleShot(50, &w.window(), [&] { handlerRan = true; });
    const int asked = voice->isPlayCalls();
    QElapsedTimer waited;
    waited.start();
    w.waitForSilence();
    EXPECT_FALSE(w.isSpeaking());
    EXPECT_TRUE(handlerRan) << "handlers run during the wait";
    EXPECT_GE(waited.elapsed(), 250) << "the wait lasted as long as the speech";
    // Once at the start, once after each wake-up (the handler's timer, the signal, perhaps
    // a stray event): nothing like the hundred questions of a 3 ms poll.
    EXPECT_LE(voice->isPlayCalls() - asked, 8);
}

TEST_F(VoiceBinding, WaitForSilenceEndsWhenAHandlerReleasesTheVoice)
{
    voice->setSpeakingMs(60000);
    ClockDriver w = open();
    w.speak("たいきょくを/かいしします。");
    QTimer::singleShot(20, &w.window(), [&] { w.speech().Release(); });
    QElapsedTimer waited;
    waited.start();
    w.waitForSilence();
    EXPECT_FALSE(w.isSpeaking());
    EXPECT_LT(waited.elapsed(), 5000);
}

// Every text the game hands to the voice is in the speech log, in order, with what the voice
// made of it: taken, refused, or no voice loaded at all.
TEST_F(VoiceBinding, TheSpeechLogHoldsEveryTextWithItsOutcome)
{
    const std::string path = ProcessTempPath("window-speech-log").string();
    std::remove(path.c_str());
    std::int64_t ms = 1000;
    SpeechLog log(path, [&] { return std::chrono::milliseconds(ms += 250); });
    ASSERT_TRUE(log.IsOpen()) << log.error();
    ClockDriver w = shown();
    w.speech().SetLog(&log);

    w.pressEnter(); // the start
    voice->refuseNext();
    w.stopButton(); // the pause, refused
    w.stopButton(); // the resume
    w.fields().VoiceNo = 2;                        // a voice without its data
    w.loadVoice();
    w.stopButton(); // the pause, with no voice to say it
    QCoreApplication::processEvents();

    EXPECT_EQ(voice->texts(), (std::vector<std::string>{kStartText, kResumeText}));
    std::ifstream in(path);
    std::stringstream lines;
    lines << in.rdbuf();
    EXPECT_EQ(lines.str(), "1.250\ttaken\t" + kStartText + "\n" +
                               "1.500\trefused\t" + kPauseText + "\n" +
                               "1.750\ttaken\t" + kResumeText + "\n" +
                               "2.000\tno-voice\t" + kPauseText + "\n");
    w.speech().SetLog(nullptr);
    std::remove(path.c_str());
}

} // namespace
