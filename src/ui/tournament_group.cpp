// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament_group.h"

#include "settings_actions.h"
#include "window_style.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

template <typename W>
W* Styled(W* widget, int left, int top, int width = 0)
{
    QFont f = KurenaiFont(15);
    f.setUnderline(false);
    widget->setFont(f);
    widget->move(left, top);
    widget->adjustSize();
    if (width > 0)
        widget->resize(width, 26);
    SetTextColor(widget, Qt::white);
    return widget;
}

// A caption whose key (Alt+letter) moves to its field.
QLabel* Caption(QWidget* parent, const QString& text, int left, int top, QWidget* buddy)
{
    auto* label = Styled(new QLabel(text, parent), left, top + 3);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TTournamentGroup::TTournamentGroup(SettingsActions& actions, QWidget* parent)
    : QGroupBox(QStringLiteral("大会"), parent)
    , actions_(actions)
{
    setAccessibleName(QStringLiteral("大会"));
    setFont(KurenaiFont(19, true));
    setAutoFillBackground(true);
    SetBackground(this, QColor(183, 6, 6));
    SetTextColor(this, Qt::white);

    CheckBoxEnabled = Styled(new QCheckBox(QStringLiteral("大会に参加する(&J)"), this), 12, 34);
    CheckBoxEnabled->setAccessibleName(QStringLiteral("大会に参加する"));
    EditBroker = Styled(new QLineEdit(this), 200, 70, 300);
    Caption(this, QStringLiteral("ブローカー(&B):"), 12, 70, EditBroker);
    EditBroker->setAccessibleName(QStringLiteral("ブローカーのアドレスとポート"));
    EditBroker->setPlaceholderText(QStringLiteral("ホスト名:ポート"));
    CheckBoxTls = Styled(new QCheckBox(QStringLiteral("TLSで暗号化(&T)"), this), 520, 72);
    CheckBoxTls->setAccessibleName(QStringLiteral("TLSで暗号化する"));
    EditCaFile = Styled(new QLineEdit(this), 200, 106, 560);
    Caption(this, QStringLiteral("CAファイル(&C):"), 12, 106, EditCaFile);
    EditCaFile->setAccessibleName(QStringLiteral("認証局の証明書ファイル"));
    EditCaFile->setPlaceholderText(QStringLiteral("空欄ならシステムの証明書"));
    EditUser = Styled(new QLineEdit(this), 200, 142, 200);
    Caption(this, QStringLiteral("ユーザー名(&U):"), 12, 142, EditUser);
    EditUser->setAccessibleName(QStringLiteral("ブローカーのユーザー名"));
    EditPassword = Styled(new QLineEdit(this), 540, 142, 220);
    Caption(this, QStringLiteral("パスワード(&W):"), 420, 142, EditPassword);
    EditPassword->setEchoMode(QLineEdit::Password);
    EditPassword->setAccessibleName(QStringLiteral("ブローカーのパスワード"));
    EditEvent = Styled(new QLineEdit(this), 200, 178, 300);
    Caption(this, QStringLiteral("大会名(&E):"), 12, 178, EditEvent);
    EditEvent->setAccessibleName(QStringLiteral("大会名"));
    EditBoard = Styled(new QSpinBox(this), 620, 178, 90);
    Caption(this, QStringLiteral("盤番号(&N):"), 520, 178, EditBoard);
    EditBoard->setRange(1, kMaxTournamentBoard);
    EditBoard->setAccessibleName(QStringLiteral("盤番号"));
    // Its text field is what a reader lands on.
    if (auto* field = EditBoard->findChild<QLineEdit*>())
        field->setAccessibleName(EditBoard->accessibleName());
    CheckBoxAccept = Styled(new QCheckBox(QStringLiteral("大会本部の操作を受け付ける(&H)"), this), 12, 216);
    CheckBoxAccept->setAccessibleName(QStringLiteral("大会本部の操作を受け付ける"));
    BtnApply = Styled(new QPushButton(QStringLiteral("接続し直す(&A)"), this), 600, 250, 160);
    BtnApply->setAccessibleName(QStringLiteral("大会の設定を適用して接続し直す"));
    LblStatus = Styled(new QLabel(this), 12, 254, 570);
    LblStatus->setAccessibleName(QStringLiteral("大会の設定の状態"));
    SetTextColor(LblStatus, QColor(255, 232, 96));
    connect(BtnApply, &QPushButton::clicked, this, &TTournamentGroup::Apply);
}

void TTournamentGroup::Load(const TournamentSettings& s, bool hasPassword)
{
    CheckBoxEnabled->setChecked(s.enabled);
    EditBroker->setText(QString::fromStdString(s.broker));
    CheckBoxTls->setChecked(s.tls);
    EditCaFile->setText(QString::fromStdString(s.caFile));
    EditUser->setText(QString::fromStdString(s.user));
    EditEvent->setText(QString::fromStdString(s.event));
    EditBoard->setValue(s.board);
    CheckBoxAccept->setChecked(s.acceptCommands);
    EditPassword->clear();
    EditPassword->setPlaceholderText(hasPassword ? QStringLiteral("（保存済み）") : QString());
    LblStatus->clear();
}

void TTournamentGroup::Apply()
{
    TournamentSettings s;
    s.enabled = CheckBoxEnabled->isChecked();
    s.broker = EditBroker->text().trimmed().toStdString();
    s.tls = CheckBoxTls->isChecked();
    s.caFile = EditCaFile->text().trimmed().toStdString();
    s.user = EditUser->text().trimmed().toStdString();
    s.event = EditEvent->text().trimmed().toStdString();
    s.board = EditBoard->value();
    s.acceptCommands = CheckBoxAccept->isChecked();
    // Only a typed password is written; the field never holds the kept one.
    if (!EditPassword->text().isEmpty()) {
        const QString problem = actions_.SetTournamentPassword(EditPassword->text().toStdString());
        EditPassword->clear();
        if (!problem.isEmpty()) {
            LblStatus->setText(problem);
            return;
        }
        EditPassword->setPlaceholderText(QStringLiteral("（保存済み）"));
    }
    const QString problem = actions_.ApplyTournament(s);
    LblStatus->setText(!problem.isEmpty() ? problem
                       : s.enabled        ? QStringLiteral("接続します（状態は時計の画面に表示されます）")
                                          : QStringLiteral("大会に参加していません"));
}
