// SPDX-License-Identifier: GPL-3.0-or-later
#include "bevel_label.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

std::vector<BevelLayer> BevelLayers(TBevelType type, unsigned width)
{
    const int w = static_cast<int>(width == 0 ? 1 : width);
    std::vector<BevelLayer> layers;
    switch (type) {
    case TBevelType::btLeftTop:
        for (int i = w; i >= 1; --i)
            layers.push_back({-i, -i, true});
        layers.push_back({1, 1, false});
        break;
    case TBevelType::btRightBottom:
        layers.push_back({-1, -1, false});
        for (int i = 1; i <= w; ++i)
            layers.push_back({i, i, true});
        break;
    case TBevelType::btRightTop:
        for (int i = w; i >= 1; --i)
            layers.push_back({i, -i, true});
        layers.push_back({-1, 1, false});
        break;
    case TBevelType::btLeftBottom:
        layers.push_back({1, -1, false});
        for (int i = 1; i <= w; ++i)
            layers.push_back({-i, i, true});
        break;
    case TBevelType::btNone:
        break;
    }
    return layers;
}

QString BevelText(const QString& caption)
{
    QString text = caption;
    const qsizetype amp = text.indexOf(u'&');
    if (amp >= 0)
        text.remove(amp, 1);
    return text;
}

QColor BlendColor(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

TBevelLabel::TBevelLabel(QWidget* parent)
    : QLabel(parent)
{
    resize(125, 26);
    QFont f = font();
    f.setPointSize(20);
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0, 128, 128));
    setPalette(p);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    // The layers line up with the text only when the label itself draws none.
    setTextFormat(Qt::PlainText);
}

void TBevelLabel::RequestRepaint()
{
    ++repaintRequests_;
    update();
}

void TBevelLabel::SetHighLightColor(const QColor& value)
{
    if (value != FHighLight) {
        FHighLight = value;
        RequestRepaint();
    }
}

void TBevelLabel::SetShadowColor(const QColor& value)
{
    if (value != FShadow) {
        FShadow = value;
        RequestRepaint();
    }
}

void TBevelLabel::SetBevelType(TBevelType value)
{
    if (value != FBevelType) {
        FBevelType = value;
        RequestRepaint();
    }
}

void TBevelLabel::SetBevelWidth(unsigned value)
{
    if (value != FBevelWidth) {
        FBevelWidth = value == 0 ? 1 : value;
        RequestRepaint();
    }
}

void TBevelLabel::SetColorBrend(bool value)
{
    if (value != FColorBrend) {
        FColorBrend = value;
        RequestRepaint();
    }
}

void TBevelLabel::SetCaption(const QString& text)
{
    if (text == this->text())
        return;
    setText(text);
    adjustSize();
    RequestRepaint();
}

void TBevelLabel::paintEvent(QPaintEvent*)
{
    // The plain label's own text would show through the layers in the wrong place when
    // its metrics differ, so the whole caption is drawn here, background first.
    QPainter painter(this);
    if (autoFillBackground())
        painter.fillRect(rect(), palette().color(backgroundRole()));
    const int margin = static_cast<int>(FBevelWidth) + 1;
    const QString text = BevelText(this->text());
    const qreal ratio = devicePixelRatioF();
    if (layers_.text != text || layers_.font != font() || layers_.size != size() || layers_.ratio != ratio ||
        layers_.margin != margin) {
        layers_.text = text;
        layers_.font = font();
        layers_.size = size();
        layers_.ratio = ratio;
        layers_.margin = margin;
        layers_.coverageFresh = false;
        for (auto& coloured : layers_.byColour)
            coloured.fresh = false;
    }
    // Each layer is the text moved by whole pixels: its copy, moved, is the same pixels.
    auto draw = [&](int dx, int dy, const QColor& color) {
        painter.drawImage(QPoint(dx - margin, dy - margin), LayerIn(color));
    };

    if (!isEnabled()) {
        draw(0, 0, Qt::white);
        draw(-1, -1, palette().color(QPalette::Disabled, QPalette::WindowText));
        return;
    }

    const QColor c = palette().color(QPalette::WindowText);
    const QColor h = FColorBrend ? BlendColor(c, FHighLight) : FHighLight;
    const QColor s = FColorBrend ? BlendColor(c, FShadow) : FShadow;
    for (const BevelLayer& layer : BevelLayers(FBevelType, FBevelWidth))
        draw(layer.dx, layer.dy, layer.shadow ? s : h);
    draw(0, 0, c);
}

