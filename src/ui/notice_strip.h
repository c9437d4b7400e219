// SPDX-License-Identifier: GPL-3.0-or-later
// Reports that come while the clock may be running (the sound gone, speech that failed, a
// copy that cannot be written) shown inside the main window, along its bottom edge over the
// hint line: no window of their own, so nothing can take the keyboard from the players on
// any desktop (a Wayland compositor activates a new window whatever it is asked), and the
// figures stay in sight. A screen reader is told of each line as it appears.
#pragma once
#include <QFrame>

class QVBoxLayout;

class NoticeStrip final : public QFrame {
    Q_OBJECT
public:
    // The strip of the program's main window: the top-level window that `owner` belongs to
    // (a dialog's owner's, where it has one), made there the first time.
    static NoticeStrip* Of(QWidget* owner);

    // A line goes by itself after a minute, or stays until whoever made it closes it (a
    // report of a lasting state, such as the sound gone).
    enum class Lasting { AMinute, UntilClosed };
    // Shows `text` as a line of its own. The line is returned while it is shown; it deletes
    // itself when closed.
    QWidget* Add(const QString& text, Lasting lasting = Lasting::AMinute);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit NoticeStrip(QWidget* window);
    // Along the window's bottom edge, as high as its lines; hidden when it has none.
    void Place();

    QVBoxLayout* lines_;
};
