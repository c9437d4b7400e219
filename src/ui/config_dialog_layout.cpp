// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's controls: both pages with their groups, captions, items, defaults
// and places, in the dialog's red and white.
#include "config_dialog.h"

#include <QAction>
#include <utility>

#include "config_tabs.h"
#include "settings_actions.h"
#include "window_style.h"

#include <QAction>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>

#include "focus_ring.h"
#include "key_capture_button.h"
#include "live_view_group.h"
#include "tournament_group.h"
#include "one_line_validator.h"

#include <utility>

namespace {

const QColor kGroupColor(183, 6, 6);
// Children of a group keep the dialog's ordinary font: what a font does not set itself
// (the underline) would come from the group's title.
QFont ControlFont(int pixels, bool bold = false)
{
    QFont f = KurenaiFont(pixels, bold);
    f.setUnderline(false);
    return f;
}

template <typename W>
W* Plain(W* widget, int pixels = 16, bool bold = false)
{
    widget->setFont(ControlFont(pixels, bold));
    return widget;
}

template <typename W>
W* Place(W* widget, int left, int top, int width, int height)
{
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int pixels = 16, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setFont(ControlFont(pixels, bold));
    label->move(left, top);
    label->adjustSize();
    SetTextColor(label, Qt::white);
    return label;
}

QGroupBox* MakeGroup(QWidget* parent, const QString& title, QRect place, bool underline)
{
    auto* group = Place(new QGroupBox(title, parent), place.x(), place.y(), place.width(), place.height());
    QFont f = KurenaiFont(19, true);
    f.setUnderline(underline);
    group->setFont(f);
    group->setAutoFillBackground(true);
    SetBackground(group, kGroupColor);
    SetTextColor(group, Qt::white);
    group->setAccessibleName(title);
    return group;
}

QLineEdit* MakeNumericEdit(QWidget* parent, QRect place, const QString& name)
{
    auto* edit = Plain(Place(new QLineEdit(parent), place.x(), place.y(), place.width(), place.height()));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setAccessibleName(name);
    return edit;
}

QCheckBox* MakeCheckBox(QWidget* parent, const QString& caption, int left, int top, const QString& name = {},
                        int pixels = 16, bool bold = false)
{
    auto* box = Plain(new QCheckBox(caption, parent), pixels, bold);
    box->move(left, top);
    box->adjustSize();
    SetTextColor(box, Qt::white);
    QString accessible = name.isEmpty() ? caption : name;
    box->setAccessibleName(accessible.remove(u'\n'));
    return box;
}

QComboBox* MakeList(QWidget* parent, const QStringList& items, QRect place, const QString& name, bool editable = false)
{
    auto* list = Plain(Place(new QComboBox(parent), place.x(), place.y(), place.width(), place.height()));
    list->setEditable(editable);
    if (editable)
        list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(items);
    // The blank rows stand for "none" (they store 0): a reader says so instead of nothing.
    for (int row = 0; row < list->count(); ++row)
        if (list->itemText(row).isEmpty())
            list->setItemData(row, QStringLiteral("空白"), Qt::AccessibleTextRole);
    list->setMaxVisibleItems(static_cast<int>(items.size()));
    // A reader finds the choice as the selected row of the list's rows, also while they
    // are not on view.
    const auto selectChoice = [list](int row) {
        if (QItemSelectionModel* selection = list->view()->selectionModel())
            selection->select(list->model()->index(row, list->modelColumn()), QItemSelectionModel::ClearAndSelect);
    };
    QObject::connect(list, &QComboBox::currentIndexChanged, list, selectChoice);
    selectChoice(list->currentIndex());
    list->setAccessibleName(name);
    return list;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, QRect place)
{
    auto* button = Plain(Place(new QPushButton(caption, parent), place.x(), place.y(), place.width(), place.height()));
    // Enter presses the button that has the focus, and OK from anywhere else.
    button->setAutoDefault(true);
    button->setAccessibleName(caption);
    return button;
}

} // namespace

