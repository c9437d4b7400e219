// SPDX-License-Identifier: GPL-3.0-or-later
// The menu button in the window's top right corner: a frame holding the picture of three
// bars. A click opens the menu, and so does Space while the button has the keyboard
// focus, which it takes with Tab; screen readers meet it as a button that opens a menu.
#pragma once
#include <QFrame>

class TMenuButton final : public QFrame {
    Q_OBJECT
public:
    explicit TMenuButton(QWidget* parent = nullptr);

signals:
    // Space (the click goes through the picture inside).
    void pressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
