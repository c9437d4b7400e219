// SPDX-License-Identifier: GPL-3.0-or-later
// The window scales with its width and fits its height to the content; a maximised or
// full-screen window keeps the size the window manager gives it. Also the stored size
// coming back at start-up.
#include "main_window.h"

#include "bevel_label.h"
#include "window_style.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVariant>

namespace {

int Round(double v)
{
    return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}

// The unrounded edges and font height each control had after the last scaling. Scaling
// from them rather than from the rounded values keeps the rounding of a very narrow
// window out of the layout when it is widened again. A value that no longer rounds to
// what the control shows (it was moved or sized since) is taken afresh from the control.
constexpr const char* kExactEdges = "kurenaiExactEdges";
constexpr const char* kExactFontPixels = "kurenaiExactFontPixels";

double Exact(double remembered, bool known, int shown)
{
    return known && Round(remembered) == shown ? remembered : shown;
}

// Only the scaling sets a control's font height after start-up, so the remembered height
// always stands; the shown one may be less (a font of one pixel, the hint fitted to its
// box) and would carry that into every later scale.
double ExactFontPixels(QWidget* w)
{
    const QVariant remembered = w->property(kExactFontPixels);
    if (remembered.isValid())
        return remembered.toDouble();
    const double shown = w->font().pixelSize();
    w->setProperty(kExactFontPixels, shown);
    return shown;
}

// Multiplies the edges of every control below `parent`, and every font of its own, by
// `factor`; the edges rather than the sizes, so neighbours stay flush.
void ScaleChildren(QWidget* parent, double factor)
{
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        const QRect g = w->geometry();
        const QVariant remembered = w->property(kExactEdges);
        const bool known = remembered.isValid();
        const QRectF e = remembered.toRectF();
        const double left = Exact(e.left(), known, g.left()) * factor;
        const double top = Exact(e.top(), known, g.top()) * factor;
        const double right = Exact(e.right(), known, g.left() + g.width()) * factor;
        const double bottom = Exact(e.bottom(), known, g.top() + g.height()) * factor;
        w->setProperty(kExactEdges, QRectF(QPointF(left, top), QPointF(right, bottom)));
        if (w->testAttribute(Qt::WA_SetFont)) {
            QFont f = w->font();
            if (f.pixelSize() > 0) {
                const double pixels = ExactFontPixels(w) * factor;
                w->setProperty(kExactFontPixels, pixels);
                f.setPixelSize(std::max(1, Round(pixels)));
                w->setFont(f);
            }
        }
        ScaleChildren(w, factor);
        w->setGeometry(Round(left), Round(top), Round(right) - Round(left), Round(bottom) - Round(top));
        if (qobject_cast<TBevelLabel*>(w) || FitsToText(w))
            w->adjustSize();
    }
}

// Moves every control below `parent` by `offset`, remembered edges included, so that the
// next scaling starts from where the controls are.
void ShiftChildren(QWidget* parent, QPoint offset)
{
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        const QVariant remembered = w->property(kExactEdges);
        if (remembered.isValid())
            w->setProperty(kExactEdges, remembered.toRectF().translated(offset));
        w->move(w->pos() + offset);
    }
}

} // namespace

void TFormMain::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (Fields().IsStart || resizing_)
        return;
    // A drag sends a stream of sizes; the layout follows the last one after 300 ms.
    static constexpr int kSettleMs = 300;
    QTimer::singleShot(kSettleMs, this, [this, w = width(), h = height()] {
        if (w == width() && h == height())
            FormResize();
    });
}

void TFormMain::FormResize()
{
    if (Fields().IsStart)
        return;
    resizing_ = true;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // A height set here would end the maximised state under a window manager.
        const double scale = FilledScale({width(), height()});
        ScaleLayoutTo(scale);
        const PixelSize room = FilledOffset({width(), height()}, scale);
        layoutOffset_ = QPoint(room.width, room.height);
        ShiftChildren(this, layoutOffset_);
        filledLayout_ = true;
        OldFormClientWidth = width();
        OldFormClientHeight = height();
    } else {
        FitNormalWindow();
    }
    // The scaled window is painted at once, before the figures are centred again, as it
    // always has been at this point: painted only afterwards, the move count's label comes
    // out a little differently at the new size (the frames of the scripted game show it).
    repaint();

    for (int i : {kSente, kGote})
        CentreFigures(i);
    PanelTimeLeftPos = std::min(PanelTime[kSente]->x(), PanelTime[kGote]->x());
    PanelTimeRightPos = std::max(PanelTime[kSente]->x(), PanelTime[kGote]->x());
    if (Fields().Teban >= 0)
        PanelTeban->move(PanelTime[Fields().Teban]->x() + 5, PanelTeban->y());
    resizing_ = false;
}

