// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader meets in both windows, read from the widgets' accessibility
// interfaces: the names, roles and values that a reader speaks.
#include "ui/config_dialog.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QItemSelectionModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>


namespace {

class Accessibility : public WindowFixture {
protected:
    struct Spoken {
        QString name;
        QAccessible::Role role;
        QString value;
    };
    static Spoken read(QObject* o)
    {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
        if (!i)
            return {"(none)", QAccessible::NoRole, {}};
        return {i->text(QAccessible::Name), i->role(), i->text(QAccessible::Value)};
    }

    // Every control a reader can land on below `root`, without a name.
    static QStringList unnamedControls(QAccessibleInterface* root, int depth = 0)
    {
        QStringList unnamed;
        if (!root || depth > 20)
            return unnamed;
        static const QSet<QAccessible::Role> controls{
            QAccessible::PushButton, QAccessible::ButtonMenu, QAccessible::CheckBox, QAccessible::RadioButton,
            QAccessible::ComboBox,   QAccessible::EditableText, QAccessible::PageTab, QAccessible::MenuItem,
            QAccessible::Slider,     QAccessible::SpinBox,    QAccessible::Graphic};
        if (!root->state().invisible && controls.contains(root->role()) && root->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QString("%1 (role %2)").arg(root->object() ? root->object()->metaObject()->className() : "?")
                           .arg(root->role());
        for (int c = 0; c < root->childCount(); ++c)
            unnamed += unnamedControls(root->child(c), depth + 1);
        return unnamed;
    }
};

TEST_F(Accessibility, TheMainWindowAsAReaderMeetsIt)
{
    ClockDriver w = shown();
    const ClockWidgets ui = w.widgets();
    w.pressEnter();
    const struct {
        QObject* object;
        Spoken expected;
    } table[] = {
        {&w.window(), {"名人戦第1局", QAccessible::Window, {}}},
        {ui.PanelMenu, {"メニュー", QAccessible::ButtonMenu, {}}},
        {ui.BtnStopTimer, {"時計ストップ", QAccessible::Button, {}}},
        // Inner panels are panels: a reader takes a frame for a window of its own.
        {ui.PanelTeban, {"手番: 先手", QAccessible::Grouping, {}}},
        {ui.PanelInfo, {"持ち時間: 1時間00分、消費後1手 30秒以内", QAccessible::Grouping, {}}},
        {ui.PanelSente, {"先手 山田、手番、0手、01:00:00、今回消費 00:00:00", QAccessible::Grouping, {}}},
        {ui.PanelGote, {"後手 川口、01:00:00、今回消費 00:00:00", QAccessible::Grouping, {}}},
        {w.menu(), {"メニュー", QAccessible::PopupMenu, {}}},
    };
    for (const auto& row : table) {
        const Spoken got = read(row.object);
        EXPECT_EQ(got.name, row.expected.name) << row.object->metaObject()->className();
        EXPECT_EQ(got.role, row.expected.role) << got.name.toStdString();
    }
    w.pressEnter();
    EXPECT_EQ(read(ui.PanelTeban).name, "手番: 後手") << "follows the turn";
    EXPECT_EQ(read(ui.PanelGote).name, "後手 川口、手番、1手、01:00:00、今回消費 00:00:00")
        << "a clock is read as it is when the reader asks";
    EXPECT_TRUE(unnamedControls(QAccessible::queryAccessibleInterface(&w.window())).isEmpty())
        << unnamedControls(QAccessible::queryAccessibleInterface(&w.window())).join(", ").toStdString();

    // The menu: items named by their captions, the blank rows separators that no one lands on.
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(w.menu());
    QStringList items;
    int separators = 0;
    for (int c = 0; c < menu->childCount(); ++c) {
        QAccessibleInterface* item = menu->child(c);
        if (item->role() == QAccessible::Separator)
            ++separators;
        else
            items << item->text(QAccessible::Name);
    }
    EXPECT_EQ(items.size(), 17);
    EXPECT_EQ(separators, 13);
    // Each with its key, and a check mark item with its state (Orca says "checked").
    EXPECT_TRUE(items.contains("消費時間(G) Ctrl+G")) << items.join(", ").toStdString();
    EXPECT_TRUE(items.contains("時計の読み上げ(Y) F5")) << items.join(", ").toStdString();
    EXPECT_TRUE(items.contains("使い方(H) F1")) << items.join(", ").toStdString();
    EXPECT_FALSE(items.contains(" ")) << "no item without a name";
    QAccessibleInterface* check = QAccessible::queryAccessibleInterface(w.action(Command::TurnByOwnPanel));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->role(), QAccessible::MenuItem);
    EXPECT_TRUE(check->state().checkable);
    EXPECT_FALSE(check->state().checked);
    w.action(Command::TurnByOwnPanel)->setChecked(true);
    EXPECT_TRUE(check->state().checked);
    EXPECT_EQ(check->parent()->object(), w.menu());
}

// Qt sends no change of a list's value to the reader: the value is the list's description
// too, which readers speak when it changes (the change itself is heard in the Orca test: the
// offscreen platform has no accessibility bridge to send it to).
TEST_F(Accessibility, AListsChoiceIsItsDescriptionToo)
{
    ClockDriver w = shown();
    TFormConfig& d = w.settingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(d.ComboBoxMaxTime);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Description), d.ComboBoxMaxTime->currentText());
    d.ComboBoxMaxTime->setCurrentIndex(d.ComboBoxMaxTime->currentIndex() + 1);
    EXPECT_EQ(list->text(QAccessible::Description), d.ComboBoxMaxTime->currentText());
    EXPECT_EQ(list->text(QAccessible::Name), "持ち時間") << "the name stays the label's";
}

