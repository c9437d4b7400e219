// SPDX-License-Identifier: GPL-3.0-or-later
// A label whose text looks raised or sunken: the text is drawn several times at small
// diagonal offsets in a shadow and a highlight colour, then once on top.
#pragma once
#include <QColor>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainterPath>

#include <utility>
#include <vector>

class QPainter;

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

    // How many repaints the setters have asked for; a setter given the value it
    // already has asks for none.
    int RepaintRequests() const { return repaintRequests_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RequestRepaint();
    // The text in each colour of its layers, drawn once for each caption: at the figures'
    // size every glyph is filled as a path, and laying out the text and taking the outlines
    // of its glyphs seven times over on every tick was most of a running clock's work. The
    // text is filled once, from outlines kept per letter, and each layer is a copy of it.
    struct Layers {
        QString text;
        QFont font;
        QSize size;
        qreal ratio = 0;
        int margin = 0;
        // Kept from caption to caption and drawn again in place: a new image of this size
        // each second would be memory mapped and unmapped each second.
        QImage coverage;
        bool coverageFresh = false;
        struct Coloured {
            QColor colour;
            QImage image;
            bool fresh = false;
        };
        std::vector<Coloured> byColour;
    };
    const QImage& LayerIn(const QColor& colour);
    const QImage& Coverage();
    bool PlaceLetters(QPainter& painter, int left, int baseline);
    static bool SimpleLetters(const QString& text);
    const std::pair<QPainterPath, qreal>& Glyph(QChar c);
    QPainterPath TextPath(const QString& text);

    Layers layers_;
    // Outlines and advances of the letters met so far, in `glyphFont_`, and each filled
    // at the fractions of a pixel (in 64ths) it has been drawn at: a caption is these
    // copied side by side, which is what filling its whole outline gives where letters
    // do not overlap.
    struct Filled {
        QImage coverage;
        QPoint offset; // of its top left from the pen position
    };
    QFont glyphFont_;
    QHash<QChar, std::pair<QPainterPath, qreal>> glyphs_;
    QHash<QPair<QChar, int>, Filled> filled_;

    QColor FHighLight{255, 255, 255};
    QColor FShadow{0, 0, 0};
    TBevelType FBevelType = TBevelType::btRightBottom;
    unsigned FBevelWidth = 2;
    bool FColorBrend = true;
    int repaintRequests_ = 0;
};
