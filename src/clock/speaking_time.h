// SPDX-License-Identifier: GPL-3.0-or-later
// How long the voice takes to say a phonetic text at the normal speed, estimated from its
// morae and pauses and kept on the long side of every voice: an announcement made over a
// running clock is said only where it ends before the next call is due.
#pragma once
#include <string_view>

double SpeakingSecondsEstimate(std::string_view text);
