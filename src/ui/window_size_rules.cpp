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
