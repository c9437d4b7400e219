// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks.h"

#include "emblem.h"
#include "fonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// Draws the small marks on a premultiplied canvas and returns them as plain ARGB32. menuIcon() and
// turnMarker() share the same course: transparentImage(), painting, end() on the painter, then
// finished(). emblem() only passes its size on to paintEmblem().
QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared first.
    image.fill(Qt::transparent);
    return image;
}

QImage finished(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

}

QImage menuIcon()
{
    QImage image = transparentImage(66, 66);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        // The tops lie at 14, 30 and 46, so the last bar ends at 53.
        const QRectF bar(10, 14 + i * 16, 46, 7);
        painter.setBrush(QColor(0, 0, 0, 90));
        painter.drawRoundedRect(bar.translated(1, 1.5), 3.5, 3.5);
        painter.setBrush(QColor(232, 232, 236));
        painter.drawRoundedRect(bar, 3.5, 3.5);
    }
    // The painter must let go of the image before it is converted.
    painter.end();
    return finished(image);
}

QImage turnMarker()
{
    QImage image = transparentImage(168, 100);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Half of the 8-pixel pen falls outside this rectangle, leaving 1 pixel to the image edge.
    const QRectF frame(5, 5, 158, 90);
    QLinearGradient inside(0, frame.top(), 0, frame.bottom());
    inside.setColorAt(0.0, QColor(255, 252, 238));
    inside.setColorAt(1.0, QColor(250, 238, 208));
    painter.setPen(QPen(QColor(245, 140, 20), 8));
    painter.setBrush(inside);
    painter.drawRoundedRect(frame, 20, 20);
    painter.setPen(QPen(QColor(255, 190, 90), 2));
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks with the inset, 20 - 7 = 13, which keeps the corners concentric.
    painter.drawRoundedRect(frame.adjusted(7, 7, -7, -7), 13, 13);

    painter.setFont(sansFont(54));
    painter.setPen(QColor(0, 140, 40));
    painter.drawText(frame.adjusted(0, -3, 0, 0), Qt::AlignCenter, QStringLiteral("手番"));
    painter.end();
    return finished(image);
}

QImage emblem(int pixels)
{
    return paintEmblem(pixels);
}