TFormConfig::TFormConfig(SettingsActions& actions, std::filesystem::path folda, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , actions_(actions)
    , folda_(std::move(folda))
{
    setWindowTitle(QStringLiteral("くれないの設定"));
    // The design's size where the screen has room; on a smaller screen the dialog fits
    // its work area and the pages scroll (CentreOnScreen), while OK and キャンセル stay
    // in sight below them.
    setFixedSize(kDesignSize);
    setAutoFillBackground(true);
    SetBackground(this, Qt::black);
    setModal(true);
    ThrowFu = [] { return ThrowPawns(FreshTossSeed()); };

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own for Tab: the controls inside are, and the box scrolls to them.
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    content->resize(kDesignSize.width(), kDesignSize.height() - kButtonRowHeight);
    content->setAutoFillBackground(true);
    SetBackground(content, Qt::black);
    ScrollBox1->setWidget(content);

    PageControl1 = Place(new TConfigTabs(content), 0, 8, 809, 575);
    PageControl1->setStyleSheet(QStringLiteral("QTabWidget::pane{border:0px}"));
    TabSheetMaxTime = new QWidget;
    TabSheetTaikyoku = new QWidget;
    TabSheetTournament = new QWidget;
    for (QWidget* page : {TabSheetMaxTime, TabSheetTaikyoku, TabSheetTournament}) {
        page->setAutoFillBackground(true);
        SetBackground(page, Qt::black);
    }
    PageControl1->addTab(TabSheetMaxTime, QStringLiteral("持ち時間/秒読み時間"));
    PageControl1->addTab(TabSheetTaikyoku, QStringLiteral("対局名/対局者/対局開始時刻など"));
    PageControl1->addTab(TabSheetTournament, QStringLiteral("大会"));
    GroupBoxTournament = Place(new TTournamentGroup(actions_, TabSheetTournament), 3, 8, 787, 300);

    CreateMaxTimePage();
    CreateTaikyokuPage();

    // The row of OK and キャンセル, where OK sits at the design's place when the dialog
    // has the design's size.
    buttonRow_ = new QWidget(this);
    buttonRow_->setAutoFillBackground(true);
    SetBackground(buttonRow_, Qt::black);
    BtnCancel = new QPushButton(QStringLiteral("キャンセル"), buttonRow_);
    BtnCancel->setFont(KurenaiFont(19));
    BtnCancel->setAccessibleName(QStringLiteral("キャンセル"));
    connect(BtnCancel, &QPushButton::clicked, this, &TFormConfig::close);
    BtnOK = new QPushButton(QStringLiteral("OK"), buttonRow_);
    // Enter presses OK from every control that does not take Enter itself.
    BtnOK->setDefault(true);
    BtnOK->setFont(KurenaiFont(27));
    BtnOK->setAccessibleName(QStringLiteral("OK"));
    BtnOK->setStyleSheet(QStringLiteral("QPushButton{background:rgb(255,0,0);color:white;border:1px solid "
                                          "rgb(255,96,96)}QPushButton:pressed{background:rgb(200,0,0)}"
                                          "QPushButton:focus{border:3px solid white}"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    // Tab goes through the page shown, then OK, then キャンセル.
    QWidget* last = PageControl1;
    for (QWidget* w = PageControl1->nextInFocusChain(); w != PageControl1 && PageControl1->isAncestorOf(w);
         w = w->nextInFocusChain())
        last = w;
    setTabOrder(last, BtnOK);
    setTabOrder(BtnOK, BtnCancel);
    PlaceButtonRow();
    ShowFocusRingIn(this);
    // Ctrl+Tab and Ctrl+Shift+Tab (and Ctrl+PgDn, Ctrl+PgUp) turn the page from any control
    // of the dialog; the focus goes to the tabs, so a screen reader says which page it is.
    const auto turnPage = [this](int step) {
        const int n = PageControl1->count();
        PageControl1->setCurrentIndex((PageControl1->currentIndex() + step + n) % n);
        PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
    };
    for (const auto& [keys, step] : {std::pair{QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Tab),
                                                                    QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
                                               1},
                                     std::pair{QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                                                    QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
                                               -1}}) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [turnPage, step = step] { turnPage(step); });
    }

    FormCreate();
}

int TFormConfig::ScrollBarExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void TFormConfig::PlaceButtonRow()
{
    const int rowTop = height() - kButtonRowHeight;
    ScrollBox1->setGeometry(0, 0, width(), rowTop);
    buttonRow_->setGeometry(0, rowTop, width(), kButtonRowHeight);
    // OK 50 pixels from the right edge, as designed; キャンセル to its left.
    BtnOK->setGeometry(width() - 147, 0, 97, 41);
    BtnCancel->setGeometry(BtnOK->x() - 12 - 130, 0, 130, 41);
}

void TFormConfig::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceButtonRow();
}

