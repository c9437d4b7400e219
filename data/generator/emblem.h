// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <vector>

// The emblem as a list of filled and stroked outlines on a 96-unit square, the letters
// included as outlines: the PNG icons paint it, the scalable icon writes it as SVG, so
// both are one picture.
struct EmblemShape {
    QPainterPath path;
    QBrush fill;  // a plain colour, a radial gradient, or Qt::NoBrush
    QPen stroke;  // Qt::NoPen for none
};

inline constexpr int kEmblemUnits = 96;

std::vector<EmblemShape> emblemShapes();

// The shapes painted at `pixels` × `pixels`.
QImage paintEmblem(int pixels);

// The shapes as an SVG document whose view box is the 96-unit square.
QString emblemSvg();
