// SPDX-License-Identifier: GPL-3.0-or-later
#include "config_tabs.h"

#include "window_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

const QColor kActiveTab(183, 6, 6);
const QColor kOtherTab(128, 128, 128);

} // namespace

TConfigTabBar::TConfigTabBar(QWidget* parent)
    : QTabBar(parent)
{
    setFont(KurenaiFont(19, true));
    setExpanding(false);
    setDrawBase(false);
}

QSize TConfigTabBar::tabSizeHint(int index) const
{
    // A short caption gets a narrow tab, so a third page fits beside the two wide ones.
    const int caption = QFontMetrics(font()).horizontalAdvance(tabText(index));
    return {caption + 40 <= kShortTabWidth ? kShortTabWidth : kTabWidth, kTabHeight};
}

QSize TConfigTabBar::minimumTabSizeHint(int index) const
{
    return tabSizeHint(index);
}

void TConfigTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(Qt::white);
    const QFontMetrics metrics(font());
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        painter.fillRect(r, i == currentIndex() ? kActiveTab : kOtherTab);
        const QString caption = tabText(i);
        const QSize text(metrics.horizontalAdvance(caption), metrics.height());
        const QPoint at = TConfigTabs::CaptionPosition(r, text);
        painter.drawText(QRect(at, text), Qt::AlignLeft | Qt::AlignTop, caption);
    }
    // Keyboard users see which tab has the focus.
    if (hasFocus() && currentIndex() >= 0) {
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawRect(tabRect(currentIndex()).adjusted(3, 3, -4, -4));
    }
}

TConfigTabs::TConfigTabs(QWidget* parent)
    : QTabWidget(parent)
{
    setTabBar(new TConfigTabBar(this));
}

QPoint TConfigTabs::CaptionPosition(const QRect& tab, QSize text)
{
    return {tab.left() + (tab.width() - text.width()) / 2,
            (TConfigTabBar::kTabHeight - text.height()) / 2};
}
