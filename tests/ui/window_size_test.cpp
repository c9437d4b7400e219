// SPDX-License-Identifier: GPL-3.0-or-later
// The window's size: maximised and full-screen windows stay so and are saved so, stored
// sizes come back usable, the window has a floor, and every font and the hint line
// survive any resize.
#include "ui/bevel_label.h"
#include "ui/hint_texts.h"
#include "ui/window_size_rules.h"
#include "window_fixture.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <climits>
#include <vector>

namespace {

class WindowSize : public WindowFixture {
protected:
    void writeConfig(const QByteArray& text)
    {
        QFile file(folda + "Config.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QByteArray configText()
    {
        QFile file(folda + "Config.ini");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens the window over the settings file; the offscreen window has its frame at once,
    // so the stored size takes effect at the first idle moment.
    ClockDriver restored()
    {
        ClockDriver w = shown();
        QCoreApplication::processEvents();
        return w;
    }

    // What a user's resize leads to: the event, then the layout after it has settled.
    static void dragTo(const ClockDriver& w, int width, int height)
    {
        w.window().resize(width, height);
        w.relayout();
    }

    // The window manager's change of size has arrived and the layout has followed it.
    static void settle(const ClockDriver& w)
    {
        QCoreApplication::processEvents();
        w.relayout();
    }

    // The bottom row of controls lies wholly inside the client area.
    static void expectContentInside(const ClockDriver& w, const std::string& why)
    {
        const QRect client = w.window().rect();
        for (QWidget* c : {static_cast<QWidget*>(w.widgets().LblSpaceKey), static_cast<QWidget*>(w.widgets().LblTesu),
                           static_cast<QWidget*>(w.widgets().PanelInfo), static_cast<QWidget*>(w.widgets().BtnStopTimer),
                           static_cast<QWidget*>(w.widgets().PanelGote)})
            EXPECT_TRUE(client.contains(c->geometry())) << c->metaObject()->className() << " at "
                                                        << c->geometry().bottom() << " of " << client.bottom()
                                                        << ": " << why;
    }
};

// The room around what the window shows, as centre points: where the controls' middle is.
static QPointF ContentCentre(const ClockDriver& w)
{
    QRect content;
    for (QObject* o : w.window().children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && c->isVisible())
            content |= c->geometry();
    return QRectF(content).center();
}

TEST_F(WindowSize, MaximisedAndFullScreenStaySoThroughTheLayoutAndAreSavedSo)
{
    for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
        QFile::remove(folda + "Config.ini");
        ClockDriver w = shown();
        const QPointF design = ContentCentre(w);
        w.window().setWindowState(state);
        settle(w);
        // The layout sits in the middle of the screen, the room it leaves shared equally,
        // whichever side of the screen limits it.
        const double scale = FilledScale({w.window().width(), w.window().height()});
        const PixelSize room = FilledOffset({w.window().width(), w.window().height()}, scale);
        EXPECT_TRUE(room.width > 0 || room.height > 0) << "this screen leaves room on one side " << state;
        const QPointF centre = ContentCentre(w);
        EXPECT_NEAR(centre.x(), room.width + design.x() * scale, 2.0) << state;
        EXPECT_NEAR(centre.y(), room.height + design.y() * scale, 2.0) << state;
        EXPECT_TRUE(w.window().windowState() & state) << state;
        const QRect screen = state == Qt::WindowMaximized ? w.window().screen()->availableGeometry() : w.window().screen()->geometry();
        EXPECT_EQ(w.window().frameGeometry().size(), screen.size()) << "the height fitting left the window alone " << state;
        expectContentInside(w, "filled window");
        w.window().close();
        EXPECT_TRUE(configText().contains("IsMaximized=1")) << state << "\n" << configText().toStdString();
        window.reset();
    }
}

TEST_F(WindowSize, AStoredMaximisedWindowComesBackMaximised)
{
    writeConfig("[WindowSize]\nIsMaximized=1\nWidth=600\nHeight=360\n");
    ClockDriver w = restored();
    const ClockWidgets ui = w.widgets();
    EXPECT_TRUE(w.window().isMaximized());
    EXPECT_EQ(w.window().frameGeometry().size(), w.window().screen()->availableGeometry().size());
    expectContentInside(w, "restored maximised");
    settle(w);
    const QPoint filledAt = ui.PanelSente->pos();
    w.window().setWindowState(Qt::WindowNoState);
    settle(w);
    EXPECT_EQ(ui.LblSenteTime->font().pixelSize(), 72) << "back to the design once it is a normal window again";
    EXPECT_NE(ui.PanelSente->pos(), filledAt);
    EXPECT_LE(ui.PanelSente->x(), 20) << "the centring of the filled window is gone with it";
}

TEST_F(WindowSize, StoredSizesComeBackUsableFittedAndCentred)
{
    constexpr int kWorkArea = 0;
    constexpr int kFloor = -1;
    constexpr int kDesign = -2;
    struct Case {
        const char* config;
        int outerWidth; // the width the window comes back with, or kWorkArea, kFloor or kDesign
        bool fitted;    // the height fits the content, or keeps the design's 455
    };
    const Case cases[] = {
        {"[WindowSize]\nIsMaximized=0\nWidth=600\nHeight=360\n", 600, true},
        {"[WindowSize]\nIsMaximized=0\nWidth=1000\nHeight=300\n", kWorkArea, true},
        {"[WindowSize]\nWidth=2147483647\nHeight=-2147483648\n", kWorkArea, true},
        {"[WindowSize]\nWidth=-2147483648\nHeight=2147483647\n", kFloor, true},
        {"[WindowSize]\nWidth=0\nHeight=0\n", kFloor, true},
        {"[WindowSize]\nWidth=-7\nHeight=455\n", kFloor, true},
        {"[VoiceNo]\nValue=0\n", kDesign, false},
    };
    for (const Case& c : cases) {
        writeConfig(c.config);
        ClockDriver w = restored();
        const QRect work = w.window().screen()->availableGeometry();
        const int frameWidth = w.window().frameGeometry().width() - w.window().width();
        const int outerWidth = c.outerWidth == kWorkArea ? work.width()
                               : c.outerWidth == kFloor  ? w.window().minimumWidth() + frameWidth
                               : c.outerWidth == kDesign ? 760 + frameWidth
                                                         : c.outerWidth;
        EXPECT_EQ(w.window().frameGeometry().width(), outerWidth) << c.config;
        EXPECT_EQ(w.window().height(), c.fitted ? w.widgets().LblSpaceKey->geometry().bottom() + 1 + 5 : 455) << c.config;
        EXPECT_TRUE(work.contains(w.window().frameGeometry())) << c.config;
        const QPoint offset = w.window().frameGeometry().center() - work.center();
        EXPECT_LE(std::abs(offset.x()), 1) << c.config;
        EXPECT_LE(std::abs(offset.y()), 1) << c.config;
        expectContentInside(w, c.config);
        const QSize size = w.window().size();
        w.window().close();
        const QByteArray saved = configText();
        window.reset();
        // What was saved opens the same window again.
        writeConfig(saved);
        EXPECT_EQ(restored().window().size(), size) << saved.toStdString();
        window.reset();
    }
}

TEST_F(WindowSize, ATinyDragStopsAtTheFloorAndIsNeverSaved)
{
    ClockDriver w = restored();
    dragTo(w, 25, 6);
    settle(w);
    EXPECT_EQ(w.window().size(), QSize(380, 225)) << "half the design, hint line included";
    EXPECT_EQ(w.widgets().LblSenteTime->font().pixelSize(), 36);
    const QSize outer = w.window().frameGeometry().size();
    w.window().close();
    const QByteArray saved = configText();
    EXPECT_TRUE(saved.contains("Width=" + QByteArray::number(outer.width()) + "\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Height=" + QByteArray::number(outer.height()) + "\n")) << saved.toStdString();
}

TEST_F(WindowSize, FontsAndPlacesComeBackExactlyAfterAnyDrag)
{
    const std::vector<std::vector<int>> drags = {
        {25, 760}, {40, 1, 760}, {190, 400, 760}, {1520, 380, 760}, {381, 1999, 379, 760}, {761, 759, 760},
    };
    for (const std::vector<int>& widths : drags) {
        ClockDriver w = restored();
        struct Look {
            QWidget* widget;
            QRect geometry;
            int fontPixels;
        };
        std::vector<Look> design;
        for (QWidget* child : w.window().findChildren<QWidget*>())
            if (!child->isWindow())
                design.push_back({child, child->geometry(), child->font().pixelSize()});
        std::string path;
        for (int width : widths) {
            dragTo(w, width, 455);
            path += " " + std::to_string(width);
        }
        for (const Look& look : design) {
            const char* name = look.widget->metaObject()->className();
            EXPECT_EQ(look.widget->font().pixelSize(), look.fontPixels) << name << " after" << path;
            const QRect now = look.widget->geometry();
            EXPECT_LE((now.topLeft() - look.geometry.topLeft()).manhattanLength(), 1) << name << " after" << path;
            EXPECT_LE((now.bottomRight() - look.geometry.bottomRight()).manhattanLength(), 2) << name << " after" << path;
        }
        window.reset();
    }
}

TEST_F(WindowSize, EveryHintFitsItsLineAtEveryWidth)
{
    ClockDriver w = restored();
    for (int width : {380, 400, 457, 500, 620, 760, 999, 1234}) {
        dragTo(w, width, 455);
        for (const QString& hint : {kStartHint, kPausedHint, kEndedHint}) {
            w.setHint(hint);
            QLabel* label = w.widgets().LblSpaceKey;
            const QRect needed = QFontMetrics(label->font()).boundingRect(
                label->contentsRect(), static_cast<int>(label->alignment()) | Qt::TextWordWrap, hint);
            EXPECT_LE(needed.height(), label->contentsRect().height())
                << "at width " << width << ", " << label->font().pixelSize() << " px: " << hint.toStdString();
            EXPECT_GE(label->font().pixelSize(), width * 13 / 760 - 1) << "shrunk no more than it must";
        }
    }
}

// --- the rules alone ---

TEST(WindowSizeRules, AnyStoredSizeBecomesUsable)
{
    const PixelSize floor{384, 254};
    const PixelSize work{1280, 1004};
    struct Case {
        PixelSize stored;
        PixelSize usable;
    };
    const Case cases[] = {
        {{762, 480}, {762, 480}},
        {{INT_MAX, INT_MIN}, {1280, 254}},
        {{INT_MIN, INT_MAX}, {384, 1004}},
        {{0, 0}, {384, 254}},
        {{-1, 6}, {384, 254}},
        {{1280, 1004}, {1280, 1004}},
        {{1281, 1005}, {1280, 1004}},
    };
    for (const Case& c : cases) {
        const PixelSize got = UsableOuterSize(c.stored, floor, work);
        EXPECT_EQ(got, c.usable) << c.stored.width << " x " << c.stored.height;
    }
    const PixelSize tinyScreen = UsableOuterSize({800, 600}, floor, {320, 200});
    EXPECT_EQ(tinyScreen, floor) << "a work area below the floor gives the floor";
}

TEST(WindowSizeRules, AFilledWindowSharesTheRoomItLeavesEqually)
{
    const struct {
        PixelSize client;
        PixelSize offset;
    } cases[] = {
        {{1520, 890}, {0, 0}},      // the design's shape: no room
        {{1920, 890}, {200, 0}},    // wide: room at both sides
        {{1520, 1290}, {0, 200}},   // tall: room above and below
        {{1521, 890}, {0, 0}},      // one odd pixel stays at the right
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilledOffset(c.client, FilledScale(c.client)), c.offset) << c.client.width << " x " << c.client.height;
}

TEST(WindowSizeRules, AFilledWindowShowsAllItsContentAsLargeAsItCan)
{
    for (const PixelSize client : {PixelSize{1280, 985}, PixelSize{1920, 1050}, PixelSize{1024, 1256},
                                   PixelSize{380, 225}, PixelSize{3840, 2100}}) {
        const double scale = FilledScale(client);
        const int contentWidth = static_cast<int>(scale * kDesignClientSize.width + 0.5);
        const int contentHeight = static_cast<int>(scale * kDesignContentHeight + 0.5);
        EXPECT_LE(contentWidth, client.width) << client.width << " x " << client.height;
        EXPECT_LE(contentHeight, client.height) << client.width << " x " << client.height;
        EXPECT_TRUE(contentWidth == client.width || contentHeight == client.height)
            << client.width << " x " << client.height << " at " << scale;
    }
}

} // namespace

namespace {

TEST(BesideTheClock, TheLogWindowTakesTheRoomBesideTheClockWithinTheWorkArea)
{
    const PixelSize wanted{1240, 700};
    const PixelSize floor{640, 400};
    struct Case {
        const char* what;
        PixelRect work, clock, placed;
    } cases[] = {
        {"room on the right", {0, 0, 1920, 1080}, {100, 100, 760, 480}, {860, 100, 1060, 700}},
        {"room on the left only", {0, 0, 1920, 1080}, {1150, 50, 760, 480}, {0, 50, 1150, 700}},
        {"a panel at the top of the screen", {0, 32, 1920, 1048}, {0, 32, 760, 480}, {760, 32, 1160, 700}},
        {"room below only", {0, 0, 1280, 1024}, {260, 0, 760, 480}, {20, 480, 1240, 544}},
        {"too small for both: the whole work area", {0, 0, 1024, 600}, {132, 60, 760, 480}, {0, 0, 1024, 600}},
        {"kept inside at the bottom", {0, 0, 2560, 800}, {100, 500, 760, 280}, {860, 100, 1240, 700}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BesideRect(c.work, c.clock, wanted, floor), c.placed) << c.what;
}

} // namespace
