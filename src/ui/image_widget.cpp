#include "image_widget.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
}

bool TImage::LoadFromFile(const QString& path)
{
    QPixmap loaded;
    const bool ok = loaded.load(path);
    picture_ = ok ? loaded : QPixmap();
    fileName_ = path;
    update();
    return ok;
}

void TImage::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!proportional_) {
        painter.drawPixmap(rect(), picture_);
        return;
    }
    const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawPixmap(target, picture_);
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        emit clicked(event->button());
    QWidget::mouseReleaseEvent(event);
}
