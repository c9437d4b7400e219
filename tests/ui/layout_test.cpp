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
    ClockDriver ready()
    {
        ClockDriver w = open();
        w.window().show();
        QCoreApplication::processEvents();
        return w;
    }
};

TEST_F(Layout, ControlsStandWhereDesigned)
{
    ClockDriver w = ready();
    const ClockWidgets ui = w.widgets();
    struct Place {
        QWidget* widget;
        QRect rect;
    };
    const Place places[] = {
        {ui.LblStartCountDown, {8, 5, 321, 41}}, {ui.LblNow, {501, 17, 197, 29}},
        {ui.PanelMenu, {717, 12, 33, 33}},       {ui.PanelSente, {10, 60, 360, 280}},
        {ui.PanelGote, {390, 60, 360, 280}},     {ui.PanelTeban, {13, 280, 84, 50}},
        {ui.LblSpaceKey, {8, 359, 193, 81}},     {ui.LblTesu, {219, 351, 150, 61}},
        {ui.PanelInfo, {375, 351, 243, 69}},     {ui.BtnStopTimer, {650, 356, 102, 57}},
        {ui.ProgressBarSente, {16, 170, 325, 20}},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.widget->geometry(), p.rect) << p.widget->metaObject()->className();
    EXPECT_EQ(ui.LblSente->pos(), QPoint(3, 10));
    EXPECT_EQ(ui.LblSenteKeikaTime->pos(), QPoint(115, 230));
    EXPECT_EQ(ui.LblSenteTime->y(), 70);
    EXPECT_EQ(ui.LblSenteTime->x(), (360 - ui.LblSenteTime->width()) / 2) << "figures centred in the panel";

    const std::pair<QWidget*, int> fonts[] = {{ui.LblSente, 35},          {ui.LblSenteTime, 72}, {ui.LblSenteKeikaTime, 27},
                                              {ui.LblSpaceKey, 13},       {ui.LblTesu, 48},      {ui.LblMaxTime, 21},
                                              {ui.LblMaxTimeCaption, 16}, {ui.BtnStopTimer, 16}, {ui.LblNow, 24}};
    for (const auto& [widget, px] : fonts)
        EXPECT_EQ(widget->font().pixelSize(), px) << widget->metaObject()->className();
    EXPECT_TRUE(ui.LblSente->font().underline());
    EXPECT_EQ(ui.PanelSente->palette().color(QPalette::Window), QColor(75, 0, 130));
    EXPECT_EQ(ui.PanelInfo->palette().color(QPalette::Window), QColor(128, 0, 128));
    EXPECT_EQ(ui.LblSente->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(ui.LblGote->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_FALSE(w.countdownShown());
    EXPECT_FALSE(ui.ProgressBarSente->isVisible());
    EXPECT_EQ(ui.ProgressBarSente->maximum(), 60);
}

TEST_F(Layout, MenuItemsInOrder)
{
    ClockDriver w = ready();
    QStringList captions;
    QStringList disabled;
    for (QAction* a : w.menu()->actions()) {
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
    EXPECT_TRUE(w.action(Command::TurnByOwnPanel)->isCheckable());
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
        ClockDriver w = shown();
        const QRect work = w.window().screen()->availableGeometry();
        const QPoint offset = w.window().frameGeometry().center() - work.center();
        // The window system may add its frame only after the window is shown.
        const int slack = std::max(w.window().frameGeometry().width() - w.window().width(), w.window().frameGeometry().height() - w.window().height()) / 2 + 1;
        EXPECT_LE(std::abs(offset.x()), slack) << w.window().frameGeometry().x() << " with settings: " << config;
        EXPECT_LE(std::abs(offset.y()), slack) << w.window().frameGeometry().y() << " with settings: " << config;
        window.reset();
    }
}

TEST_F(Layout, SwappingTwiceRestoresAndMovesTheHiddenMarker)
{
    ClockDriver w = ready();
    const ClockWidgets ui = w.widgets();
    w.swapPanels();
    EXPECT_EQ(ui.PanelSente->x(), 390);
    EXPECT_EQ(ui.PanelGote->x(), 10);
    EXPECT_FALSE(w.tebanShown());
    EXPECT_EQ(ui.PanelTeban->x(), 395) << "the hidden marker follows sente";
    w.swapPanels();
    EXPECT_EQ(ui.PanelSente->x(), 10);
    EXPECT_EQ(ui.PanelGote->x(), 390);
    EXPECT_EQ(ui.PanelTeban->x(), 15);
}

TEST_F(Layout, DoubleWidthDoublesEveryControlAndFont)
{
    ClockDriver w = ready();
    const ClockWidgets ui = w.widgets();
    ASSERT_FALSE(w.fields().IsStart);
    w.window().resize(1520, 455);
    w.relayout();
    EXPECT_EQ(ui.PanelGote->geometry(), QRect(780, 120, 720, 560));
    EXPECT_EQ(ui.BtnStopTimer->geometry(), QRect(1300, 712, 204, 114));
    EXPECT_EQ(ui.LblSente->font().pixelSize(), 70);
    EXPECT_EQ(ui.LblSenteTime->font().pixelSize(), 144);
    EXPECT_EQ(ui.LblMaxTimeCaption->pos(), QPoint(14, 12)) << "controls inside panels scale too";
    EXPECT_EQ(w.panelRightPos(), 780);
    EXPECT_EQ(ui.LblSenteTime->x(), (720 - ui.LblSenteTime->width()) / 2);
}

TEST_F(Layout, HeightSnapsBelowTheHintLine)
{
    ClockDriver w = ready();
    w.window().resize(760, 520);
    w.relayout();
    EXPECT_EQ(w.window().height(), 445);
    EXPECT_EQ(w.oldClientHeight(), 445);
    EXPECT_EQ(w.widgets().PanelSente->geometry(), QRect(10, 60, 360, 280)) << "height alone does not scale";
}

} // namespace

namespace {

TEST_F(Layout, ShrinkingAndGrowingBackRestoresTheDesign)
{
    ClockDriver w = ready();
    struct Look {
        QWidget* widget;
        QRect geometry;
        int fontPixels;
    };
    std::vector<Look> design;
    for (QWidget* child : w.window().findChildren<QWidget*>()) {
        if (!child->isWindow())
            design.push_back({child, child->geometry(), child->font().pixelSize()});
    }
    // A window dragged very narrow and back again: rounding at the small size must not
    // stay in the layout.
    for (int width : {190, 400, 760}) {
        w.window().resize(width, 455);
        w.relayout();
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
    ClockDriver w = ready();
    const ClockWidgets ui = w.widgets();
    w.window().resize(1140, 455);
    w.relayout();
    for (QLabel* label : {ui.LblSente, ui.LblSenteKeikaTime, ui.LblGoteKeikaTime, ui.LblMaxTime, ui.LblLimitTime}) {
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_GE(label->width(), textWidth) << label->text().toStdString();
    }
}

} // namespace
