// SPDX-License-Identifier: GPL-3.0-or-later
#include "emblem.h"

#include "fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>
#include <QStringList>

#include <cmath>

namespace {

// Holds the emblem as one list of vector outlines and turns that list into either a raster image
// or SVG text. emblemShapes() is the common source: paintEmblem() hands its paths, brushes and
// pens to QPainter, while emblemSvg() spells them out as markup through pathData() and
// gradientDefinition(). List order is painting order, so later shapes cover earlier ones. The SVG
// side handles flat colours and radial gradients, and of the pen only colour and width; a shape
// using more must be taught to emblemSvg() as well, or the two pictures drift apart.
const QColor crimson(190, 16, 48);

QPainterPath circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// Text centred in `box` as QPainter::drawText with Qt::AlignCenter places it.
QPainterPath centredText(const QString& text, const QFont& font, const QRectF& box)
{
    const QFontMetricsF metrics(font);
    const double x = box.left() + (box.width() - metrics.horizontalAdvance(text)) / 2;
    // addText() wants the baseline, not the top of the line, so the ascent is added to the top of
    // the centred line.
    const double baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    QPainterPath path;
    path.addText(QPointF(x, baseline), font, text);
    return path;
}

QString number(double v)
{
    // Six significant digits, trailing zeros dropped: 44.0 gives 44 and 12.3456789 gives 12.3457.
    // QString::number() ignores the locale, so the separator stays a point as SVG requires.
    return QString::number(v, 'g', 6);
}

QString colour(const QColor& c)
{
    // HexRgb has no alpha digits, so the colours of the shapes must be opaque to look the same in
    // both outputs.
    return c.name(QColor::HexRgb);
}

// The path data of an SVG <path>: Qt stores curves as a CurveTo element followed by its two
// CurveToData elements.
QString pathData(const QPainterPath& path)
{
    QStringList parts;
    QPointF start;
    QPointF last;
    // A figure that ends where it began is closed, so its outline has no ends.
    const auto close = [&] {
        // At the first MoveTo both points are still (0, 0) and would compare equal; the isEmpty()
        // test keeps a Z from leading the data. The straight rule, M30 70 L66 70, ends away from
        // its start and stays open.
        if (!parts.isEmpty() && last == start)
            parts << QStringLiteral("Z");
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // Finish the previous figure before start is overwritten.
            close();
            start = last = QPointF(e.x, e.y);
            parts << QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
            break;
        case QPainterPath::LineToElement:
            parts << QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
            last = QPointF(e.x, e.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            parts << QStringLiteral("C%1 %2 %3 %4 %5 %6")
                         .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x), number(end.y));
            last = QPointF(end.x, end.y);
            // Together with the loop's own increment this moves three elements on, past the end
            // point just used.
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    // No MoveTo follows the last figure, so it is closed here.
    close();
    return parts.join(u' ');
}

QString gradientDefinition(const QRadialGradient& g, const QString& id)
{
    QString stops;
    for (const auto& [at, c] : g.stops())
        stops += QStringLiteral("<stop offset=\"%1\" stop-color=\"%2\"/>").arg(number(at), colour(c));
    // userSpaceOnUse puts the gradient in the same units as the path data, so Qt's numbers go in
    // unscaled.
    return QStringLiteral("<radialGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" cx=\"%2\" cy=\"%3\" r=\"%4\" "
                          "fx=\"%5\" fy=\"%6\">%7</radialGradient>")
        .arg(id, number(g.center().x()), number(g.center().y()), number(g.radius()), number(g.focalPoint().x()),
             number(g.focalPoint().y()), stops);
}

}  // namespace