// A page of the settings is a panel named by its tab, not a layered pane.
TEST_F(Accessibility, ASettingsPageIsAPanelNamedByItsTab)
{
    ClockDriver w = shown();
    TFormConfig& d = w.settingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    QWidget* stack = d.TabSheetMaxTime->parentWidget();
    ASSERT_NE(stack, nullptr);
    for (int page : {0, 1}) {
        d.PageControl1->setCurrentIndex(page);
        const Spoken got = read(stack);
        EXPECT_EQ(got.role, QAccessible::Grouping);
        EXPECT_EQ(got.name, d.PageControl1->tabText(page));
    }
}

TEST_F(Accessibility, ListsAreNamedByTheirLabelWithTheChoiceAsTheirValue)
{
    ClockDriver w = shown();
    TFormConfig& d = w.settingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    d.CheckBoxNoNokoriSecond->setChecked(true);
    const struct {
        QComboBox* list;
        const char* name;
        const char* value;
    } table[] = {
        {d.ComboBoxMaxTime, "持ち時間", "1時間"},
        {d.ComboBoxLimitTime, "持ち時間消費後1手の制限時間", "30秒"},
        {d.ComboBoxSpeakNokoriSeconds_MaxMin[kSente], "先手 分以下になったら", "30"},
        {d.ComboBoxSpeakNokoriSeconds_FirstSec[kGote], "後手 秒から", "30"},
        {d.ComboBoxVoice, "音声の種類", "女声1"},
    };
    for (const auto& row : table) {
        const Spoken got = read(row.list);
        EXPECT_EQ(got.name, row.name);
        EXPECT_EQ(got.role, QAccessible::ComboBox) << row.name;
        EXPECT_EQ(got.value, row.value) << row.name;
        // Its rows are its first child; a blank row is read as 空白.
        QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(row.list)->child(0);
        ASSERT_NE(rows, nullptr) << row.name;
        EXPECT_EQ(rows->object(), row.list->view());
        EXPECT_TRUE(row.list->view()->selectionModel()->isRowSelected(row.list->currentIndex(), QModelIndex()))
            << row.name << ": the choice is the selected row, also with the rows out of view";
    }
    QComboBox* minutes = d.ComboBoxSpeakNokoriSeconds_MaxMin[kSente];
    EXPECT_EQ(minutes->itemData(1, Qt::AccessibleTextRole).toString(), "空白");
    EXPECT_TRUE(unnamedControls(QAccessible::queryAccessibleInterface(&d)).isEmpty())
        << unnamedControls(QAccessible::queryAccessibleInterface(&d)).join(", ").toStdString();
    d.hide();
}

} // namespace
