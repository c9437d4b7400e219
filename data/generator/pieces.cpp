// SPDX-License-Identifier: GPL-3.0-or-later
#include "pieces.h"

#include "fonts.h"
#include "random.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Drawn at this multiple and then reduced, which keeps the grain fine and the edges smooth.
constexpr int oversample = 4;

// The five corners run clockwise from the tip and mirror each other about x = 49. The offset moves
// the whole outline, which pawn() uses for the shadow.
QPainterPath pieceOutline(QPointF offset = {})
{
    QPainterPath path;
    path.moveTo(QPointF(49, 4) + offset);
    path.lineTo(QPointF(79, 19) + offset);
    path.lineTo(QPointF(89, 104) + offset);
    path.lineTo(QPointF(9, 104) + offset);
    path.lineTo(QPointF(19, 19) + offset);
    path.closeSubpath();
    return path;
}

void drawWood(QPainter& painter, const QPainterPath& outline)
{
    QLinearGradient body(0, 0, pieceWidth, 0);
    body.setColorAt(0.0, QColor(214, 168, 98));
    body.setColorAt(0.45, QColor(240, 204, 140));
    body.setColorAt(1.0, QColor(206, 158, 88));
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawPath(outline);

    // straight grain running from the point to the base, as on boxwood pieces
    painter.save();
    painter.setClipPath(outline);
    // Made anew with the same seed on each call, so both faces get the same grain.
    Random random(7);
    // Steps of 1.6 to 3.4 give between 26 and 55 lines. All draws come from one sequence, so one
    // more in the body would change every later line.
    for (double x = 6; x < 94; x += random.between(1.6, 3.4)) {
        QPainterPath line;
        const double phase = random.between(0, 6.28);
        const double sway = random.between(0.3, 1.2);
        line.moveTo(x, 0);
        for (double y = 0; y <= pieceHeight; y += 2)
            line.lineTo(x + sway * std::sin(y * 0.06 + phase), y);
        painter.setPen(QPen(QColor(150, 96, 40, static_cast<int>(random.between(18, 60))),
                            random.between(0.25, 0.7)));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(line);
    }
    painter.restore();

    // a lighter bevel just inside the rim and a dark rim around it
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 236, 196, 150), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.save();
    painter.setClipPath(outline);
    // Shrinks the outline about (49, 60): the base moves from 104 to about 102.7 and the tip from
    // 4 to about 5.7. The clip was set before this, so it keeps its full size.
    painter.translate(49, 60);
    painter.scale(0.965, 0.97);
    painter.translate(-49, -60);
    painter.drawPath(outline);
    painter.restore();
    // Drawn after restore(), so the rim is unclipped and lies half outside the outline, over the
    // bevel and the grain ends.
    painter.setPen(QPen(QColor(120, 74, 30), 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(outline);
}

void drawInk(QPainter& painter, const QString& letter, QColor ink)
{
    painter.setFont(serifFont(54));
    painter.setPen(ink);
    // The box is centred on x = 49, the axis of the piece, and sits low, where the body is broad.
    painter.drawText(QRectF(9, 30, 80, 70), Qt::AlignCenter, letter);
}

}

QImage pawn(PawnSide side)
{
    QImage large(pieceWidth * oversample, pieceHeight * oversample, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    {
        QPainter painter(&large);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(oversample, oversample);

        // a soft shadow so the piece lifts off whatever it lies on
        for (int i = 3; i >= 1; --i) {
            painter.setPen(Qt::NoPen);
            // Each layer covers about 11 percent; where all three overlap they add up to about 30
            // percent, so the shadow is darkest next to the piece and fades outwards.
            painter.setBrush(QColor(0, 0, 0, 28));
            painter.drawPath(pieceOutline(QPointF(0.6 * i, 0.8 * i)));
        }

        const QPainterPath outline = pieceOutline();
        // The opaque wood hides the shadow beneath it, and the ink must come after the wood.
        drawWood(painter, outline);
        if (side == PawnSide::FaceUp)
            drawInk(painter, QStringLiteral("歩"), QColor(24, 16, 10));
        else
            drawInk(painter, QStringLiteral("と"), QColor(196, 22, 28));
    }
    return large.scaled(pieceWidth, pieceHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}
