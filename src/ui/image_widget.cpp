// SPDX-License-Identifier: GPL-3.0-or-later
#include "image_widget.h"

#include "byte_paths.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
}

bool TImage::LoadFromFile(const std::filesystem::path& path)
{
    picture_ = LoadPicture(path);
    drawn_ = {};
    const bool ok = !picture_.isNull();
    fileName_ = ShownPath(path);
    update();
    return ok;
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture_.isNull()) {
        QRect target = rect();
        if (proportional_) {
            const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
            target = QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        }
        painter.drawPixmap(target.topLeft(), Drawn(target));
    }
    if (focusRingOf_ && focusRingOf_->hasFocus()) {
        // White inside the highlight: seen on the dark window and on a light picture alike.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

const QPixmap& TImage::Drawn(const QRect& target)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (drawn_.size() != pixels || drawn_.devicePixelRatio() != ratio) {
        // Scaled as the widget's own painter scales it, so that it looks exactly as before.
        drawn_ = QPixmap(pixels);
        drawn_.setDevicePixelRatio(ratio);
        drawn_.fill(Qt::transparent);
        QPainter scaling(&drawn_);
        scaling.setRenderHint(QPainter::SmoothPixmapTransform);
        scaling.drawPixmap(QRect(QPoint(0, 0), target.size()), picture_);
    }
    return drawn_;
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        emit clicked(event->button());
    QWidget::mouseReleaseEvent(event);
}
