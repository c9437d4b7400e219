// SPDX-License-Identifier: GPL-3.0-or-later
#include "menu_button.h"

#include <QKeyEvent>

TMenuButton::TMenuButton(QWidget* parent)
    : QFrame(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("メニュー"));
}

void TMenuButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        emit pressed();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TMenuButton::focusInEvent(QFocusEvent* event)
{
    // The picture inside draws the focus ring.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->update();
    QFrame::focusInEvent(event);
}

void TMenuButton::focusOutEvent(QFocusEvent* event)
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->update();
    QFrame::focusOutEvent(event);
}
