// SPDX-License-Identifier: GPL-3.0-or-later
// A picture stretched over the whole widget; a click on it is reported.
#pragma once
#include <QPixmap>
#include <QWidget>
#include <filesystem>

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // False when the file cannot be read; the widget then shows nothing. The file is
    // opened by its bytes, whatever its folder is named.
    bool LoadFromFile(const std::filesystem::path& path);
    const QPixmap& Picture() const { return picture_; }
    // The file last loaded, as a message shows it.
    QString FileName() const { return fileName_; }
    // Fits the picture inside the widget with its own proportions instead of stretching it.
    void SetProportional(bool on) { proportional_ = on; drawn_ = {}; update(); }
    // Draws a focus ring over the picture while `owner` (the control the picture shows)
    // has the keyboard focus.
    void SetFocusRingOf(QWidget* owner) { focusRingOf_ = owner; }

signals:
    void clicked(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The picture as it is drawn, at the widget's size: scaling it on every repaint of a
    // label in front of it (the figures, once a second) was most of a running clock's work.
    const QPixmap& Drawn(const QRect& target);

    QPixmap picture_;
    QPixmap drawn_;
    QString fileName_;
    bool proportional_ = false;
    QWidget* focusRingOf_ = nullptr;
};
