// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_style.h"

#include "hint_texts.h"

#include <QApplication>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QWidget>

QFont KurenaiFont(int pixels, bool bold)
{
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void FitToText(QWidget* label)
{
    label->setProperty("fitToText", true);
    label->adjustSize();
}

bool FitsToText(const QWidget* label)
{
    return label->property("fitToText").toBool();
}

void SetBackground(QWidget* widget, const QColor& color)
{
    // Called on every tick; an unchanged colour must not repaint the whole panel.
    if (widget->testAttribute(Qt::WA_SetPalette) && widget->palette().color(QPalette::Window) == color)
        return;
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
}

void SetTextColor(QWidget* widget, const QColor& color)
{
    if (widget->testAttribute(Qt::WA_SetPalette) && widget->palette().color(QPalette::WindowText) == color)
        return;
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    widget->setPalette(p);
}

namespace {

// Fusion as it is, but with plain text on dialog buttons: without a desktop theme it
// would put stock icons on them.
class KurenaiStyle final : public QProxyStyle {
public:
    KurenaiStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        // A disabled menu item is never highlighted, so it never looks like a choice.
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The menu's blank rows are separators with a blank text: empty space, no line.
        if (element == CE_MenuItem) {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (item && item->menuItemType == QStyleOptionMenuItem::Separator && item->text == kMenuSpacerText)
                return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

void ApplyDarkStyle(QApplication& app)
{
    app.setStyle(new KurenaiStyle);
    QPalette p;
    const QColor window(43, 43, 43);
    const QColor base(30, 30, 30);
    const QColor text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(60, 60, 60));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(55, 55, 55));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(0, 120, 215));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    // No light relief under disabled text: on the dark ground it read as enabled.
    p.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    app.setPalette(p);
    app.setFont(KurenaiFont(13));
}
