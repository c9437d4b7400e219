// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_view_group.h"

#include "live_address_window.h"
#include "settings_actions.h"
#include "window_style.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

template <typename W>
W* Styled(W* widget, int left, int top, int pixels = 15)
{
    QFont f = KurenaiFont(pixels);
    f.setUnderline(false);
    widget->setFont(f);
    widget->move(left, top);
    widget->adjustSize();
    SetTextColor(widget, Qt::white);
    return widget;
}

} // namespace

namespace {

// The view's problem as this group says it: the group is the live view and the settings
// are open, so neither is named; what the clock does meanwhile is not this group's news.
QString InGroup(const QString& problem)
{
    QString text = QString(problem).remove(u'\n');
    for (const QString& part : {QStringLiteral("ライブ表示を始められません。"), QStringLiteral("設定の[ライブ表示]で"),
                                QStringLiteral("時計はこのまま使えます。")})
        text.remove(part);
    return text;
}

} // namespace

TLiveViewGroup::TLiveViewGroup(SettingsActions& actions, QWidget* parent)
    : QGroupBox(QStringLiteral("ライブ表示"), parent)
    , actions_(actions)
{
    setAccessibleName(QStringLiteral("ライブ表示"));
    // The look of the dialog's other groups.
    setFont(KurenaiFont(19, true));
    setAutoFillBackground(true);
    SetBackground(this, QColor(183, 6, 6));
    SetTextColor(this, Qt::white);
    // One row along the bottom of the page; the address, or why the view cannot run,
    // beside the group's title.
    LblLiveStatus = Styled(new QLabel(this), 120, 4, 13);
    LblLiveStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblLiveStatus->setAccessibleName(QStringLiteral("ライブ表示の状態"));
    LblLiveStatus->resize(660, 18);
    CheckBoxLiveView = Styled(new QCheckBox(QStringLiteral("使う"), this), 8, 27, 14);
    CheckBoxLiveView->setAccessibleName(QStringLiteral("ライブ表示を使う"));
    auto* portLabel = Styled(new QLabel(QStringLiteral("ポート:"), this), 70, 29, 14);
    EditLivePort = Styled(new QSpinBox(this), 120, 25, 14);
    EditLivePort->setRange(kMinLivePort, kMaxLivePort);
    EditLivePort->setKeyboardTracking(false); // applied when typed in full, not per digit
    EditLivePort->setGroupSeparatorShown(false);
    EditLivePort->resize(80, 23);
    EditLivePort->setAccessibleName(QStringLiteral("ライブ表示のポート"));
    // Its text field is what a reader lands on.
    if (auto* field = EditLivePort->findChild<QLineEdit*>())
        field->setAccessibleName(EditLivePort->accessibleName());
    portLabel->setBuddy(EditLivePort);
    RadioLocalOnly = Styled(new QRadioButton(QStringLiteral("このコンピューターだけ"), this), 214, 27, 14);
    RadioLan = Styled(new QRadioButton(QStringLiteral("ネットワーク(合言葉付き)"), this), 392, 27, 14);
    RadioLocalOnly->setAccessibleName(QStringLiteral("このコンピューターだけで見る"));
    RadioLan->setAccessibleName(QStringLiteral("ローカルネットワークで見る(合言葉付き)"));
    BtnLiveAddress = Styled(new QPushButton(QStringLiteral("アドレスとQRコード"), this), 586, 25, 14);
    BtnLiveAddress->resize(190, 23);
    BtnLiveAddress->setAccessibleName(QStringLiteral("ライブ表示のアドレスとQRコード"));

    connect(CheckBoxLiveView, &QCheckBox::toggled, this, &TLiveViewGroup::Apply);
    connect(RadioLan, &QRadioButton::toggled, this, &TLiveViewGroup::Apply);
    connect(EditLivePort, &QSpinBox::valueChanged, this, &TLiveViewGroup::Apply);
    // Over the dialog, which keeps every other window from the user while it is open.
    connect(BtnLiveAddress, &QPushButton::clicked, this, [this] {
        TLiveAddressWindow* addresses = actions_.LiveAddresses(window());
        addresses->Refresh();
        connect(addresses, &TLiveAddressWindow::TokenRenewed, this, [this] { ShowStatus({}); });
        addresses->open();
    });
}

void TLiveViewGroup::Load(const LiveViewSettings& s)
{
    loading_ = true;
    CheckBoxLiveView->setChecked(s.enabled);
    EditLivePort->setValue(s.port);
    (s.lan ? RadioLan : RadioLocalOnly)->setChecked(true);
    loading_ = false;
    ShowStatus({});
}

void TLiveViewGroup::Apply()
{
    if (loading_)
        return;
    ShowStatus(actions_.ApplyLiveView(CheckBoxLiveView->isChecked(), EditLivePort->value(), RadioLan->isChecked()));
}

void TLiveViewGroup::ShowStatus(const QString& problem)
{
    const bool enabled = CheckBoxLiveView->isChecked();
    EditLivePort->setEnabled(enabled);
    RadioLocalOnly->setEnabled(enabled);
    RadioLan->setEnabled(enabled);
    const QString address = actions_.LivePageAddress(QStringLiteral("/"));
    BtnLiveAddress->setEnabled(!address.isEmpty());
    QString text;
    if (!problem.isEmpty())
        text = InGroup(problem);
    else if (!enabled)
        text = QStringLiteral("オフ");
    else
        text = address;
    // One line beside the title: a text still too long ends in "…", whole in its tip.
    const QString shown = LblLiveStatus->fontMetrics().elidedText(text, Qt::ElideRight, LblLiveStatus->width());
    LblLiveStatus->setText(shown);
    LblLiveStatus->setToolTip(text);
    LblLiveStatus->setAccessibleDescription(text);
    SetTextColor(LblLiveStatus, problem.isEmpty() ? QColor(255, 232, 96) : QColor(255, 255, 255));
}
