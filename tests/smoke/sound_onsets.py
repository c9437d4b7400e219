#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Finds the move sound and the voice in a recording of the sound server's sink.

    sound_onsets.py RECORDING MOVE_SOUND MARKS

RECORDING and MOVE_SOUND are raw signed 16-bit mono samples at 48 kHz (the move sound as
the program's data file holds it, decoded by sox). MARKS has one line per expected sound,
"move SECONDS" or "voice SECONDS": where in the recording the key press (or the tick) that
should bring it fell. For each mark one line is printed: the kind, the mark, and the delay
in milliseconds from the mark to the start of the first sound of that kind after it, or
"none" when none came within a second. MARKS "-" lists every sound found instead.

The move sound is found by its shape (normalised cross-correlation with the file's own
samples); the voice is whatever else is loud, once the move sounds are taken out.
"""
import sys

import numpy as np

RATE = 48000
SEARCH_SECONDS = 1.0
MATCH = 0.7          # correlation of a recorded move sound with the file's samples
FRAME = RATE // 100  # 10 ms
VOICE_LEVEL = 10 ** (-42 / 20) * 32768  # RMS of a frame of speech, well above the sink's silence
VOICE_FRAMES = 5     # 50 ms of sound make a start of speech


def read(path):
    return np.fromfile(path, dtype="<i2").astype(np.float64)


def correlate(signal, template):
    """Normalised cross-correlation of template at every start position in signal."""
    n = len(template)
    size = 1
    while size < len(signal) + n:
        size *= 2
    spectrum = np.fft.rfft(signal, size) * np.conj(np.fft.rfft(template, size))
    dot = np.fft.irfft(spectrum, size)[: len(signal) - n + 1]
    energy = np.concatenate(([0.0], np.cumsum(signal * signal)))
    window = energy[n:] - energy[:-n]
    norm = np.sqrt(np.maximum(window, 1e-9)) * np.sqrt(np.sum(template * template))
    return dot / norm


def move_sound_starts(signal, template):
    if len(signal) < len(template):
        return []
    score = correlate(signal, template)
    starts = []
    index = 0
    while index < len(score):
        if score[index] >= MATCH:
            # The best position within the length of one sound.
            end = min(len(score), index + len(template))
            best = index + int(np.argmax(score[index:end]))
            starts.append(best)
            index = best + len(template)
        else:
            index += 1
    return starts


def voice_starts(signal, template_length, moves):
    rest = signal.copy()
    for start in moves:
        rest[start : start + template_length] = 0.0
    frames = len(rest) // FRAME
    rms = np.sqrt(np.mean(rest[: frames * FRAME].reshape(frames, FRAME) ** 2, axis=1))
    loud = rms >= VOICE_LEVEL
    starts = []
    run = 0
    for i, is_loud in enumerate(loud):
        run = run + 1 if is_loud else 0
        if run == VOICE_FRAMES:
            starts.append((i - VOICE_FRAMES + 1) * FRAME)
    return starts


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    signal = read(sys.argv[1])
    template = read(sys.argv[2])
    # The decoder's leading silence is not part of what is heard.
    loud = np.nonzero(np.abs(template) > 64)[0]
    template = template[loud[0] : loud[-1] + 1] if len(loud) else template
    moves = move_sound_starts(signal, template)
    voices = voice_starts(signal, len(template), moves)
    found = {"move": moves, "voice": voices}
    if sys.argv[3] == "-":
        # Everything found, for a look at a recording by hand.
        for kind, starts in found.items():
            for start in starts:
                print(kind, f"{start / RATE:.3f}")
        return
    with open(sys.argv[3], encoding="utf-8") as marks:
        for line in marks:
            if not line.strip():
                continue
            kind, seconds = line.split()
            mark = float(seconds) * RATE
            after = [s for s in found[kind] if mark - 0.02 * RATE <= s <= mark + SEARCH_SECONDS * RATE]
            delay = f"{(after[0] - mark) * 1000 / RATE:.0f}" if after else "none"
            print(kind, seconds, delay)


if __name__ == "__main__":
    main()
