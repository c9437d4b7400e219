// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_capture_button.h"

#include "../clock/player_keys.h"

#include <QKeyEvent>

KeyCaptureButton::KeyCaptureButton(const QString& caption, QWidget* parent)
    : QPushButton(parent), caption_(caption)
{
    setAccessibleName(caption_);
    // Enter in the dialog presses OK, never this button by default.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &KeyCaptureButton::StartCapture);
    ShowName();
}

void KeyCaptureButton::SetKeyName(const std::string& name)
{
    name_ = name;
    ShowName();
}

void KeyCaptureButton::ShowName()
{
    const QString text = capturing_ ? QStringLiteral("キーを押してください")
                                    : caption_ + QStringLiteral(": ") + QString::fromStdString(name_);
    setText(text);
    setAccessibleDescription(capturing_ ? text : QString::fromStdString(name_));
}

void KeyCaptureButton::StartCapture()
{
    capturing_ = true;
    ShowName();
    setFocus(Qt::OtherFocusReason);
}

void KeyCaptureButton::EndCapture()
{
    capturing_ = false;
    ShowName();
}

bool KeyCaptureButton::event(QEvent* e)
{
    // While capturing, every key is this button's: no shortcut of the dialog or the
    // clock takes it first.
    if (capturing_ && e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    return QPushButton::event(e);
}

void KeyCaptureButton::keyPressEvent(QKeyEvent* e)
{
    if (!capturing_) {
        QPushButton::keyPressEvent(e);
        return;
    }
    e->accept();
    if (e->isAutoRepeat())
        return;
    if (e->key() == Qt::Key_Escape) {
        EndCapture();
        return;
    }
    const std::string name = ::KeyName(e->nativeVirtualKey());
    if (name.empty()) {
        EndCapture();
        emit keyRefused(QStringLiteral("このキーは名前が分からないので使えません。別のキーを選んでください。"));
        return;
    }
    const QString refusal = Refusal ? Refusal(name) : QString();
    EndCapture();
    if (!refusal.isEmpty()) {
        emit keyRefused(refusal);
        return;
    }
    SetKeyName(name);
    emit keyChosen(QString::fromStdString(name));
}

void KeyCaptureButton::focusOutEvent(QFocusEvent* e)
{
    if (capturing_)
        EndCapture();
    QPushButton::focusOutEvent(e);
}