const QImage& TBevelLabel::LayerIn(const QColor& colour)
{
    const QImage& coverage = Coverage();
    auto it = std::find_if(layers_.byColour.begin(), layers_.byColour.end(),
                           [&](const Layers::Coloured& c) { return c.colour == colour; });
    if (it == layers_.byColour.end()) {
        // A label shows three colours at a time; one that has changed colour drops the oldest.
        if (layers_.byColour.size() >= 6)
            layers_.byColour.erase(layers_.byColour.begin());
        layers_.byColour.push_back({colour, {}, false});
        it = layers_.byColour.end() - 1;
    }
    if (!it->fresh) {
        if (it->image.size() != coverage.size())
            it->image = QImage(coverage.size(), QImage::Format_ARGB32_Premultiplied);
        it->image.setDevicePixelRatio(layers_.ratio);
        it->image.fill(colour);
        QPainter p(&it->image);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(QPoint(0, 0), coverage);
        it->fresh = true;
    }
    return it->image;
}

const QImage& TBevelLabel::Coverage()
{
    if (layers_.coverageFresh)
        return layers_.coverage;
    // The text over the label and a margin as wide as the layers move it, so that a moved
    // copy still has what lay beside the label.
    const int m = layers_.margin;
    const QSize logical = layers_.size + QSize(2 * m, 2 * m);
    const QSize pixels = (QSizeF(logical) * layers_.ratio).toSize();
    if (layers_.coverage.size() != pixels)
        layers_.coverage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    layers_.coverage.setDevicePixelRatio(layers_.ratio);
    layers_.coverage.fill(Qt::transparent);
    const int baseline = m + QFontMetrics(layers_.font).ascent();
    {
        QPainter p(&layers_.coverage);
        if (!PlaceLetters(p, m, baseline)) {
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(TextPath(layers_.text).translated(m, baseline), Qt::black);
        }
    }
    layers_.coverageFresh = true;
    return layers_.coverage;
}

bool TBevelLabel::PlaceLetters(QPainter& painter, int left, int baseline)
{
    // Whole device pixels only, and letters laid out one by one.
    if (layers_.ratio != 1 || !SimpleLetters(layers_.text))
        return false;
    qreal x = left;
    for (const QChar c : layers_.text) {
        const auto& [outline, advance] = Glyph(c);
        const int whole = static_cast<int>(std::floor(x));
        const int sixtyFourths = static_cast<int>(std::lround((x - whole) * 64));
        auto it = filled_.find({c, sixtyFourths});
        if (it == filled_.end()) {
            const QPainterPath at = outline.translated(sixtyFourths / 64.0, 0);
            const QRect bounds = at.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
            Filled f{QImage(bounds.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied),
                     bounds.topLeft()};
            f.coverage.fill(Qt::transparent);
            QPainter p(&f.coverage);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(at.translated(-bounds.topLeft()), Qt::black);
            p.end();
            it = filled_.insert({c, sixtyFourths}, std::move(f));
        }
        painter.drawImage(QPoint(whole, baseline) + it->offset, it->coverage);
        x += advance;
    }
    return true;
}

bool TBevelLabel::SimpleLetters(const QString& text)
{
    // Letters that shape together (surrogate pairs, combining marks, CJK) are laid out whole.
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c.isSurrogate() || c.isMark() || c.unicode() > 0x2fff; });
}

const std::pair<QPainterPath, qreal>& TBevelLabel::Glyph(QChar c)
{
    if (glyphFont_ != layers_.font) {
        glyphFont_ = layers_.font;
        glyphs_.clear();
        filled_.clear();
    }
    auto it = glyphs_.find(c);
    if (it == glyphs_.end()) {
        QPainterPath outline;
        outline.addText(QPointF(0, 0), glyphFont_, QString(c));
        it = glyphs_.insert(c, {outline, QFontMetricsF(glyphFont_).horizontalAdvance(c)});
    }
    return *it;
}

QPainterPath TBevelLabel::TextPath(const QString& text)
{
    QPainterPath path;
    if (!SimpleLetters(text)) {
        path.addText(QPointF(0, 0), layers_.font, text);
        return path;
    }
    qreal x = 0;
    for (const QChar c : text) {
        const auto& [outline, advance] = Glyph(c);
        path.addPath(outline.translated(x, 0));
        x += advance;
    }
    return path;
}
