// SPDX-License-Identifier: GPL-3.0-or-later
// A key held down is one press. X servers repeat a held key as further presses, and
// some of those carry no repeat flag, sometimes with a release in front that has the
// same time stamp as the press after it. So a press counts only when the key was
// really let go since the last press that counted.
#pragma once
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