void TFormConfig::CreateMaxTimePage()
{
    QWidget* page = TabSheetMaxTime;

    GroupBoxMaxTime = MakeGroup(page, QStringLiteral("持ち時間"), {0, 3, 334, 148}, true);
    ComboBoxMaxTime = MakeList(GroupBoxMaxTime,
                               {QStringLiteral("なし"), QStringLiteral("10分"), QStringLiteral("20分"),
                                QStringLiteral("30分"), QStringLiteral("40分"), QStringLiteral("50分"),
                                QStringLiteral("1時間"), QStringLiteral("2時間"), QStringLiteral("3時間"),
                                QStringLiteral("4時間"), QStringLiteral("5時間"), QStringLiteral("6時間"),
                                QStringLiteral("7時間"), QStringLiteral("その他")},
                               {12, 36, 110, 30}, QStringLiteral("持ち時間"));
    ComboBoxMaxTime->setCurrentIndex(6);
    LEMaxTimeHour = MakeNumericEdit(GroupBoxMaxTime, {134, 36, 56, 30}, QStringLiteral("時間"));
    auto* hourLabel = MakeLabel(GroupBoxMaxTime, QStringLiteral("時間"), 194, 41);
    LEMaxTimeMinute = MakeNumericEdit(GroupBoxMaxTime, {240, 36, 44, 30}, QStringLiteral("分"));
    auto* minuteLabel = MakeLabel(GroupBoxMaxTime, QStringLiteral("分"), 288, 41);
    LEMaxTimeHour->hide();
    LEMaxTimeMinute->hide();
    // The unit labels come and go with their edits.
    unitLabels_ = {{LEMaxTimeHour, hourLabel}, {LEMaxTimeMinute, minuteLabel}};
    CheckBoxNoNokoriSecond = MakeCheckBox(GroupBoxMaxTime,
                                          QStringLiteral("消費時間は分単位で計測\n(1分未満は切り捨て・\nストップウォッチ方式)"),
                                          12, 74, {}, 15, true);

    GroupBoxLimitTime = MakeGroup(page, QStringLiteral("持ち時間消費後1手の制限時間(10秒単位)"), {360, 3, 425, 79}, true);
    ComboBoxLimitTime = MakeList(GroupBoxLimitTime,
                                 {QStringLiteral("30秒"), QStringLiteral("40秒"), QStringLiteral("50秒"),
                                  QStringLiteral("60秒"), QStringLiteral("その他")},
                                 {12, 36, 100, 30}, QStringLiteral("持ち時間消費後1手の制限時間"));
    LELimitTime = MakeNumericEdit(GroupBoxLimitTime, {124, 36, 64, 30}, QStringLiteral("秒"));
    LELimitTime->setToolTip(QStringLiteral("10秒以上を設定してください。"));
    auto* secondLabel = MakeLabel(GroupBoxLimitTime, QStringLiteral("秒"), 192, 41);
    unitLabels_.push_back({LELimitTime, secondLabel});
    LELimitTime->hide();

    GroupBoxSpeakNokoriSeconds =
        MakeGroup(page, QStringLiteral("残り時間が少なくなったときの秒読み"), {304, 176, 489, 137}, true);
    LblSpeakNokoriSeconds = MakeLabel(GroupBoxSpeakNokoriSeconds,
                                      QStringLiteral("(各ドロップダウンリストで、選択または数値入力で設定できます。)"),
                                      12, 32, 13);
    LblSpeakNokoriSeconds->hide();
    const QStringList minutes{QStringLiteral("30"), {}, QStringLiteral("20"), {}, QStringLiteral("10"), {},
                              QStringLiteral("5"),  {}, QStringLiteral("4"),  {}, QStringLiteral("3"),  {},
                              QStringLiteral("2"),  {}, QStringLiteral("1")};
    const QStringList seconds{QStringLiteral("10"), {}, QStringLiteral("20"), {}, QStringLiteral("30"),
                              {}, QStringLiteral("40"), {}, QStringLiteral("50")};
    for (int side : {kSente, kGote}) {
        const int top = 58 + side * 38;
        const QString who = side == kSente ? QStringLiteral("先手") : QStringLiteral("後手");
        MakeLabel(GroupBoxSpeakNokoriSeconds, who + u':', 12, top + 5);
        CheckBoxSpeakNokoriSeconds[side] =
            MakeCheckBox(GroupBoxSpeakNokoriSeconds, QStringLiteral("行う"), 62, top + 4, who + QStringLiteral(" 行う"));
        auto* panel = Place(new QWidget(GroupBoxSpeakNokoriSeconds), 130, top, 350, 34);
        PanelSpeakNokoriSeconds[side] = panel;
        ComboBoxSpeakNokoriSeconds_MaxMin[side] =
            MakeList(panel, minutes, {0, 2, 64, 30}, who + QStringLiteral(" 分以下になったら"), true);
        ComboBoxSpeakNokoriSeconds_MaxMin[side]->setCurrentIndex(0);
        MakeLabel(panel, QStringLiteral("分以下になったら"), 70, 7);
        ComboBoxSpeakNokoriSeconds_FirstSec[side] =
            MakeList(panel, seconds, {210, 2, 64, 30}, who + QStringLiteral(" 秒から"));
        ComboBoxSpeakNokoriSeconds_FirstSec[side]->setCurrentIndex(4);
        ComboBoxSpeakNokoriSeconds_FirstSec[side]->setToolTip(
            QStringLiteral("ドロップダウンリストでの選択のみ可能です。"));
        MakeLabel(panel, QStringLiteral("秒から"), 280, 7);
        panel->hide();
    }
    GroupBoxSpeakNokoriSeconds->hide();

    GroupBoxNoSpeakNokoriTime = MakeGroup(page, QStringLiteral("残り時間の音声通知をしない"), {0, 176, 289, 65}, true);
    CheckBoxNoSpeakNokoriTime[kSente] = MakeCheckBox(GroupBoxNoSpeakNokoriTime, QStringLiteral("先手"), 24, 32,
                                                     QStringLiteral("残り時間の音声通知をしない 先手"));
    CheckBoxNoSpeakNokoriTime[kGote] = MakeCheckBox(GroupBoxNoSpeakNokoriTime, QStringLiteral("後手"), 150, 32,
                                                    QStringLiteral("残り時間の音声通知をしない 後手"));

    CreateTimeModeGroups(page);
}

