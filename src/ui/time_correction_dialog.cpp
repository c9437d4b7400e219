// SPDX-License-Identifier: GPL-3.0-or-later
#include "time_correction_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>

namespace {

QSpinBox* NumberBox(int most, const QString& name, const QString& unit)
{
    auto* box = new QSpinBox;
    box->setRange(0, most);
    box->setAccessibleName(name);
    box->setSuffix(unit);
    // The arbiter types figures; arrows and the wheel are there too.
    box->setKeyboardTracking(false);
    return box;
}

QWidget* DurationRow(DurationBoxes& boxes, const QString& name)
{
    boxes.hours = NumberBox(9999, name + QStringLiteral(" 時間"), QStringLiteral(" 時間"));
    boxes.minutes = NumberBox(59, name + QStringLiteral(" 分"), QStringLiteral(" 分"));
    boxes.seconds = NumberBox(59, name + QStringLiteral(" 秒"), QStringLiteral(" 秒"));
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QSpinBox* box : {boxes.hours, boxes.minutes, boxes.seconds})
        layout->addWidget(box);
    return row;
}

QString SideName(int side)
{
    return side == kSente ? QStringLiteral("先手") : QStringLiteral("後手");
}

} // namespace

int DurationBoxes::Seconds() const
{
    return hours->value() * 3600 + minutes->value() * 60 + seconds->value();
}

void DurationBoxes::Set(int s)
{
    hours->setValue(s / 3600);
    minutes->setValue(s % 3600 / 60);
    seconds->setValue(s % 60);
}

TimeCorrectionDialog::TimeCorrectionDialog(const GameFields& g, QWidget* parent, bool senteLeft)
    : QDialog(parent)
    , game_(g)
{
    setWindowTitle(QStringLiteral("時間の修正"));
    setAccessibleName(QStringLiteral("時間の修正"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const CorrectionValues now = CurrentValues(g);

    auto* layout = new QVBoxLayout(this);
    auto* sides = new QHBoxLayout;
    const std::array<int, 2> order = senteLeft ? std::array<int, 2>{kSente, kGote} : std::array<int, 2>{kGote, kSente};
    for (int i : order) {
        const QString side = SideName(i);
        auto* group = new QGroupBox(QString::fromStdString(g.Taikyokusha[i]).isEmpty()
                                        ? side
                                        : side + u' ' + QString::fromStdString(g.Taikyokusha[i]));
        group->setAccessibleName(side);
        auto* form = new QFormLayout(group);
        form->addRow(QStringLiteral("残り時間"), DurationRow(Nokori[i], side + QStringLiteral("の残り時間")));
        form->addRow(QStringLiteral("今回の消費時間"), DurationRow(Used[i], side + QStringLiteral("の今回の消費時間")));
        Nokori[i].Set(now.nokori[i]);
        Used[i].Set(now.used[i]);
        if (g.TimeMode == TimeControl::Kouryo) {
            Units[i] = NumberBox(g.KouryoCount, side + QStringLiteral("の考慮時間の残り回数"), QStringLiteral(" 回"));
            Units[i]->setValue(now.units[i]);
            form->addRow(QStringLiteral("考慮時間の残り"), Units[i]);
        }
        sides->addWidget(group);
    }
    layout->addLayout(sides);

    auto* common = new QFormLayout;
    Tesu = NumberBox(9999, QStringLiteral("手数"), QStringLiteral(" 手"));
    Tesu->setValue(now.tesu);
    common->addRow(QStringLiteral("手数"), Tesu);
    auto* tebanRow = new QWidget;
    tebanRow->setAccessibleName(QStringLiteral("手番"));
    auto* tebanLayout = new QHBoxLayout(tebanRow);
    tebanLayout->setContentsMargins(0, 0, 0, 0);
    auto* tebanGroup = new QButtonGroup(this);
    for (int i : order) {
        Teban[i] = new QRadioButton(SideName(i));
        Teban[i]->setAccessibleName(QStringLiteral("手番 ") + SideName(i));
        tebanGroup->addButton(Teban[i], i);
        tebanLayout->addWidget(Teban[i]);
        connect(Teban[i], &QRadioButton::toggled, this, &TimeCorrectionDialog::FollowTeban);
    }
    tebanLayout->addStretch();
    Teban[now.teban]->setChecked(true);
    FollowTeban();
    common->addRow(QStringLiteral("手番"), tebanRow);
    layout->addLayout(common);

    Problem = new QLabel;
    Problem->setWordWrap(true);
    Problem->setStyleSheet(QStringLiteral("color: rgb(255, 96, 96)"));
    Problem->setAccessibleName(QStringLiteral("修正できない理由"));
    Problem->hide();
    layout->addWidget(Problem);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &TimeCorrectionDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(Buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TimeCorrectionDialog::FollowTeban()
{
    const int toMove = Teban[kGote]->isChecked() ? kGote : kSente;
    const CorrectionValues now = CurrentValues(game_);
    for (int i : {kSente, kGote}) {
        const bool underWay = i == toMove;
        // The other side's figure is its last move's time, as the panel shows it.
        if (!underWay)
            Used[i].Set(now.used[i]);
        for (QSpinBox* box : {Used[i].hours, Used[i].minutes, Used[i].seconds})
            box->setEnabled(underWay);
    }
}

CorrectionValues TimeCorrectionDialog::Values() const
{
    CorrectionValues v = CurrentValues(game_);
    for (int i : {kSente, kGote}) {
        v.nokori[i] = Nokori[i].Seconds();
        v.used[i] = Used[i].Seconds();
        if (Units[i])
            v.units[i] = Units[i]->value();
    }
    v.tesu = Tesu->value();
    v.teban = Teban[kGote]->isChecked() ? kGote : kSente;
    return v;
}

void TimeCorrectionDialog::accept()
{
    // A box with a half-typed figure takes it now, as OK is pressed.
    for (QSpinBox* box : findChildren<QSpinBox*>())
        box->interpretText();
    if (const std::optional<std::string> problem = CheckCorrection(game_, Values())) {
        Problem->setText(QString::fromStdString(*problem));
        Problem->show();
        return;
    }
    QDialog::accept();
}
