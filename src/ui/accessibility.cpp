// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include "menu_button.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>

namespace {

// The main window: its title is its name, and it is a window, not a pane inside one.
class AccessibleClockWindow final : public QAccessibleWidget {
public:
    explicit AccessibleClockWindow(QWidget* w)
        : QAccessibleWidget(w, QAccessible::Window)
    {
    }
};

// The menu button: pressed by the reader's default action like a click.
class AccessibleMenuButton final : public QAccessibleWidget {
public:
    explicit AccessibleMenuButton(QWidget* w)
        : QAccessibleWidget(w, QAccessible::ButtonMenu)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = true;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            QMetaObject::invokeMethod(widget(), "pressed", Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(action);
    }
};

// A list: named by its accessible name (its label), valued by its text; its rows (and
// the text field of a list one may type into) are its children, as in Qt's own.
class AccessibleList final : public QAccessibleWidget {
public:
    explicit AccessibleList(QWidget* w)
        : QAccessibleWidget(w, QAccessible::ComboBox)
    {
    }
    QComboBox* list() const { return static_cast<QComboBox*>(object()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return list()->isEditable() && list()->lineEdit() ? list()->lineEdit()->text() : list()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return list()->isEditable() && list()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(list()->view());
        if (index == 1 && list()->isEditable())
            return QAccessible::queryAccessibleInterface(list()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == list()->view())
            return 0;
        if (list()->isEditable() && child->object() == list()->lineEdit())
            return 1;
        return -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = list()->view() && list()->view()->isVisible();
        s.editable = list()->isEditable();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            list()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    if (className == QLatin1String("TFormMain"))
        return new AccessibleClockWindow(w);
    if (className == QLatin1String("TMenuButton"))
        return new AccessibleMenuButton(w);
    if (className == QLatin1String("QComboBox"))
        return new AccessibleList(w);
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(Factory);
}