std::vector<EmblemShape> emblemShapes()
{
    const QPointF centre(kEmblemUnits / 2.0, kEmblemUnits / 2.0);
    // The light sits up and to the left, at (38, 36). The far edge of the disc is about 59.6 units
    // away, beyond the radius of 56, and takes the last stop's colour there.
    QRadialGradient paper(centre - QPointF(10, 12), 56);
    paper.setColorAt(0.0, QColor(255, 253, 246));
    paper.setColorAt(1.0, QColor(244, 232, 214));

    std::vector<EmblemShape> shapes;
    // The pen straddles the circle, so the ring covers radii 42 to 46 and stays 2 units inside the
    // 96-unit square.
    shapes.push_back({circle(centre, 44), QBrush(paper), QPen(crimson, 4)});
    shapes.push_back({circle(centre, 38.5), Qt::NoBrush, QPen(crimson, 1.2)});

    // A plum blossom above the name: five petals round a yellow heart.
    const QPointF heart(48, 25);
    constexpr double radius = 9;
    for (int i = 0; i < 5; ++i) {
        // With y pointing down, -90 degrees is straight up: the first petal is centred at (48,
        // 20.05) and the others follow in steps of 72 degrees. Neighbours are about 5.8 apart with
        // a radius of 4.23, so they overlap into one flower.
        const double angle = -M_PI / 2 + i * 2 * M_PI / 5;
        const QPointF petal = heart + QPointF(std::cos(angle), std::sin(angle)) * radius * 0.55;
        shapes.push_back({circle(petal, radius * 0.47), QColor(222, 60, 88), Qt::NoPen});
    }
    shapes.push_back({circle(heart, radius * 0.22), QColor(255, 226, 150), Qt::NoPen});

    shapes.push_back({centredText(QStringLiteral("くれない"), serifFont(16), QRectF(8, 36, 80, 30)), crimson, Qt::NoPen});
    QPainterPath rule;
    rule.moveTo(30, 70);
    rule.lineTo(66, 70);
    shapes.push_back({rule, Qt::NoBrush, QPen(crimson, 1)});
    return shapes;
}

QImage paintEmblem(int pixels)
{
    constexpr int oversample = 4;
    // Four times the wanted size each way, reduced at the end for smooth edges. For 48 pixels the
    // canvas is 192 wide and the painter scale is 192 / 96 = 2.
    QImage large(pixels * oversample, pixels * oversample, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read for scaling.
        QPainter painter(&large);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(oversample * pixels / double(kEmblemUnits), oversample * pixels / double(kEmblemUnits));
        for (const EmblemShape& shape : emblemShapes()) {
            painter.setBrush(shape.fill);
            painter.setPen(shape.stroke);
            painter.drawPath(shape.path);
        }
    }
    return large.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QString emblemSvg()
{
    QString defs;
    QString body;
    int gradients = 0;
    for (const EmblemShape& shape : emblemShapes()) {
        QString fill = QStringLiteral("none");
        if (shape.fill.style() == Qt::RadialGradientPattern) {
            const QString id = QStringLiteral("g%1").arg(++gradients);
            // The cast relies on the style test above, and the gradient belongs to the brush, so
            // it is read while shape is alive.
            defs += gradientDefinition(*static_cast<const QRadialGradient*>(shape.fill.gradient()), id);
            fill = QStringLiteral("url(#%1)").arg(id);
        } else if (shape.fill.style() != Qt::NoBrush) {
            fill = colour(shape.fill.color());
        }
        // Left empty for Qt::NoPen, since SVG draws no stroke unless told to.
        QString stroke;
        if (shape.stroke.style() != Qt::NoPen) {
            // QPen's default ends are square and its default joins bevelled.
            stroke = QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"square\" "
                                    "stroke-linejoin=\"bevel\"")
                         .arg(colour(shape.stroke.color()), number(shape.stroke.widthF()));
        }
        // The rule decides whether overlapping contours fill or cut holes, so it is copied from
        // the path rather than left to SVG's default.
        const QString rule = shape.path.fillRule() == Qt::WindingFill ? QStringLiteral("nonzero")
                                                                       : QStringLiteral("evenodd");
        body += QStringLiteral("  <path d=\"%1\" fill=\"%2\" fill-rule=\"%3\"%4/>\n")
                    .arg(pathData(shape.path), fill, rule, stroke);
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                          "viewBox=\"0 0 %1 %1\">\n"
                          "  <defs>%2</defs>\n%3</svg>\n")
        .arg(QString::number(kEmblemUnits), defs, body);
}
