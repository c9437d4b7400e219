// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's sizes that hold without a window: the design, the floor, the layout's
// scale for a window the window manager sizes, and what a stored size becomes.
#pragma once

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The client area the layout is drawn for; its content ends 5 px below the hint line.
inline constexpr PixelSize kDesignClientSize{760, 455};
inline constexpr int kDesignContentHeight = 445;
// Half the design: the figures still read across a board and the hint keeps its lines.
inline constexpr PixelSize kMinimumClientSize{380, 225};

// The layout's scale, relative to the design, for a client area of this width.
double WidthScale(int clientWidth);

// A maximised or full-screen window keeps the size the window manager gives it, so the
// layout fills its width only as far as the content still ends above its bottom.
double FilledScale(PixelSize client);

// Where the layout of `scale` starts in a filled client area: the room it leaves is shared
// equally on both sides and above and below, so the clock sits in the middle of the screen.
PixelSize FilledOffset(PixelSize client, double scale);

// Whatever numbers a settings file holds: not below `floor`, not beyond the work area.
// Where the work area is smaller than the floor, the floor wins.
PixelSize UsableOuterSize(PixelSize stored, PixelSize floor, PixelSize workArea);

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where a window of the `wanted` size opens beside the clock's frame `clock` without
// covering it: on the right, else on the left, else below, as large as the room there
// allows but not below `floor`; where no room is that large, it fills the work area. It
// always lies within the work area.
PixelRect BesideRect(PixelRect workArea, PixelRect clock, PixelSize wanted, PixelSize floor);
