// SPDX-License-Identifier: GPL-3.0-or-later
// The voice chosen in the settings may have no data on this machine: a distribution
// installs the MBROLA voices only when its non-free area is on. The clock then speaks with
// an installed voice and says so once, without holding up the window.
#include "main_window.h"

#include "../speech/voice_availability.h"

void TFormMain::ReplaceMissingVoice()
{
    const VoiceStates states = ReadVoiceStates((Folda / "").native());
    const std::optional<int> fallback = FallbackVoice(states, Fields().VoiceNo);
    if (!fallback)
        return;
    const int wanted = Fields().VoiceNo;
    Fields().VoiceNo = *fallback;
    NoticeAfterTick(voiceFallbackBox_, QString::fromStdString(VoiceFallbackMessage(states, wanted, *fallback)));
}
