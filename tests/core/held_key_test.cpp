// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/held_key.h"

#include <gtest/gtest.h>

namespace {

// What the X server sends while Enter is held, and what must count as a press.
TEST(HeldKey, HoldingTheKeyIsOnePress)
{
    HeldKeyFilter key;
    EXPECT_TRUE(key.Press(1000));
    // Repeats without releases (detectable repeat), 40 ms apart after a 660 ms delay.
    int counted = 0;
    for (std::uint64_t t = 1660; t < 3000; t += 40)
        counted += key.Press(t);
    // Repeats as release and press pairs with one time stamp (plain X repeat).
    for (std::uint64_t t = 3000; t < 4000; t += 40) {
        key.Release(t);
        counted += key.Press(t);
    }
    EXPECT_EQ(counted, 0);
    key.Release(4100);
    EXPECT_TRUE(key.Press(4300)) << "let go, pressed again";
}

TEST(HeldKey, QuickSeparatePressesAllCount)
{
    HeldKeyFilter key;
    for (std::uint64_t t = 0; t < 1000; t += 100) {
        EXPECT_TRUE(key.Press(t + 10)) << t;
        key.Release(t + 60);
    }
}

TEST(HeldKey, ALostReleaseDoesNotSwallowTheNextPress)
{
    HeldKeyFilter key;
    EXPECT_TRUE(key.Press(100));
    // The release went to another window; a press much later is a new one.
    EXPECT_TRUE(key.Press(100 + HeldKeyFilter::kLostReleaseMs));
    key.Reset();
    EXPECT_TRUE(key.Press(100 + HeldKeyFilter::kLostReleaseMs + 10)) << "the window lost the keyboard";
}

} // namespace
