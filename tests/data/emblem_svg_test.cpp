// SPDX-License-Identifier: GPL-3.0-or-later
// The scalable icon is the emblem of the PNG icons: its SVG, read back by a small reader of
// the few elements it uses and painted, gives the picture the generator paints itself.
#include "emblem.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Renders the text of emblemSvg() with a reader of its own and compares it, pixel by pixel, with
// what paintEmblem() draws at the same size. PaintSvg() walks the XML once in document order,
// collecting gradients and painting each path as it comes, with ReadPath() turning path data into
// a QPainterPath. A second test counts elements, so a shape lost from the SVG shows even if the
// pixels hide it. Both tests call App() first, which makes the one application object on its first
// call and returns the same one later.
QGuiApplication& App()
{
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static like the application itself.
    static int argc = 1;
    static char name[] = "emblem_svg_test";
    static char* argv[] = {name, nullptr};
    // Must come before the application is constructed, which is when Qt picks its platform plugin.
    // With offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

// SVG path data of absolute M, L, C and Z commands.
QPainterPath ReadPath(const QString& d)
{
    QPainterPath path;
    // Splits the data into command letters and numbers and drops whatever separates them:
    // "M10,20L30,40Z" gives M, 10, 20, L, 30, 40, Z. The exponent part keeps a tiny number such as
    // 1e-05 in one piece.
    static const QRegularExpression token(QStringLiteral("[MLCZ]|-?[0-9.]+(?:e-?[0-9]+)?"));
    QStringList tokens;
    for (auto it = token.globalMatch(d); it.hasNext();)
        tokens << it.next().captured();
    QChar command;
    for (int i = 0; i < tokens.size();) {
        // A number here means the last command goes on with new operands, so "L 1 2 3 4" draws two
        // lines.
        if (tokens[i][0].isLetter())
            command = tokens[i++][0];
        // Each call takes one token and moves i on, which is why the loop header has no increment.
        const auto num = [&] { return tokens.at(i++).toDouble(); };
        if (command == u'M') {
            // x is read in a statement of its own because C++ does not fix the order in which
            // function arguments are evaluated; two num() calls in one argument list could swap x
            // and y.
            const double x = num();
            path.moveTo(x, num());
        } else if (command == u'L') {
            const double x = num();
            path.lineTo(x, num());
        } else if (command == u'C') {
            double v[6];
            for (double& n : v)
                n = num();
            path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (command == u'Z') {
            path.closeSubpath();
        }
    }
    return path;
}

QImage PaintSvg(const QString& svg, int pixels, QString& viewBox)
{
    // Paints at four times the size and scales down at the end, so each final pixel blends about
    // 16 painted ones.
    constexpr int oversample = 4;
    QImage large(pixels * oversample, pixels * oversample, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    QPainter painter(&large);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 96-unit drawing to the large image: 4 * 48 / 96.0 is 2 pixels a unit, and 256 gives
    // 10.67. The divisor must be floating point, as integers would cut that to 10.
    painter.scale(oversample * pixels / 96.0, oversample * pixels / 96.0);

    QHash<QString, QRadialGradient> gradients;
    // Points at the gradient inside the hash that is now receiving stops. An insertion can move
    // the hash's values, but each one sets this pointer anew, so no stale one is used.
    QRadialGradient* open = nullptr;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        const auto name = xml.name();
        if (name == u"svg") {
            viewBox = a.value(QLatin1String("viewBox")).toString();
        } else if (name == u"radialGradient") {
            QRadialGradient g(QPointF(a.value(QLatin1String("cx")).toDouble(), a.value(QLatin1String("cy")).toDouble()), a.value(QLatin1String("r")).toDouble(),
                              QPointF(a.value(QLatin1String("fx")).toDouble(), a.value(QLatin1String("fy")).toDouble()));
            // Takes the address of the stored copy, not of g, so that the stops read later reach
            // the gradient the paths will look up.
            open = &(gradients[a.value(QLatin1String("id")).toString()] = g);
        } else if (name == u"stop" && open) {
            open->setColorAt(a.value(QLatin1String("offset")).toDouble(), QColor(a.value(QLatin1String("stop-color")).toString()));
        } else if (name == u"path") {
            QPainterPath path = ReadPath(a.value(QLatin1String("d")).toString());
            // Set for each path, because QPainterPath starts with the odd-even rule while SVG's
            // default is nonzero.
            path.setFillRule(a.value(QLatin1String("fill-rule")) == u"evenodd" ? Qt::OddEvenFill : Qt::WindingFill);
            const QString fill = a.value(QLatin1String("fill")).toString();
            // Cuts the id out of the reference: "url(#paper)" has 11 characters, so mid(5, 5)
            // gives "paper". The gradient must stand before the path in the document to be found.
            if (fill.startsWith(u"url(#"))
                painter.setBrush(gradients.value(fill.mid(5, fill.size() - 6)));
            else if (fill == u"none")
                painter.setBrush(Qt::NoBrush);
            else
                painter.setBrush(QColor(fill));
            if (a.hasAttribute(QLatin1String("stroke")))
                painter.setPen(QPen(QColor(a.value(QLatin1String("stroke")).toString()), a.value(QLatin1String("stroke-width")).toDouble(),
                                    Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            else
                painter.setPen(Qt::NoPen);
            painter.drawPath(path);
        }
    }
    // A parse error also ends the loop above, so without this check a broken document would be
    // compared as a half-painted picture.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Painting must be finished before the image is read.
    painter.end();
    return large.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

TEST(EmblemSvg, PaintsTheSamePictureAsThePngIcons)
{
    App();
    const QString svg = emblemSvg();
    for (const int pixels : {48, 256}) {
        QString viewBox;
        const QImage fromSvg = PaintSvg(svg, pixels, viewBox);
        EXPECT_EQ(viewBox, "0 0 96 96");
        const QImage painted = paintEmblem(pixels);
        // Fatal, because the loops below read both images at the same coordinates.
        ASSERT_EQ(fromSvg.size(), painted.size());
        double total = 0;
        int worst = 0;
        for (int y = 0; y < pixels; ++y)
            for (int x = 0; x < pixels; ++x) {
                const QColor s = fromSvg.pixelColor(x, y);
                const QColor p = painted.pixelColor(x, y);
                // The pixel's difference is that of its worst channel: (200, 10, 10) against (196,
                // 12, 10) with equal alpha gives 4.
                const int d = std::max({std::abs(s.red() - p.red()), std::abs(s.green() - p.green()),
                                        std::abs(s.blue() - p.blue()), std::abs(s.alpha() - p.alpha())});
                total += d;
                worst = std::max(worst, d);
            }
        // Numbers written with six digits move an edge by far less than a pixel.
        EXPECT_LT(total / (pixels * pixels), 0.5) << pixels << " px";
        // The mean catches a broad shift of colour; this bound catches a small spot that is badly
        // off and would vanish in the mean.
        EXPECT_LE(worst, 24) << pixels << " px";
    }
}

TEST(EmblemSvg, HoldsEveryShapeOfTheEmblem)
{
    App();
    QXmlStreamReader xml(emblemSvg());
    int paths = 0;
    int gradients = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // Only start elements count, since a self-closing element is also reported with an end.
        if (xml.isStartElement() && xml.name() == u"path")
            ++paths;
        if (xml.isStartElement() && xml.name() == u"radialGradient")
            ++gradients;
    }
    EXPECT_EQ(paths, static_cast<int>(emblemShapes().size()));
    EXPECT_EQ(gradients, 1) << "the paper's shading";
    EXPECT_FALSE(emblemSvg().contains(u"<text")) << "letters are outlines, so no font is needed to show them";
}

} // namespace
