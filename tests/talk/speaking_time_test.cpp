// SPDX-License-Identifier: GPL-3.0-or-later
// The clock says an announcement over a running clock only where its estimated length
// ends before the next call: the estimate must never fall short of what a voice takes.
#include "../../src/clock/speaking_time.h"
#include "engine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string program_dir = KURENAI_DIR;

const std::string kForms[] = {
    "たいきょくを/かいしします。",
    "せんて、やまださん、もちじかんが/なくなりました。これより、い'って/<NUMK VAL=30 COUNTER=びょう>いないに/さ'して/ください。",
    "ご'て、かわぐちさん、もちじかんが/なくなりました。これより、い'って/<NUMK VAL=60 COUNTER=びょう>いないに/さ'して/ください。",
    "せんて、じゅげむじゅげむごこうのすりきれかいじゃりすいぎょのさん、もちじかんが/なくなりました。これより、い'って/"
    "<NUMK VAL=30 COUNTER=びょう>いないに/さ'して/ください。",
    "せんて、やまださん、もちじかんが/なくなりました。これより、い'って/<NUMK VAL=30 COUNTER=びょう>いないに/さ'して/"
    "ください。こうりょじかんは、のこり<NUMK VAL=10 COUNTER=かい>です。",
    "せんて、やまださん、もちじかんが/なくなりました。こうりょじかんは、のこり<NUMK VAL=10 COUNTER=かい>です。",
    "せんて、やまださん、もちじかんが/なくなりました。",
    "ご'て、しょうじょうじのたぬきばやしさん、もちじかんが/なくなりました。",
    "せんて、もちじかんが/なくなりました。",
    "ご'て、もちじかんが/なくなりました。",
};

class SpeakingTime : public testing::TestWithParam<const char*> {};

TEST_P(SpeakingTime, EstimateCoversEveryForm)
{
    std::string error;
    auto engine = koe::Engine::create(program_dir + "/" + GetParam(), error, koe::make_silent_output, false);
    ASSERT_TRUE(engine) << error;
    for (const std::string& text : kForms) {
        const auto sound = engine->render(text, koe::normal_speed, error);
        ASSERT_TRUE(sound) << text << ": " << error;
        EXPECT_GE(SpeakingSecondsEstimate(text), sound->seconds()) << GetParam() << ": " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryVoice, SpeakingTime, testing::Values("f1", "f2", "m1", "m2", "r1"));

} // namespace
