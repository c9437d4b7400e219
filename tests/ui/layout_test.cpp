// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout at its design size, its menu, the panel swap and the scaling.
#include "ui/bevel_label.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <cstdlib>
#include <vector>

namespace {

class Layout : public WindowFixture {
protected:
    TFormMain& ready()
    {
        TFormMain& w = open();
        w.show();
        QCoreApplication::processEvents();
        return w;
    }
};

TEST_F(Layout, ControlsStandWhereDesigned)
{
    TFormMain& w = ready();
    struct Place {
        QWidget* widget;
        QRect rect;
    };
    const Place places[] = {
        {w.LblStartCountDown, {8, 5, 321, 41}}, {w.LblNow, {501, 17, 197, 29}},
        {w.PanelMenu, {717, 12, 33, 33}},       {w.PanelSente, {10, 60, 360, 280}},
        {w.PanelGote, {390, 60, 360, 280}},     {w.PanelTeban, {13, 280, 84, 50}},
        {w.LblSpaceKey, {8, 359, 193, 81}},     {w.LblTesu, {219, 351, 150, 61}},
        {w.PanelInfo, {375, 351, 243, 69}},     {w.BtnStopTimer, {650, 356, 102, 57}},
        {w.ProgressBarSente, {16, 170, 325, 20}},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.widget->geometry(), p.rect) << p.widget->metaObject()->className();
    EXPECT_EQ(w.LblSente->pos(), QPoint(3, 10));
    EXPECT_EQ(w.LblSenteKeikaTime->pos(), QPoint(115, 230));
    EXPECT_EQ(w.LblSenteTime->y(), 70);
    EXPECT_EQ(w.LblSenteTime->x(), (360 - w.LblSenteTime->width()) / 2) << "figures centred in the panel";

    const std::pair<QWidget*, int> fonts[] = {{w.LblSente, 35}, {w.LblSenteTime, 72}, {w.LblSenteKeikaTime, 27},
                                              {w.LblSpaceKey, 13}, {w.LblTesu, 48},    {w.LblMaxTime, 21},
                                              {w.LblMaxTimeCaption, 16},      {w.BtnStopTimer, 16}, {w.LblNow, 24}};
    for (const auto& [widget, px] : fonts)
        EXPECT_EQ(widget->font().pixelSize(), px) << widget->metaObject()->className();
    EXPECT_TRUE(w.LblSente->font().underline());
    EXPECT_EQ(w.PanelSente->palette().color(QPalette::Window), QColor(75, 0, 130));
    EXPECT_EQ(w.PanelInfo->palette().color(QPalette::Window), QColor(128, 0, 128));
    EXPECT_EQ(w.LblSente->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(w.LblGote->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_FALSE(w.LblStartCountDown->isVisible());
    EXPECT_FALSE(w.ProgressBarSente->isVisible());
    EXPECT_EQ(w.ProgressBarSente->maximum(), 60);
}

TEST_F(Layout, MenuItemsInOrder)
{
    TFormMain& w = ready();
    QStringList captions;
    QStringList disabled;
    for (QAction* a : w.MainMenu->actions()) {
        // A blank row is a separator with a blank text: it can never be chosen.
        captions << (a->isSeparator() ? (a->text() == " " ? "(blank)" : "-") : a->text());
        if (!a->isSeparator() && !a->isEnabled())
            disabled << a->text();
    }
    const QStringList expected{"時計ストップ", "(blank)", "設定(&C)", "(blank)",
                               "手番側の時計をクリックしたときだけ手番を変更する(&T)", "(blank)",
                               "時計リセット(&R)", "(blank)", "先手/後手表示位置交換(&P)", "全画面表示(&F)",
                               "ライブ表示のアドレス(&W)", "(blank)",
                               "保存された対局状態読み込み(&L)", "(blank)", "現在の対局状態保存(&S)", "(blank)",
                               "千日手指し直し(&A)", "(blank)", "時間の修正(&K)", "(blank)", "消費時間(&G)", "時計の読み上げ(&Y)", "-",
                               "デスクトップにショートカットを作成(&D)", "-",
                               "使い方(&H)", "(blank)", "バージョン情報(&V)", "-", "終了(&E)"};
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(disabled, (QStringList{"時計ストップ", "ライブ表示のアドレス(&W)", "千日手指し直し(&A)", "時間の修正(&K)"}))
        << "no pause before a game, no live view unless it is on, and the replay and the correction wait for a pause";
    EXPECT_TRUE(w.MenuIsTurnByClockClicked->isCheckable());
}

TEST_F(Layout, OpensCentredOnItsScreen)
{
    // At the design size on a first run, at the restored size afterwards.
    for (const char* config : {"", "[WindowSize]\nIsMaximized=0\nWidth=600\nHeight=360\n"}) {
        QFile::remove(folda + "Config.ini");
        if (*config) {
            QFile file(folda + "Config.ini");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(config);
        }
        TFormMain& w = shown();
        const QRect work = w.screen()->availableGeometry();
        const QPoint offset = w.frameGeometry().center() - work.center();
        // The window system may add its frame only after the window is shown.
        const int slack = std::max(w.frameGeometry().width() - w.width(), w.frameGeometry().height() - w.height()) / 2 + 1;
        EXPECT_LE(std::abs(offset.x()), slack) << w.frameGeometry().x() << " with settings: " << config;
        EXPECT_LE(std::abs(offset.y()), slack) << w.frameGeometry().y() << " with settings: " << config;
        window.reset();
    }
}

TEST_F(Layout, SwappingTwiceRestoresAndMovesTheHiddenMarker)
{
    TFormMain& w = ready();
    w.MenuChangePosClick();
    EXPECT_EQ(w.PanelSente->x(), 390);
    EXPECT_EQ(w.PanelGote->x(), 10);
    EXPECT_FALSE(w.PanelTeban->isVisible());
    EXPECT_EQ(w.PanelTeban->x(), 395) << "the hidden marker follows sente";
    w.MenuChangePosClick();
    EXPECT_EQ(w.PanelSente->x(), 10);
    EXPECT_EQ(w.PanelGote->x(), 390);
    EXPECT_EQ(w.PanelTeban->x(), 15);
}

TEST_F(Layout, DoubleWidthDoublesEveryControlAndFont)
{
    TFormMain& w = ready();
    ASSERT_FALSE(w.Fields().IsStart);
    w.resize(1520, 455);
    w.FormResize();
    EXPECT_EQ(w.PanelGote->geometry(), QRect(780, 120, 720, 560));
    EXPECT_EQ(w.BtnStopTimer->geometry(), QRect(1300, 712, 204, 114));
    EXPECT_EQ(w.LblSente->font().pixelSize(), 70);
    EXPECT_EQ(w.LblSenteTime->font().pixelSize(), 144);
    EXPECT_EQ(w.LblMaxTimeCaption->pos(), QPoint(14, 12)) << "controls inside panels scale too";
    EXPECT_EQ(w.PanelTimeRightPos, 780);
    EXPECT_EQ(w.LblSenteTime->x(), (720 - w.LblSenteTime->width()) / 2);
}

TEST_F(Layout, HeightSnapsBelowTheHintLine)
{
    TFormMain& w = ready();
    w.resize(760, 520);
    w.FormResize();
    EXPECT_EQ(w.height(), 445);
    EXPECT_EQ(w.OldFormClientHeight, 445);
    EXPECT_EQ(w.PanelSente->geometry(), QRect(10, 60, 360, 280)) << "height alone does not scale";
}

} // namespace

namespace {

TEST_F(Layout, ShrinkingAndGrowingBackRestoresTheDesign)
{
    TFormMain& w = ready();
    struct Look {
        QWidget* widget;
        QRect geometry;
        int fontPixels;
    };
    std::vector<Look> design;
    for (QWidget* child : w.findChildren<QWidget*>()) {
        if (!child->isWindow())
            design.push_back({child, child->geometry(), child->font().pixelSize()});
    }
    // A window dragged very narrow and back again: rounding at the small size must not
    // stay in the layout.
    for (int width : {190, 400, 760}) {
        w.resize(width, 455);
        w.FormResize();
    }
    for (const Look& look : design) {
        const QRect now = look.widget->geometry();
        const char* name = look.widget->metaObject()->className();
        EXPECT_EQ(look.widget->font().pixelSize(), look.fontPixels) << name;
        EXPECT_LE((now.topLeft() - look.geometry.topLeft()).manhattanLength(), 2) << name;
        EXPECT_LE(std::abs(now.right() - look.geometry.right()), 2) << name;
        EXPECT_LE(std::abs(now.bottom() - look.geometry.bottom()), 2) << name;
    }
}

TEST_F(Layout, LabelsSizedToTheirTextStayWholeWhenScaled)
{
    TFormMain& w = ready();
    w.resize(1140, 455);
    w.FormResize();
    for (QLabel* label : {w.LblSente, w.LblSenteKeikaTime, w.LblGoteKeikaTime, w.LblMaxTime, w.LblLimitTime}) {
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_GE(label->width(), textWidth) << label->text().toStdString();
    }
}

} // namespace