void TFormConfig::CreateTimeModeGroups(QWidget* page)
{
    GroupBoxTimeMode = MakeGroup(page, QStringLiteral("対局方式"), {0, 326, 785, 82}, true);
    ComboBoxTimeMode = MakeList(GroupBoxTimeMode,
                                {QStringLiteral("秒読み"), QStringLiteral("切れ負け"), QStringLiteral("考慮時間"),
                                 QStringLiteral("フィッシャー")},
                                {12, 36, 150, 30}, QStringLiteral("対局方式"));

    PanelKouryo = Place(new QWidget(GroupBoxTimeMode), 180, 34, 590, 36);
    MakeLabel(PanelKouryo, QStringLiteral("考慮時間:"), 0, 7);
    LEKouryoCount = MakeNumericEdit(PanelKouryo, {84, 2, 48, 30}, QStringLiteral("考慮時間の回数"));
    LEKouryoCount->setMaxLength(2);
    MakeLabel(PanelKouryo, QStringLiteral("回、1回"), 136, 7);
    LEKouryoTime = MakeNumericEdit(PanelKouryo, {204, 2, 56, 30}, QStringLiteral("考慮時間1回の秒数"));
    LEKouryoTime->setMaxLength(3);
    LEKouryoTime->setToolTip(QStringLiteral("30秒から600秒まで"));
    MakeLabel(PanelKouryo, QStringLiteral("秒 (持ち時間と制限時間の後に使う)"), 264, 7);

    PanelIncrement = Place(new QWidget(GroupBoxTimeMode), 180, 34, 590, 36);
    MakeLabel(PanelIncrement, QStringLiteral("1手指すごとに"), 0, 7);
    LEIncrementTime = MakeNumericEdit(PanelIncrement, {112, 2, 56, 30}, QStringLiteral("1手ごとの加算秒数"));
    LEIncrementTime->setMaxLength(3);
    LEIncrementTime->setToolTip(QStringLiteral("1秒から600秒まで"));
    MakeLabel(PanelIncrement, QStringLiteral("秒を持ち時間に加算"), 172, 7);

    GroupBoxMaxTimeGote = MakeGroup(page, QStringLiteral("時間差"), {0, 420, 785, 76}, true);
    CheckBoxMaxTimeGote = MakeCheckBox(GroupBoxMaxTimeGote, QStringLiteral("後手の持ち時間を別にする"), 12, 36);
    LEMaxTimeGoteHour = MakeNumericEdit(GroupBoxMaxTimeGote, {300, 32, 56, 30}, QStringLiteral("後手の持ち時間 時間"));
    auto* hourLabel = MakeLabel(GroupBoxMaxTimeGote, QStringLiteral("時間"), 360, 37);
    LEMaxTimeGoteMinute = MakeNumericEdit(GroupBoxMaxTimeGote, {406, 32, 44, 30}, QStringLiteral("後手の持ち時間 分"));
    auto* minuteLabel = MakeLabel(GroupBoxMaxTimeGote, QStringLiteral("分"), 454, 37);
    unitLabels_.push_back({LEMaxTimeGoteHour, hourLabel});
    unitLabels_.push_back({LEMaxTimeGoteMinute, minuteLabel});
}

