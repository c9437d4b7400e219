// SPDX-License-Identifier: GPL-3.0-or-later
// A key held down is one press. X servers repeat a held key as further presses, and
// some of those carry no repeat flag, sometimes with a release in front that has the
// same time stamp as the press after it. So a press counts only when the key was
// really let go since the last press that counted.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>

class HeldKeyFilter {
public:
    // Repeats come every few tens of milliseconds, the first one within about a second;
    // a press after a silence this long means a release was lost (to another window,
    // say), and the key is taken as pressed anew.
    static constexpr std::uint64_t kLostReleaseMs = 1500;

    // A press at `time` (milliseconds of the event source); true when it counts.
    bool Press(std::uint64_t time);
    // A release at `time`.
    void Release(std::uint64_t time);
    // The key is up for sure (the window lost the keyboard).
    void Reset();

private:
    bool down_ = false;
    std::uint64_t lastPress_ = 0;
    std::optional<std::uint64_t> release_;
};

// Time stamps for key events that come without one. While a screen reader listens, Qt's
// accessibility bridge keeps each key event from the window until the reader has answered
// and then delivers a copy that has lost the keyboard's time stamp; copies held past an
// answer that did not come arrive all at once. Each copy takes a time of the program's
// own clock, later than the one before, so that a press after its release is still a new
// press however close together the copies come.
class CopyStamps {
public:
    // The stamp of a copy that arrives at `now` (milliseconds of the program's clock).
    std::uint64_t Next(std::uint64_t now)
    {
        last_ = std::max(now, last_ + 1);
        return last_;
    }

private:
    std::uint64_t last_ = 0;
};
