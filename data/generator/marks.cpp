#include "marks.h"

#include "fonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage finished(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

const QColor crimson(190, 16, 48);

void blossom(QPainter& painter, QPointF centre, double radius, QColor colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int i = 0; i < 5; ++i) {
        const double angle = -M_PI / 2 + i * 2 * M_PI / 5;
        const QPointF petal = centre + QPointF(std::cos(angle), std::sin(angle)) * radius * 0.55;
        painter.drawEllipse(petal, radius * 0.47, radius * 0.47);
    }
    painter.setBrush(QColor(255, 226, 150));
    painter.drawEllipse(centre, radius * 0.22, radius * 0.22);
}

}

QImage menuIcon()
{
    QImage image = transparentImage(66, 66);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        const QRectF bar(10, 14 + i * 16, 46, 7);
        painter.setBrush(QColor(0, 0, 0, 90));
        painter.drawRoundedRect(bar.translated(1, 1.5), 3.5, 3.5);
        painter.setBrush(QColor(232, 232, 236));
        painter.drawRoundedRect(bar, 3.5, 3.5);
    }
    painter.end();
    return finished(image);
}

QImage turnMarker()
{
    QImage image = transparentImage(168, 100);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF frame(5, 5, 158, 90);
    QLinearGradient inside(0, frame.top(), 0, frame.bottom());
    inside.setColorAt(0.0, QColor(255, 252, 238));
    inside.setColorAt(1.0, QColor(250, 238, 208));
    painter.setPen(QPen(QColor(245, 140, 20), 8));
    painter.setBrush(inside);
    painter.drawRoundedRect(frame, 20, 20);
    painter.setPen(QPen(QColor(255, 190, 90), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame.adjusted(7, 7, -7, -7), 13, 13);

    painter.setFont(sansFont(54));
    painter.setPen(QColor(0, 140, 40));
    painter.drawText(frame.adjusted(0, -3, 0, 0), Qt::AlignCenter, QStringLiteral("手番"));
    painter.end();
    return finished(image);
}

QImage emblem(int pixels)
{
    constexpr int oversample = 4;
    // Drawn on a 96-unit grid and scaled, so every size is the same picture.
    constexpr int size = 96;
    QImage large = transparentImage(pixels * oversample, pixels * oversample);
    {
        QPainter painter(&large);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(oversample * pixels / double(size), oversample * pixels / double(size));

        const QPointF centre(size / 2.0, size / 2.0);
        QRadialGradient paper(centre - QPointF(10, 12), 56);
        paper.setColorAt(0.0, QColor(255, 253, 246));
        paper.setColorAt(1.0, QColor(244, 232, 214));
        painter.setPen(QPen(crimson, 4));
        painter.setBrush(paper);
        painter.drawEllipse(centre, 44, 44);
        painter.setPen(QPen(crimson, 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 38.5, 38.5);

        blossom(painter, QPointF(48, 25), 9, QColor(222, 60, 88));
        painter.setFont(serifFont(16));
        painter.setPen(crimson);
        painter.drawText(QRectF(8, 36, 80, 30), Qt::AlignCenter, QStringLiteral("くれない"));
        painter.setPen(QPen(crimson, 1));
        painter.drawLine(QPointF(30, 70), QPointF(66, 70));
    }
    return finished(large.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
