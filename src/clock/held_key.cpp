// SPDX-License-Identifier: GPL-3.0-or-later
#include "held_key.h"

bool HeldKeyFilter::Press(std::uint64_t time)
{
    const bool releasedSince = release_ && *release_ != time;
    const bool silence = time >= lastPress_ && time - lastPress_ >= kLostReleaseMs;
    lastPress_ = time;
    release_.reset();
    if (down_ && !releasedSince && !silence)
        return false;
    down_ = true;
    return true;
}

void HeldKeyFilter::Release(std::uint64_t time)
{
    release_ = time;
}

void HeldKeyFilter::Reset()
{
    down_ = false;
    release_.reset();
}
