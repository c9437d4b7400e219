// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include "menu_button.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>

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
// Qt 6.4 tells AT-SPI of a list's new choice only by a change of the list's name, which
// Orca ignores for a combo box (and its changes of name and description carry no text).
// So a new choice chosen with the keys while the list is closed moves the reader's focus to
// the chosen row, which Orca then reads ("2時間"); the keyboard's focus stays on the list.
// The choice is also the list's description, which Orca reads with the list's name.
class AccessibleList final : public QAccessibleWidget {
public:
    explicit AccessibleList(QWidget* w)
        : QAccessibleWidget(w, QAccessible::ComboBox)
    {
        auto* box = static_cast<QComboBox*>(w);
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [box](int row) {
            if (box->isEditable() || !box->hasFocus() || box->view()->isVisible() || row < 0)
                return;
            QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(box->view());
            QAccessibleInterface* chosen = rows ? rows->child(row) : nullptr;
            if (!chosen)
                return;
            QAccessibleEvent focus(chosen, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        });
    }
    QComboBox* list() const { return static_cast<QComboBox*>(object()); }

    QString text(QAccessible::Text t) const override
    {
        // The choice is the description too: Orca reads that with the list when it gets
        // the focus, where it reads no value.
        if (t == QAccessible::Value || t == QAccessible::Description)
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

QHash<const QObject*, std::function<QString()>>& Readings()
{
    static QHash<const QObject*, std::function<QString()>> readings;
    return readings;
}

// An inner panel is a panel (Qt calls a plain frame a frame, which readers take for a
// window); one with a reading is named by it, asked afresh each time.
class AccessiblePanel final : public QAccessibleWidget {
public:
    explicit AccessiblePanel(QWidget* w)
        : QAccessibleWidget(w, QAccessible::Grouping)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const auto it = Readings().constFind(object());
            if (it != Readings().constEnd())
                return (*it)();
        }
        return QAccessibleWidget::text(t);
    }
};

// A tab's page (Qt's layered pane) is a panel named by its tab.
class AccessibleTabPage final : public QAccessibleWidget {
public:
    explicit AccessibleTabPage(QWidget* w)
        : QAccessibleWidget(w, QAccessible::Grouping)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        auto* tabs = qobject_cast<QTabWidget*>(widget()->parentWidget());
        if (t == QAccessible::Name && tabs && tabs->currentIndex() >= 0)
            return tabs->tabText(tabs->currentIndex()).remove(u'&');
        return QAccessibleWidget::text(t);
    }
};

// An item of a popup menu: its caption and key ("設定(C) Ctrl+,"), and a check mark item as
// a check box with its state, which Qt's own item does not tell the reader.
class AccessibleMenuItem final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleMenuItem(QMenu* menu, QAction* action)
        : menu_(menu), action_(action)
    {
    }
    bool isValid() const override { return menu_ && action_; }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!action_)
            return {};
        const QString key = action_->shortcut().toString(QKeySequence::NativeText);
        switch (t) {
        case QAccessible::Name: {
            QString name = action_->text();
            name.remove(u'&');
            return key.isEmpty() ? name : name + u' ' + key;
        }
        case QAccessible::Accelerator:
            return key;
        case QAccessible::Description:
            return action_->statusTip();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!menu_ || !action_)
            return {};
        const QRect r = menu_->actionGeometry(action_);
        return QRect(menu_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        if (action_ && action_->isSeparator())
            return QAccessible::Separator;
        return QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!menu_ || !action_)
            return s;
        s.invisible = !action_->isVisible() || !menu_->isVisible();
        s.disabled = !action_->isEnabled();
        s.focusable = !action_->isSeparator() && action_->isEnabled();
        s.focused = menu_->activeAction() == action_;
        s.selectable = s.focusable;
        s.selected = s.focused;
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        if (!action_ || action_->isSeparator() || !action_->isEnabled())
            return {};
        return action_->isCheckable() ? QStringList{toggleAction(), pressAction()} : QStringList{pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (!actionNames().contains(name))
            return;
        if (menu_)
            menu_->hide();
        QMetaObject::invokeMethod(action_.data(), &QAction::trigger, Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (!action_ || name != pressAction() || action_->shortcut().isEmpty())
            return {};
        return {action_->shortcut().toString(QKeySequence::NativeText)};
    }

private:
    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

QMenu* MenuOf(QAction* action)
{
    for (QObject* o : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o))
            return menu;
    return nullptr;
}

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (auto* action = qobject_cast<QAction*>(object)) {
        QMenu* menu = MenuOf(action);
        return menu && !action->menu() ? new AccessibleMenuItem(menu, action) : nullptr;
    }
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    if (className == QLatin1String("QFrame"))
        return new AccessiblePanel(w);
    if (className == QLatin1String("QStackedWidget") && qobject_cast<QTabWidget*>(w->parentWidget()))
        return new AccessibleTabPage(w);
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

void SetNameOnDemand(QWidget* w, std::function<QString()> reading)
{
    Readings().insert(w, std::move(reading));
    QObject::connect(w, &QObject::destroyed, [w] { Readings().remove(w); });
}