void TFormConfig::CreateTaikyokuPage()
{
    QWidget* page = TabSheetTaikyoku;

    MakeLabel(page, QStringLiteral("対局名: "), 6, 11, 21, true);
    LETaikyokuName = Place(new QLineEdit(QStringLiteral("名人戦第1局"), page), 100, 6, 688, 36);
    LETaikyokuName->setFont(KurenaiFont(21));
    LETaikyokuName->setStyleSheet(QStringLiteral("QLineEdit{background:rgb(183,6,6);color:white;border:1px solid "
                                                 "rgb(120,0,0)}"));
    LETaikyokuName->setAccessibleName(QStringLiteral("対局名"));
    LETaikyokuName->setValidator(new OneLineValidator(LETaikyokuName));

    GroupBoxTaikyokusha = MakeGroup(page, QStringLiteral("対局者"), {3, 52, 362, 337}, false);
    CheckBoxIsToroku = MakeCheckBox(GroupBoxTaikyokusha, QStringLiteral("登録する"), 12, 32);
    CheckBoxIsToroku->setChecked(true);
    PanelTaikyokusha = Place(new QWidget(GroupBoxTaikyokusha), 4, 62, 354, 270);
    const QString captions[] = {QStringLiteral("先手名前:"), QStringLiteral("読み仮名(全角):"),
                                QStringLiteral("後手名前:"), QStringLiteral("読み仮名(全角):")};
    const QString names[] = {QStringLiteral("先手名前"), QStringLiteral("先手 読み仮名(全角)"),
                             QStringLiteral("後手名前"), QStringLiteral("後手 読み仮名(全角)")};
    const QString texts[] = {QStringLiteral("山田"), QStringLiteral("やまだ"), QStringLiteral("川口"),
                             QStringLiteral("かわぐち")};
    std::array<QLineEdit*, 4> edits{};
    for (int row = 0; row < 4; ++row) {
        const int top = 4 + row * 40;
        auto* label = MakeLabel(PanelTaikyokusha, captions[row], 6, top + 6);
        label->setFixedWidth(132);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edits[row] = Plain(Place(new QLineEdit(texts[row], PanelTaikyokusha), 142, top, 200, 32));
        edits[row]->setAccessibleName(names[row]);
        edits[row]->setValidator(new OneLineValidator(edits[row]));
        label->setBuddy(edits[row]);
    }
    EditName0 = edits[0];
    EditYomi0 = edits[1];
    EditName1 = edits[2];
    EditYomi1 = edits[3];
    BtnFurigoma = MakeButton(PanelTaikyokusha, QStringLiteral("振り駒"), {10, 170, 150, 38});
    BtnChangeSengo = MakeButton(PanelTaikyokusha, QStringLiteral("先手/後手交換"), {172, 170, 170, 38});
    CheckBoxIsAddSan = MakeCheckBox(PanelTaikyokusha, QStringLiteral("音声で呼びかけるときに「さん」をつける"), 8, 228);
    CheckBoxIsAddSan->setChecked(true);

    PanelTimetable = Place(new QFrame(page), 371, 52, 417, 41);
    PanelTimetable->setAutoFillBackground(true);
    SetBackground(PanelTimetable, kGroupColor);
    CheckBoxIsSetTaikyokuTime =
        MakeCheckBox(PanelTimetable, QStringLiteral("指定時刻に対局を開始/中断/再開する"), 12, 9, {}, 17, true);

    GroupBoxTaikyokuTime = MakeGroup(page, QStringLiteral("指定時刻"), {371, 99, 419, 201}, false);
    MakeLabel(GroupBoxTaikyokuTime, QStringLiteral("(24時間制で半角数字。指定しない項目は空白)"), 12, 30, 14);
    // One row of the timetable: its label, then hour ":" minute.
    auto timeRow = [this](const QString& caption, int left, int top, const QString& hour, const QString& minute,
                          QLineEdit*& hourEdit, QLineEdit*& minuteEdit) {
        MakeLabel(GroupBoxTaikyokuTime, caption + u':', left, top + 5);
        hourEdit = MakeNumericEdit(GroupBoxTaikyokuTime, {left + 86, top, 36, 28}, caption + QStringLiteral(" 時"));
        MakeLabel(GroupBoxTaikyokuTime, QStringLiteral(":"), left + 125, top + 4);
        minuteEdit = MakeNumericEdit(GroupBoxTaikyokuTime, {left + 134, top, 36, 28}, caption + QStringLiteral(" 分"));
        hourEdit->setText(hour);
        minuteEdit->setText(minute);
    };
    timeRow(QStringLiteral("対局開始"), 12, 56, QStringLiteral("10"), QStringLiteral("00"), EditTaikyokuStartHour,
            EditTaikyokuStartMinute);
    const QString stops[][2] = {{QStringLiteral("12"), QStringLiteral("00")},
                                {QStringLiteral("15"), QStringLiteral("00")},
                                {QStringLiteral("18"), QStringLiteral("00")}};
    const QString restarts[][2] = {{QStringLiteral("13"), QStringLiteral("00")},
                                   {QStringLiteral("15"), QStringLiteral("15")},
                                   {QStringLiteral("19"), QStringLiteral("00")}};
    for (int row = 0; row < 3; ++row) {
        const int top = 94 + row * 34;
        const QString n = QString::number(row + 1);
        timeRow(QStringLiteral("対局中断") + n, 12, top, stops[row][0], stops[row][1], EditTaikyokuStopHour[row],
                EditTaikyokuStopMinute[row]);
        timeRow(QStringLiteral("対局再開") + n, 214, top, restarts[row][0], restarts[row][1],
                EditTaikyokuRestartHour[row], EditTaikyokuRestartMinute[row]);
    }
    GroupBoxTaikyokuTime->hide();

    GroupBoxVoice = MakeGroup(page, QStringLiteral("音声の種類"), {3, 409, 362, 68}, false);
    ComboBoxVoice = MakeList(GroupBoxVoice,
                             {QStringLiteral("女声1"), QStringLiteral("女声2"), QStringLiteral("男声1"),
                              QStringLiteral("男声2"), QStringLiteral("ロボット")},
                             {12, 30, 188, 30}, QStringLiteral("音声の種類"));
    CheckBoxSpeakEachMove = MakeCheckBox(GroupBoxVoice, QStringLiteral("着手ごとに読み上げる"), 208, 36,
                                         QStringLiteral("着手ごとに手番を読み上げる"), 13);

    // Beside the timetable, in the room it leaves free.
    GroupBoxPlayerKeys = MakeGroup(page, QStringLiteral("対局者ごとのキー"), {371, 306, 419, 120}, false);
    CheckBoxPlayerKeys = MakeCheckBox(GroupBoxPlayerKeys, QStringLiteral("自分のキーか自分の側の画面で手番を渡す"),
                                      12, 28, QStringLiteral("対局者ごとのキーと画面の半分で手番を渡す"), 15);
    BtnPlayerKeyLeft = Place(new KeyCaptureButton(QStringLiteral("左の対局者のキー")), 12, 56, 196, 32);
    BtnPlayerKeyRight = Place(new KeyCaptureButton(QStringLiteral("右の対局者のキー")), 212, 56, 196, 32);
    for (KeyCaptureButton* button : {BtnPlayerKeyLeft, BtnPlayerKeyRight}) {
        button->setParent(GroupBoxPlayerKeys);
        button->setFont(ControlFont(14));
    }
    CheckBoxLongPressReads = MakeCheckBox(GroupBoxPlayerKeys, QStringLiteral("自分のキーの長押しで時計を読み上げる"), 12,
                                          94, QStringLiteral("自分のキーを1秒押し続けると時計を読み上げる"), 14);
    LblPlayerKeyProblem = MakeLabel(page, QString(), 371, 428, 13);
    LblPlayerKeyProblem->setStyleSheet(QStringLiteral("color: rgb(255, 160, 160)"));
    LblPlayerKeyProblem->setAccessibleName(QStringLiteral("キーを使えない理由"));
    LblPlayerKeyProblem->setWordWrap(true);
    LblPlayerKeyProblem->setFixedWidth(419);

    // Along the bottom of the page, below the voice and the players' keys.
    GroupBoxLiveView = Place(new TLiveViewGroup(actions_, page), 3, 481, 787, 52);

    CreatePieceTossPanel(page);
}
