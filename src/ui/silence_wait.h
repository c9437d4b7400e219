// SPDX-License-Identifier: GPL-3.0-or-later
// One step of a wait for the voice to fall silent, without asking the voice every few
// milliseconds: the window sleeps in its event loop until the voice's own signal, any other
// event, or a deadline wakes it, and every handler runs meanwhile.
#pragma once

// Runs the pending events, then sleeps until `signalFd` (the engine's silence signal, see
// SpeechBinding::SilenceSignal) is readable, another event arrives or `longestMs` has passed;
// the signal is cleared before returning. False, doing nothing, when `signalFd` is -1.
bool SleepUntilSilenceOrEvent(int signalFd, int longestMs);
