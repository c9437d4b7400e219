// SPDX-License-Identifier: GPL-3.0-or-later
#include "focus_ring.h"

#include <QApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QPen>
#include <QPointer>
#include <QWidget>

namespace {

class FocusRing final : public QObject {
public:
    explicit FocusRing(QWidget* window)
        : QObject(window)
        , window_(window)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [](QWidget* old, QWidget* now) {
            for (QWidget* w : {old, now})
                if (w)
                    w->update();
        });
    }
    ~FocusRing() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || painting_)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w != QApplication::focusWidget() || !window_ || !window_->isAncestorOf(w))
            return false;
        // The control paints itself first; the ring goes on top.
        painting_ = true;
        static_cast<QObject*>(w)->event(event);
        painting_ = false;
        QPainter painter(w);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(w->rect()).adjusted(1, 1, -1, -1));
        return true;
    }

private:
    QPointer<QWidget> window_;
    bool painting_ = false;
};

} // namespace

void ShowFocusRingIn(QWidget* window)
{
    new FocusRing(window);
}
