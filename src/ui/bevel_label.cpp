// SPDX-License-Identifier: GPL-3.0-or-later
#include "bevel_label.h"

#include "layer_pixels.h"

#include <QPainter>

#include <algorithm>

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
    if (!isVisible() || !updatesEnabled() || devicePixelRatioF() != 1 || !SameFigureLayout(font(), this->text(), text)) {
        setText(text);
        adjustSize();
        RequestRepaint();
        return;
    }
    // A running clock's next second: the same size, and only the letters that changed (with
    // the layers' reach around them) to repaint, not the whole label and the panel beneath.
    WithoutRepaint(this, [&] {
        setText(text);
        adjustSize();
    });
    ++repaintRequests_;
    const int margin = static_cast<int>(FBevelWidth) + 1;
    const QRect changed = RefreshCoverage();
    if (!changed.isEmpty())
        update(changed.translated(-margin, -margin).adjusted(-margin, -margin, margin, margin) & rect());
}

QRect TBevelLabel::RefreshCoverage()
{
    const int margin = static_cast<int>(FBevelWidth) + 1;
    const QRect changed = coverage_.Update(BevelText(text()), font(), size(), devicePixelRatioF(), margin);
    for (Coloured& coloured : byColour_)
        coloured.stale |= changed;
    return changed;
}

QSize TBevelLabel::sizeHint() const
{
    return sizes_.Of(*this, [this] { return QLabel::sizeHint(); });
}

void TBevelLabel::paintEvent(QPaintEvent*)
{
    // The plain label's own text would show through the layers in the wrong place when
    // its metrics differ, so the whole caption is drawn here, background first.
    QPainter painter(this);
    if (autoFillBackground())
        painter.fillRect(rect(), palette().color(backgroundRole()));
    const int margin = static_cast<int>(FBevelWidth) + 1;
    RefreshCoverage();
    // Each layer is the text moved by whole pixels: its copy, moved, is the same pixels.
    // Outside the ink a layer is transparent, which leaves what it is drawn over as it is.
    const QRect ink = coverage_.Ink();
    const bool whole = ink == coverage_.Image().rect();
    auto draw = [&](int dx, int dy, const QColor& color) {
        const QImage& layer = LayerIn(color);
        if (whole)
            painter.drawImage(QPoint(dx - margin, dy - margin), layer);
        else if (!ink.isEmpty())
            painter.drawImage(QPoint(dx - margin, dy - margin) + ink.topLeft(), layer, ink);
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
    const QImage& coverage = coverage_.Image();
    auto it = std::find_if(byColour_.begin(), byColour_.end(), [&](const Coloured& c) { return c.colour == colour; });
    if (it == byColour_.end()) {
        // A label shows three colours at a time; one that has changed colour drops the oldest.
        if (byColour_.size() >= 6)
            byColour_.erase(byColour_.begin());
        byColour_.push_back({colour, {}, {}});
        it = byColour_.end() - 1;
    }
    if (it->image.size() != coverage.size()) {
        it->image = QImage(coverage.size(), QImage::Format_ARGB32_Premultiplied);
        it->stale = it->image.rect();
    }
    it->image.setDevicePixelRatio(coverage.devicePixelRatio());
    if (!it->stale.isEmpty()) {
        ColourLayer(it->image, coverage, qPremultiply(colour.rgba()), it->stale);
        it->stale = {};
    }
    return it->image;
}
