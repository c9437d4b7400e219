// SPDX-License-Identifier: GPL-3.0-or-later
#include "notice_strip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A line goes by itself after a while: the strip covers the hint line.
constexpr int kLineMs = 60'000;

const QString kLineName = QStringLiteral("NoticeLine");

// A line is an alert to a screen reader, as a message box is: Orca reads an alert as it is
// shown, without moving its focus from where the player left it.
class LineInterface final : public QAccessibleWidget {
public:
    explicit LineInterface(QWidget* line) : QAccessibleWidget(line, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* LineFactory(const QString& key, QObject* object)
{
    if (key == QLatin1String("QLabel") && object && object->objectName() == kLineName)
        return new LineInterface(static_cast<QWidget*>(object));
    return nullptr;
}

QWidget* RootWindow(QWidget* owner)
{
    QWidget* window = owner ? owner->window() : nullptr;
    while (window && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

} // namespace

NoticeStrip* NoticeStrip::Of(QWidget* owner)
{
    QWidget* window = RootWindow(owner);
    if (!window)
        return nullptr;
    if (auto* strip = window->findChild<NoticeStrip*>(QString(), Qt::FindDirectChildrenOnly))
        return strip;
    return new NoticeStrip(window);
}

NoticeStrip::NoticeStrip(QWidget* window)
    : QFrame(window), lines_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("NoticeStrip"));
    setAccessibleName(QStringLiteral("お知らせ"));
    // Never the keyboard's: the players' Enter and their own keys stay with the clock.
    setFocusPolicy(Qt::NoFocus);
    // A click on it is a click on the clock beneath, as anywhere else in the window.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("NoticeStrip { background: rgb(40, 40, 48); border: 2px solid rgb(255, 200, 64); }"
                                 "QLabel { color: white; }"));
    lines_->setContentsMargins(8, 4, 8, 4);
    lines_->setSpacing(2);
    window->installEventFilter(this);
    hide();
}

QWidget* NoticeStrip::Add(const QString& text, Lasting lasting)
{
    static const bool factory = (QAccessible::installFactory(LineFactory), true);
    (void)factory;
    // Named before it has a text: the reader's view of a widget is made at its first event.
    auto* line = new QLabel(this);
    line->setObjectName(kLineName);
    line->setText(text);
    line->setWordWrap(true);
    line->setFocusPolicy(Qt::NoFocus);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setAttribute(Qt::WA_DeleteOnClose);
    QFont font = line->font();
    // Small enough that a report of two lines leaves the figures and the move count in sight.
    font.setPixelSize(std::max(12, parentWidget()->width() / 58));
    line->setFont(font);
    lines_->addWidget(line);
    connect(line, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { Place(); }); });
    if (lasting == Lasting::AMinute)
        QTimer::singleShot(kLineMs, line, [line] { line->close(); });
    Place();
    line->show();
    // Said as it appears, like an alert, without moving the reader's focus.
    QAccessibleEvent alert(line, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    return line;
}

bool NoticeStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        Place();
    return QFrame::eventFilter(watched, event);
}

void NoticeStrip::Place()
{
    QWidget* window = parentWidget();
    // A line that is being deleted is still counted until it is gone; its removal places the
    // strip again.
    if (lines_->count() == 0) {
        hide();
        return;
    }
    const int width = window->width();
    const int height = std::min(heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height(),
                                window->height() / 2);
    setGeometry(0, window->height() - height, width, height);
    raise();
    show();
}
