// SPDX-License-Identifier: GPL-3.0-or-later
// The piece toss of the settings dialog: five pawns thrown decide who of the two players
// entered moves first, and the plain exchange of the two players.
#include "config_dialog.h"

#include "byte_paths.h"
#include "desktop_services.h"
#include "image_widget.h"
#include "settings_actions.h"
#include "window_style.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {

std::filesystem::path FuFile(const std::filesystem::path& folda, bool faceUp)
{
    return folda / "Data" / (faceUp ? "歩(表).png" : "歩(裏).png");
}

} // namespace

void TFormConfig::CreatePieceTossPanel(QWidget* page)
{
    PanelFurigoma = new QFrame(page);
    PanelFurigoma->setGeometry(371, 395, 342, 119);
    PanelFurigoma->setAutoFillBackground(true);
    SetBackground(PanelFurigoma, QColor(255, 0, 0));
    PanelFurigoma->setAccessibleName(QStringLiteral("振り駒"));
    for (int i = 0; i < 5; ++i) {
        ImgFu[i] = new TImage(PanelFurigoma);
        ImgFu[i]->setGeometry(11 + i * 65, 8, 60, 60);
        ImgFu[i]->SetProportional(true);
        ImgFu[i]->setAccessibleName(QStringLiteral("歩%1").arg(i + 1));
    }
    BtnFurigomaStart = new QPushButton(QStringLiteral("振り駒開始"), PanelFurigoma);
    BtnFurigomaStart->setGeometry(101, 75, 140, 36);
    BtnFurigomaStart->setFont(KurenaiFont(16));
    BtnFurigomaStart->setAutoDefault(false);
    BtnFurigomaStart->setAccessibleName(QStringLiteral("振り駒開始"));
    PanelFurigoma->hide();
}

bool TFormConfig::LoadFu(int pawn, bool faceUp)
{
    const std::filesystem::path file = FuFile(folda_, faceUp);
    ImgFu[pawn]->setAccessibleDescription(faceUp ? QStringLiteral("表") : QStringLiteral("裏"));
    if (ImgFu[pawn]->LoadFromFile(file))
        return true;
    actions_.Services().message(this, QStringLiteral("駒の画像を読み込めないため振り駒ができません。\n") + ShownPath(file));
    return false;
}

void TFormConfig::BtnFurigomaClick()
{
    PanelFurigoma->show();
    BtnFurigomaStart->show();
    for (int i = 0; i < 5; ++i)
        if (!LoadFu(i, true))
            return;
}

void TFormConfig::BtnFurigomaStartClick()
{
    const Pawns pawns = ThrowFu();
    for (int i = 0; i < 5; ++i)
        if (!LoadFu(i, pawns[i]))
            return;
    const bool firstStays = FirstPlayerStays(pawns);
    const QString winner = firstStays ? EditName0->text() : EditName1->text();
    actions_.Services().information(
        this, QString::fromStdString(TossMessage(winner.toStdString(), CheckBoxIsAddSan->isChecked())));
    if (!firstStays)
        BtnChangeSengoClick();
    BtnFurigomaStart->hide();
}

void TFormConfig::BtnChangeSengoClick()
{
    const QString name0 = EditName0->text();
    const QString name1 = EditName1->text();
    const QString yomi0 = EditYomi0->text();
    const QString yomi1 = EditYomi1->text();
    EditName0->setText(name1);
    EditName1->setText(name0);
    EditYomi0->setText(yomi1);
    EditYomi1->setText(yomi0);
}
