// SPDX-License-Identifier: GPL-3.0-or-later
// The settings' list of voices: a voice whose data is not installed says so and cannot be
// chosen.
#pragma once
#include "../speech/voice_availability.h"

class QComboBox;

void ShowVoiceStates(QComboBox* list, const VoiceStates& states);
