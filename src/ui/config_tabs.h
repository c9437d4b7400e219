// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's page control: tabs of 320 x 40 drawn by the dialog, red for the
// page shown and grey for the other, with the caption in white bold.
#pragma once
#include <QTabBar>
#include <QTabWidget>

class TConfigTabBar final : public QTabBar {
    Q_OBJECT
public:
    explicit TConfigTabBar(QWidget* parent = nullptr);

    static constexpr int kTabWidth = 320;
    static constexpr int kShortTabWidth = 140;
    static constexpr int kTabHeight = 40;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};

class TConfigTabs final : public QTabWidget {
    Q_OBJECT
public:
    explicit TConfigTabs(QWidget* parent = nullptr);
    // PageControl1DrawTab: where a tab's caption goes, from the left of its rectangle and
    // the top of the strip.
    static QPoint CaptionPosition(const QRect& tab, QSize text);
};
