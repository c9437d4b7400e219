// SPDX-License-Identifier: GPL-3.0-or-later
// A notice of the real desktop services during a game: a line inside the clock's window,
// never a window of its own (which a Wayland compositor activates whatever it is asked),
// never the keyboard's, readable by a screen reader, and out of the way of clicks.
#include "ui/qt_desktop_services.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class Notice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The move sound's file is the program's own; no sound server is asked.
        qputenv("KOE_SOUND", "silent");
        services_ = std::make_unique<QtDesktopServices>(std::filesystem::path(KURENAI_DIR) / "Data" / "decision2.mp3");
        window_.resize(760, 445);
        auto* layout = new QVBoxLayout(&window_);
        keys_ = new QLineEdit(&window_);
        layout->addWidget(keys_);
        window_.show();
        window_.activateWindow();
        keys_->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    std::unique_ptr<QtDesktopServices> services_;
    QWidget window_;
    QLineEdit* keys_ = nullptr;
};

TEST_F(Notice, IsALineInsideTheWindowThatNeverTakesTheKeyboard)
{
    const QString text = QStringLiteral("しゃべるのに失敗しました。");
    QPointer<QWidget> notice = services_->notice(keys_, text);
    ASSERT_TRUE(notice);
    QCoreApplication::processEvents();
    EXPECT_FALSE(notice->isWindow()) << "a window of its own";
    EXPECT_EQ(notice->window(), &window_);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(QApplication::focusWidget(), keys_) << "the keyboard left the clock";
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    EXPECT_EQ(keys_->text(), "abc");

    // Below the window's figures, at its bottom edge, where a click goes to what it covers.
    const QRect strip = notice->parentWidget()->geometry();
    EXPECT_EQ(strip.bottom(), window_.height() - 1);
    EXPECT_EQ(strip.width(), window_.width());
    EXPECT_LT(strip.height(), window_.height() / 2);
    EXPECT_TRUE(notice->parentWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));

    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(notice);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(QAccessible::Name), text);
    EXPECT_EQ(read->role(), QAccessible::AlertMessage) << "not read as it appears";

    notice->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(notice) << "a closed line stays";
}

TEST_F(Notice, FromADialogGoesToTheClocksWindow)
{
    QWidget dialog(&window_, Qt::Dialog);
    dialog.show();
    QPointer<QWidget> notice = services_->notice(&dialog, QStringLiteral("背景の画像を読み込めませんでした。"));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->window(), &window_);
}

TEST_F(Notice, SeveralAtOnceAreAllShown)
{
    const QStringList texts = {QStringLiteral("一つ目"), QStringLiteral("二つ目")};
    QList<QPointer<QWidget>> lines;
    for (const QString& t : texts)
        lines.append(services_->notice(&window_, t));
    QCoreApplication::processEvents();
    ASSERT_TRUE(lines[0] && lines[1]);
    EXPECT_TRUE(lines[0]->isVisible());
    EXPECT_TRUE(lines[1]->isVisible());
    EXPECT_NE(lines[0]->geometry().top(), lines[1]->geometry().top());
    lines[0]->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(lines[1]->isVisible()) << "closing one closed the other";
}

} // namespace
