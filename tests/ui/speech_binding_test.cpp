// Loading voices, speaking and releasing, through the window as the program uses it.
#include "window_fixture.h"

namespace {

const QString kMissingVoice = "声のデータが存在しないためしゃべることができません。";

class VoiceBinding : public WindowFixture {};

TEST_F(VoiceBinding, InstalledVoiceLoadsAndSpeaksInTheBackground)
{
    voice->setPolls(3);
    TFormMain& w = open();
    EXPECT_TRUE(w.Speech().HasEngine());
    w.SpeakTime("こんなこ'えです。");
    EXPECT_TRUE(w.IsSpeaking()) << "SpeakTime returns before the voice has finished";
    w.WaitForSilence();
    EXPECT_FALSE(w.IsSpeaking());
    EXPECT_EQ(voice->texts(), std::vector<std::string>{"こんなこ'えです。"});
}

TEST_F(VoiceBinding, MissingOrUnknownVoiceIsReportedAndSilent)
{
    TFormMain& w = open();
    for (int voiceNo : {2, 3, 4, -1, 5, 1000}) {
        services.messages.clear();
        w.VoiceNo = voiceNo;
        EXPECT_FALSE(w.LoadAquesTalkDLL()) << voiceNo;
        EXPECT_EQ(services.messages, QStringList{kMissingVoice}) << voiceNo;
        EXPECT_FALSE(w.Speech().HasEngine());
        w.SpeakTime("たいきょくを/かいしします。");
        w.WaitForSilence(); // ends at once without an engine
    }
    EXPECT_TRUE(voice->texts().empty());

    services.messages.clear();
    w.VoiceNo = 0;
    EXPECT_TRUE(w.LoadAquesTalkDLL());
    w.SpeakTime("たいきょくを/かいしします。");
    EXPECT_EQ(voice->texts().size(), 1u) << "choosing an installed voice again speaks again";
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(VoiceBinding, LibraryWithoutAnEntryPointStaysLoadedWithoutEngine)
{
    TFormMain& w = open();
    w.VoiceNo = 1;
    EXPECT_FALSE(w.LoadAquesTalkDLL());
    EXPECT_EQ(services.messages, QStringList{kMissingVoice});
    EXPECT_TRUE(w.Speech().HasLibrary());
    EXPECT_FALSE(w.Speech().HasEngine());
}

TEST_F(VoiceBinding, FailedCreationIsReported)
{
    voice->failCreate(true);
    TFormMain& w = open();
    EXPECT_EQ(services.messages, QStringList{kMissingVoice}) << "reported before the window is shown";
    EXPECT_FALSE(w.Speech().HasEngine());
}

TEST_F(VoiceBinding, ReloadingTheSameVoiceMakesANewEngine)
{
    TFormMain& w = open();
    const auto first = w.Speech().AquesTalkDaHandle;
    EXPECT_TRUE(w.LoadAquesTalkDLL());
    EXPECT_EQ(voice->releases(), 1);
    EXPECT_NE(w.Speech().AquesTalkDaHandle, first);
}

TEST_F(VoiceBinding, RefusedTextIsReportedEachTime)
{
    TFormMain& w = open();
    voice->refuseNext();
    w.SpeakTime("漢字");
    EXPECT_EQ(services.messages, QStringList{"しゃべるのに失敗しました。"});
    w.SpeakTime("はい。");
    EXPECT_EQ(services.messages.size(), 1);
    EXPECT_TRUE(w.Speech().HasEngine()) << "the engine stays loaded";
}

TEST_F(VoiceBinding, ClosingWhileSpeakingReleasesTheEngineFirst)
{
    voice->setPolls(1000);
    TFormMain& w = open();
    w.SpeakTime("たいきょくを/ちゅうだんします。");
    window.reset();
    EXPECT_EQ(voice->releases(), 1);
    EXPECT_TRUE(voice->releasedWhileSpeaking());
}

} // namespace
