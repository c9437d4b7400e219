// SPDX-License-Identifier: GPL-3.0-or-later
// A button that learns a key: pressed, it asks for a key ("キーを押してください") and takes
// the next one, by the name that tells left keys from right ones. Escape gives up.
#pragma once
#include <QPushButton>
#include <functional>
#include <string>

class KeyCaptureButton : public QPushButton {
    Q_OBJECT
public:
    // `caption` precedes the key's name on the button ("左のキー").
    KeyCaptureButton(const QString& caption, QWidget* parent = nullptr);

    void SetKeyName(const std::string& name);
    const std::string& KeyName() const { return name_; }
    bool IsCapturing() const { return capturing_; }

    // Asked before a key is taken; returns why it cannot be, or empty to take it.
    std::function<QString(const std::string& name)> Refusal;

signals:
    // A new key was taken.
    void keyChosen(const QString& name);
    // A key was refused, with the reason.
    void keyRefused(const QString& reason);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void StartCapture();
    void EndCapture();
    void ShowName();

    QString caption_;
    std::string name_;
    bool capturing_ = false;
};
