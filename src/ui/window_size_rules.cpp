// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_size_rules.h"

#include <algorithm>

double WidthScale(int clientWidth)
{
    return static_cast<double>(clientWidth) / kDesignClientSize.width;
}

double FilledScale(PixelSize client)
{
    return std::min(WidthScale(client.width), static_cast<double>(client.height) / kDesignContentHeight);
}

PixelSize FilledOffset(PixelSize client, double scale)
{
    const auto room = [scale](int have, int design) {
        return std::max(0, (have - static_cast<int>(design * scale + 0.5)) / 2);
    };
    return {room(client.width, kDesignClientSize.width), room(client.height, kDesignContentHeight)};
}

PixelSize UsableOuterSize(PixelSize stored, PixelSize floor, PixelSize workArea)
{
    const auto side = [](int value, int least, int most) { return std::clamp(value, least, std::max(least, most)); };
    return {side(stored.width, floor.width, workArea.width), side(stored.height, floor.height, workArea.height)};
}

PixelRect BesideRect(PixelRect workArea, PixelRect clock, PixelSize wanted, PixelSize floor)
{
    const int right = workArea.x + workArea.width;
    const int bottom = workArea.y + workArea.height;
    const int width = std::min(wanted.width, workArea.width);
    const int height = std::min(wanted.height, workArea.height);
    const auto within = [](int v, int low, int high) { return std::max(low, std::min(v, high)); };
    const int roomRight = right - (clock.x + clock.width);
    const int roomLeft = clock.x - workArea.x;
    const int roomBelow = bottom - (clock.y + clock.height);
    // Beside it, level with its top as far as the work area lets it.
    const int besideY = within(clock.y, workArea.y, bottom - height);
    if (roomRight >= floor.width) {
        const int w = std::min(width, roomRight);
        return {clock.x + clock.width, besideY, w, height};
    }
    if (roomLeft >= floor.width) {
        const int w = std::min(width, roomLeft);
        return {clock.x - w, besideY, w, height};
    }
    if (roomBelow >= floor.height) {
        const int h = std::min(height, roomBelow);
        const int x = within(clock.x + clock.width / 2 - width / 2, workArea.x, right - width);
        return {x, clock.y + clock.height, width, h};
    }
    return workArea;
}
