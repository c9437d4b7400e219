// SPDX-License-Identifier: GPL-3.0-or-later
#include "voice_availability.h"

#include "voices/voice_config.h"

#include <array>

namespace {

constexpr std::array<const char*, kVoiceCount> kListNames{"女声1", "女声2", "男声1", "男声2", "ロボット"};

std::string VoiceFolder(const std::string& folda, int voiceNo)
{
    const std::string library = VoiceLibraryPath(folda, voiceNo);
    return library.substr(0, library.rfind('/'));
}

} // namespace

VoiceStates ReadVoiceStates(const std::string& folda)
{
    VoiceStates states;
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        std::string error;
        const std::optional<koe::VoiceConfig> config = koe::load_voice_config(VoiceFolder(folda, voice), error);
        if (!config)
            continue;
        VoiceState& state = states[voice];
        state.name = config->name;
        state.package = config->package;
        state.installed = koe::voice_data_installed(*config);
    }
    return states;
}

std::optional<int> FallbackVoice(const VoiceStates& states, int wanted)
{
    if (wanted < 0 || wanted >= kVoiceCount || states[wanted].installed)
        return std::nullopt;
    for (int voice = 0; voice < kVoiceCount; ++voice)
        if (states[voice].installed)
            return voice;
    return std::nullopt;
}

std::string VoiceFallbackMessage(const VoiceStates& states, int wanted, int fallback)
{
    const std::string missing = kListNames[wanted];
    const std::string package =
        states[wanted].package.empty() ? std::string() : "（Debian のパッケージ " + states[wanted].package + "）";
    return "「" + missing + "」の声のデータ" + package + "がインストールされていないため、「" +
           kListNames[fallback] + "」でしゃべります。";
}