void TFormMain::FitNormalWindow()
{
    // Back from maximised, the layout follows the width again even where it is unchanged.
    if (width() != OldFormClientWidth || filledLayout_) {
        ScaleLayoutTo(WidthScale(width()));
        filledLayout_ = false;
        OldFormClientWidth = width();
    }

    QScreen* screen = QGuiApplication::screenAt(frameGeometry().topLeft());
    if (!screen)
        screen = this->screen();
    const QRect work = screen->availableGeometry();
    const int workBottom = work.y() + work.height();

    const int contentBottom = LblSpaceKey->y() + LblSpaceKey->height() + 5;
    if (height() != OldFormClientHeight) {
        if (work.height() < frameGeometry().height() && mapToGlobal(QPoint(0, contentBottom)).y() >= workBottom - 5)
            ScaleLayoutTo(layoutScale_ * height() / contentBottom);
        OldFormClientHeight = height();
    }

    const int v = LblSpaceKey->y() + LblSpaceKey->height() + 5;
    if (height() >= v || mapToGlobal(QPoint(0, v)).y() < workBottom - 5) {
        if (height() != v)
            resize(width(), v);
        OldFormClientHeight = height();
    }
}

void TFormMain::ScaleLayoutTo(double scale)
{
    // The layout scales from the window's corner; a filled window's centring comes after.
    if (!layoutOffset_.isNull()) {
        ShiftChildren(this, -layoutOffset_);
        layoutOffset_ = {};
    }
    // From the scale the layout has, not from the last width: a window back from maximised
    // returns to the layout of its width whatever the maximised one was limited by.
    if (scale != layoutScale_ && scale > 0) {
        ScaleChildren(this, scale / layoutScale_);
        layoutScale_ = scale;
    }
    FitHintToLine();
}

void TFormMain::FitHintToLine()
{
    // Lines of a small font need a little more height than the scaled box gives them, and
    // the last one would be cut off; the font gives way a pixel at a time instead.
    QLabel* label = LblSpaceKey;
    const QRect box = label->contentsRect();
    const int flags = static_cast<int>(label->alignment()) | Qt::TextWordWrap;
    QFont font = label->font();
    int pixels = std::max(1, Round(ExactFontPixels(label)));
    for (; pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).boundingRect(box, flags, label->text()).height() <= box.height())
            break;
    }
    font.setPixelSize(pixels);
    if (font != label->font())
        label->setFont(font);
}

void TFormMain::ApplyStoredOuterSize()
{
    if (!storedOuterSize_)
        return;
    const auto stored = std::exchange(storedOuterSize_, nullptr);
    // The file holds the outer size; the frame around the client area stays as it is.
    const QSize frame = frameGeometry().size() - size();
    const QRect work = screen()->availableGeometry();
    const PixelSize current{frameGeometry().width(), frameGeometry().height()};
    const PixelSize outer =
        UsableOuterSize(stored(current), {minimumWidth() + frame.width(), minimumHeight() + frame.height()},
                        {work.width(), work.height()});
    if (outer != current) {
        // One request of the final size: the window manager answers each request in its
        // own time, and an answer to an earlier one would undo the height fitted after it.
        // The height fits the content wherever the centred window then still fits the work
        // area, as it would from the top of the screen.
        const int clientWidth = outer.width - frame.width();
        ScaleLayoutTo(WidthScale(clientWidth));
        filledLayout_ = false;
        const int content = LblSpaceKey->y() + LblSpaceKey->height() + 5;
        const int clientHeight =
            content + frame.height() <= work.height() ? content : outer.height - frame.height();
        OldFormClientWidth = clientWidth;
        OldFormClientHeight = clientHeight;
        resize(clientWidth, clientHeight);
        FormResize();
    }
    CentreOnScreen();
}
