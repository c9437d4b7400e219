// SPDX-License-Identifier: GPL-3.0-or-later
// A label whose text looks raised or sunken: the text is drawn several times at small
// diagonal offsets in a shadow and a highlight colour, then once on top.
#pragma once
#include "figure_measures.h"
#include "text_coverage.h"

#include <QColor>
#include <QImage>
#include <QLabel>

#include <vector>

enum class TBevelType { btLeftTop, btRightBottom, btRightTop, btLeftBottom, btNone };

// One layer of the bevel: where the text is drawn and in which of the two colours.
struct BevelLayer {
    int dx = 0;
    int dy = 0;
    bool shadow = false;
    friend bool operator==(const BevelLayer&, const BevelLayer&) = default;
};

// The layers in drawing order, before the text itself at (0, 0).
std::vector<BevelLayer> BevelLayers(TBevelType type, unsigned width);

// The text drawn in the layers: the caption without its first '&'.
QString BevelText(const QString& caption);

// Mixes each channel of two colours half and half.
QColor BlendColor(const QColor& a, const QColor& b);

class TBevelLabel : public QLabel {
    Q_OBJECT
public:
    explicit TBevelLabel(QWidget* parent = nullptr);

    QColor HighLightColor() const { return FHighLight; }
    QColor ShadowColor() const { return FShadow; }
    TBevelType BevelType() const { return FBevelType; }
    unsigned BevelWidth() const { return FBevelWidth; }
    bool ColorBrend() const { return FColorBrend; }

    void SetHighLightColor(const QColor& value);
    void SetShadowColor(const QColor& value);
    void SetBevelType(TBevelType value);
    void SetBevelWidth(unsigned value);
    void SetColorBrend(bool value);

    // Sets the caption, fits the label to it and repaints.
    void SetCaption(const QString& text);
    // Measured once for each pattern of figures (figure_measures.h).
    QSize sizeHint() const override;

    // How many repaints the setters have asked for; a setter given the value it
    // already has asks for none.
    int RepaintRequests() const { return repaintRequests_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RequestRepaint();
    // Brings the coverage to the caption; the pixels of its image that changed.
    QRect RefreshCoverage();
    // The text in each colour of its layers: its coverage coloured, made again only where
    // the caption changed. Laying out the text and filling its glyphs seven times over on
    // every tick was most of a running clock's work; each layer is a copy of one of these.
    const QImage& LayerIn(const QColor& colour);

    mutable FigureSizes sizes_;
    TextCoverage coverage_;
    struct Coloured {
        QColor colour;
        QImage image;
        QRect stale; // the pixels that do not yet show the caption in this colour
    };
    std::vector<Coloured> byColour_;

    QColor FHighLight{255, 255, 255};
    QColor FShadow{0, 0, 0};
    TBevelType FBevelType = TBevelType::btRightBottom;
    unsigned FBevelWidth = 2;
    bool FColorBrend = true;
    int repaintRequests_ = 0;
};
