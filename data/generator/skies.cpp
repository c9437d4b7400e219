// SPDX-License-Identifier: GPL-3.0-or-later
#include "skies.h"

#include "random.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void fillVertical(QPainter& painter, std::initializer_list<std::pair<double, QColor>> stops)
{
    QLinearGradient gradient(0, 0, 0, skyHeight);
    for (const auto& [at, colour] : stops)
        gradient.setColorAt(at, colour);
    painter.fillRect(0, 0, skyWidth, skyHeight, gradient);
}

// A blob that fades to nothing at its rim; many of them make a cloud soft.
void softBlob(QPainter& painter, QPointF centre, double rx, double ry, QColor colour, double angle = 0)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(angle);
    painter.scale(1.0, ry / rx);
    QRadialGradient gradient(QPointF(0, 0), rx);
    QColor rim = colour;
    rim.setAlpha(0);
    QColor mid = colour;
    mid.setAlphaF(colour.alphaF() * 0.55);
    gradient.setColorAt(0.0, colour);
    gradient.setColorAt(0.45, mid);
    gradient.setColorAt(1.0, rim);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(0, 0), rx, rx);
    painter.restore();
}

// Three box blurs in a row come close to a Gaussian, softening the clouds'
// crisp outlines into vapour.
void blur(QImage& layer, int radius)
{
    const int width = layer.width();
    const int height = layer.height();
    std::vector<int> sums(static_cast<size_t>(std::max(width, height)) * 4);
    auto pass = [&](auto pixelAt, int lines, int length) {
        for (int line = 0; line < lines; ++line) {
            // running sums over a window of 2 * radius + 1 pixels, edges clamped
            int acc[4] = {0, 0, 0, 0};
            auto channel = [](QRgb p, int c) { return static_cast<int>((p >> (8 * c)) & 0xff); };
            for (int k = -radius; k <= radius; ++k) {
                const QRgb p = *pixelAt(line, std::clamp(k, 0, length - 1));
                for (int c = 0; c < 4; ++c)
                    acc[c] += channel(p, c);
            }
            for (int i = 0; i < length; ++i) {
                for (int c = 0; c < 4; ++c)
                    sums[static_cast<size_t>(i) * 4 + c] = acc[c];
                const QRgb leaving = *pixelAt(line, std::clamp(i - radius, 0, length - 1));
                const QRgb entering = *pixelAt(line, std::clamp(i + radius + 1, 0, length - 1));
                for (int c = 0; c < 4; ++c)
                    acc[c] += channel(entering, c) - channel(leaving, c);
            }
            const int window = 2 * radius + 1;
            for (int i = 0; i < length; ++i) {
                QRgb value = 0;
                for (int c = 0; c < 4; ++c)
                    value |= static_cast<QRgb>(sums[static_cast<size_t>(i) * 4 + c] / window) << (8 * c);
                *pixelAt(line, i) = value;
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass([&](int y, int x) { return reinterpret_cast<QRgb*>(layer.scanLine(y)) + x; }, height, width);
        pass([&](int x, int y) { return reinterpret_cast<QRgb*>(layer.scanLine(y)) + x; }, width, height);
    }
}

// Clouds are drawn as crisp white shapes on a layer of their own, shaded,
// blurred, and only then laid over the sky.
class CloudLayer {
public:
    CloudLayer() : m_layer(skyWidth, skyHeight, QImage::Format_ARGB32_Premultiplied)
    {
        m_layer.fill(Qt::transparent);
    }

    // A fair-weather cumulus: bumpy on top, flat at the base, grey beneath.
    void cumulus(Random& random, QPointF base, double width, double height)
    {
        QPainter painter(&m_layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(QRectF(base.x() - width, base.y() - height * 2, width * 2, height * 2));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(base.x() - width * 0.44, base.y() - height * 0.4, width * 0.88, height * 0.4),
                                height * 0.2, height * 0.2);
        const int puffs = static_cast<int>(width / 10);
        for (int i = 0; i < puffs; ++i) {
            const double u = random.between(-1, 1);
            const double dome = std::sqrt(1.0 - u * u);
            const double r = height * random.between(0.22, 0.38) * (0.55 + 0.45 * dome);
            const double y = base.y() - height * 0.7 * dome * random.between(0.5, 1.0);
            painter.drawEllipse(QPointF(base.x() + u * width * 0.42, y), r, r);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QLinearGradient shade(0, base.y() - height * 1.1, 0, base.y());
        shade.setColorAt(0.0, QColor(255, 255, 255));
        shade.setColorAt(0.55, QColor(244, 246, 252));
        shade.setColorAt(1.0, QColor(176, 190, 214));
        painter.fillRect(QRectF(base.x() - width, base.y() - height * 2, width * 2, height * 2), shade);
    }

    // High, thin cloud: a few fibres drawn out side by side.
    void cirrus(Random& random, QPointF start, double length, double angle)
    {
        QPainter painter(&m_layer);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radians = angle * M_PI / 180.0;
        const QPointF along(std::cos(radians), std::sin(radians));
        const QPointF across(-along.y(), along.x());
        const int fibres = 4 + static_cast<int>(random.between(0, 4));
        for (int f = 0; f < fibres; ++f) {
            const double offset = random.between(-18, 18);
            const double from = random.between(0.0, 0.35);
            const double to = random.between(0.65, 1.0);
            const double bend = random.between(-0.06, 0.06);
            for (double t = from; t < to; t += 0.01) {
                const double swell = std::sin((t - from) / (to - from) * M_PI);
                const QPointF at = start + along * (length * t)
                    + across * (offset + bend * length * (t - 0.5) * (t - 0.5) * 4);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor::fromRgbF(1.0, 1.0, 1.0, 0.25 + 0.5 * swell));
                painter.drawEllipse(at, 4.0, 0.6 + 2.2 * swell);
            }
        }
    }

    void layOver(QPainter& sky, int softness, double opacity)
    {
        blur(m_layer, softness);
        sky.save();
        sky.setOpacity(opacity);
        sky.drawImage(0, 0, m_layer);
        sky.restore();
        m_layer.fill(Qt::transparent);
    }

private:
    QImage m_layer;
};

void star(QPainter& painter, QPointF at, double brightness, QColor tint)
{
    painter.setPen(Qt::NoPen);
    if (brightness > 0.55) {
        QColor halo = tint;
        halo.setAlphaF(0.35 * brightness);
        softBlob(painter, at, 3 + 9 * brightness, 3 + 9 * brightness, halo);
    }
    if (brightness > 0.9) {
        // a faint four-pointed glint on the brightest few
        QColor ray = tint;
        ray.setAlphaF(0.5);
        softBlob(painter, at, 16, 1.1, ray, 0);
        softBlob(painter, at, 16, 1.1, ray, 90);
    }
    QColor core = tint;
    core.setAlphaF(std::clamp(0.25 + 0.75 * brightness, 0.0, 1.0));
    painter.setBrush(core);
    painter.drawEllipse(at, 0.7 + 1.5 * brightness, 0.7 + 1.5 * brightness);
}

QColor starTint(Random& random)
{
    const double warmth = random.between(-1, 1);
    if (warmth > 0.6)
        return QColor(255, 236, 205);
    if (warmth < -0.5)
        return QColor(205, 222, 255);
    return QColor(250, 250, 255);
}

// No star shows through the moon, not even through its dark part.
struct Moon {
    QPointF centre;
    double radius = 0;
};

void starField(QPainter& painter, Random& random, int count, Moon moon = {})
{
    for (int i = 0; i < count; ++i) {
        const QPointF at(random.between(0, skyWidth), random.between(0, skyHeight * 0.92));
        const QPointF fromMoon = at - moon.centre;
        if (std::hypot(fromMoon.x(), fromMoon.y()) < moon.radius + 4)
            continue;
        // most stars are faint, a few shine
        const double brightness = std::pow(random.unit(), 3.2);
        // fewer and fainter near the horizon haze
        const double fade = 1.0 - 0.5 * (at.y() / skyHeight);
        star(painter, at, brightness * fade, starTint(random));
    }
}

void crescentMoon(QPainter& painter, QPointF centre, double radius)
{
    softBlob(painter, centre, radius * 3.2, radius * 3.2, QColor(210, 210, 255, 50));
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    QPainterPath shadow;
    shadow.addEllipse(centre + QPointF(radius * 0.45, -radius * 0.2), radius * 0.92, radius * 0.92);
    QRadialGradient light(centre - QPointF(radius * 0.4, 0), radius * 1.2);
    light.setColorAt(0.0, QColor(255, 252, 228));
    light.setColorAt(1.0, QColor(238, 224, 170));
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    painter.drawPath(disc.subtracted(shadow));
}

// Far hills along the bottom edge, darker than the sky behind them.
void hills(QPainter& painter, Random& random, double baseY, double amplitude, QColor colour)
{
    QPainterPath ridge;
    ridge.moveTo(0, skyHeight);
    const double p1 = random.between(0, 6.28), p2 = random.between(0, 6.28);
    for (int x = 0; x <= skyWidth; x += 4) {
        const double y = baseY - amplitude * (0.6 * std::sin(x * 0.006 + p1) + 0.4 * std::sin(x * 0.017 + p2));
        ridge.lineTo(x, y);
    }
    ridge.lineTo(skyWidth, skyHeight);
    ridge.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(ridge);
}

QImage blankSky()
{
    QImage image(skyWidth, skyHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

}

QImage daySky(int variant)
{
    QImage image = blankSky();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Random random(100 + variant);

    // Clouds keep to the corners and the band under the time figures, and stay
    // thin enough for the white labels drawn over them to read.
    CloudLayer clouds;
    if (variant == 0) {
        fillVertical(painter, {{0.0, QColor(28, 72, 142)}, {0.6, QColor(50, 104, 172)}, {1.0, QColor(72, 122, 182)}});
        clouds.cirrus(random, QPointF(330, 40), 360, -5);
        clouds.cirrus(random, QPointF(-30, 410), 420, 3);
        clouds.layOver(painter, 3, 0.4);
        clouds.cumulus(random, QPointF(600, 160), 190, 70);
        clouds.cumulus(random, QPointF(100, 575), 280, 95);
        clouds.layOver(painter, 5, 0.55);
    } else {
        fillVertical(painter, {{0.0, QColor(22, 64, 132)}, {0.55, QColor(46, 98, 166)}, {1.0, QColor(68, 118, 178)}});
        // the sun just outside the top right corner
        softBlob(painter, QPointF(700, -20), 260, 260, QColor(255, 248, 225, 70));
        softBlob(painter, QPointF(700, -20), 90, 90, QColor(255, 250, 235, 110));
        clouds.cirrus(random, QPointF(-20, 150), 420, 12);
        clouds.cirrus(random, QPointF(300, 60), 380, 8);
        clouds.cirrus(random, QPointF(200, 430), 520, -4);
        clouds.layOver(painter, 3, 0.35);
        clouds.cumulus(random, QPointF(70, 580), 240, 85);
        clouds.cumulus(random, QPointF(640, 585), 200, 60);
        clouds.layOver(painter, 5, 0.5);
    }
    return image;
}

QImage nightSky(int variant)
{
    QImage image = blankSky();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Random random(200 + variant);

    if (variant == 0) {
        fillVertical(painter, {{0.0, QColor(5, 7, 28)}, {0.55, QColor(16, 16, 58)}, {1.0, QColor(50, 26, 86)}});
        const Moon moon{QPointF(615, 92), 40};
        starField(painter, random, 340, moon);
        crescentMoon(painter, moon.centre, moon.radius);
    } else {
        fillVertical(painter, {{0.0, QColor(8, 6, 30)}, {0.6, QColor(22, 14, 64)}, {1.0, QColor(56, 24, 90)}});
        // a faint band of the Milky Way across the sky, thick with small stars
        for (int i = 0; i < 70; ++i) {
            const double t = random.unit();
            const QPointF at(-40 + t * 800, 470 - t * 420 + random.between(-40, 40));
            softBlob(painter, at, random.between(40, 90), random.between(25, 55),
                     QColor(150, 140, 220, static_cast<int>(random.between(6, 16))), -28);
        }
        for (int i = 0; i < 500; ++i) {
            const double t = random.unit();
            const QPointF at(-40 + t * 800, 470 - t * 420 + random.between(-55, 55) * random.unit());
            star(painter, at, 0.35 * std::pow(random.unit(), 2.0), starTint(random));
        }
        starField(painter, random, 260);
        hills(painter, random, 535, 14, QColor(14, 8, 30));
    }
    return image;
}
