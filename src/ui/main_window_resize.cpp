// The window scales with its width and fits its height to the content.
#include "main_window.h"

#include "bevel_label.h"
#include "window_style.h"

#include <QCoreApplication>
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
                const QVariant fontRemembered = w->property(kExactFontPixels);
                const double pixels =
                    Exact(fontRemembered.toDouble(), fontRemembered.isValid(), f.pixelSize()) * factor;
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

} // namespace

void TFormMain::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (IsStart || resizing_)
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
    if (IsStart)
        return;
    resizing_ = true;
    if (width() != OldFormClientWidth && OldFormClientWidth > 0) {
        ScaleChildren(this, static_cast<double>(width()) / OldFormClientWidth);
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
            ScaleChildren(this, static_cast<double>(height()) / contentBottom);
        OldFormClientHeight = height();
    }

    const int v = LblSpaceKey->y() + LblSpaceKey->height() + 5;
    if (height() >= v || mapToGlobal(QPoint(0, v)).y() < workBottom - 5) {
        if (height() != v)
            resize(width(), v);
        OldFormClientHeight = height();
    }
    QCoreApplication::processEvents();

    for (int i : {kSente, kGote})
        CentreFigures(i);
    PanelTimeLeftPos = std::min(PanelTime[kSente]->x(), PanelTime[kGote]->x());
    PanelTimeRightPos = std::max(PanelTime[kSente]->x(), PanelTime[kGote]->x());
    if (Teban >= 0)
        PanelTeban->move(PanelTime[Teban]->x() + 5, PanelTeban->y());
    resizing_ = false;
}
