// SPDX-License-Identifier: GPL-3.0-or-later
// 大会本部's window without a broker, fed the boards' messages: the answers of the boards
// to the organiser's command, shown in the table and in one line, with no box.
#include "hall/hall_start.h"
#include "recorder.h"
#include "test_broker.h"
#include "tournament/topics.h"
#include "hall/hall_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

std::string Topic(int board, const char* leaf)
{
    return "kurenai/e/boards/" + std::to_string(board) + "/" + leaf;
}

// Each board gets a clock id of its own, c1 for board 1 and so on.
std::string State(int board)
{
    return "{\"board\":" + std::to_string(board) + ",\"clock\":\"c" + std::to_string(board) +
           "\",\"time\":1,\"phase\":\"running\",\"teban\":0,\"tesu\":3,"
           "\"sides\":[{\"caption\":\"先手 山田\",\"figures\":\"00:09:00\"},{\"caption\":\"後手 佐藤\",\"figures\":\"00:10:00\"}]}";
}

// Finds the first child whose accessible name or "text" property equals the text, or returns null.
// Buttons are found by their text, so the "&" of the shortcut must be included. Labels whose text
// changes are found by their accessible name.
template <typename T>
T* Named(QWidget& root, const QString& text)
{
    for (T* w : root.findChildren<T*>())
        if (w->accessibleName() == text || w->property("text").toString() == text)
            return w;
    return nullptr;
}

TEST(HallWindow, ABoardThatRefusesTheCommandIsShownWithItsReason)
{
    HallSettings settings;
    settings.event = "e";
    // With false the window is fed by hand through Receive. The broker test below leaves the
    // argument out.
    HallWindow hall(settings, false);
    hall.show();
    for (int b : {1, 2, 3}) {
        hall.Receive(Topic(b, "online"), "1");
        hall.Receive(Topic(b, "state"), State(b));
    }
    QPushButton* pause = Named<QPushButton>(hall, QStringLiteral("全時計停止(&P)"));
    ASSERT_TRUE(pause);
    pause->click();
    // The question must be a child of the window that does not block. If the click ran a loop of
    // its own, it would not return and nobody could press Yes.
    auto* question = hall.findChild<QMessageBox*>();
    ASSERT_TRUE(question);
    question->button(QMessageBox::Yes)->click();
    // Lets the window act on the answer before its command id is read.
    QCoreApplication::processEvents();
    // The window makes up the id, so the acks below have to quote it to count as answers to this
    // command.
    const std::string id = hall.LastCommandId();
    ASSERT_FALSE(id.empty());

    hall.Receive(Topic(1, "ack"), R"({"board":1,"time":2,"id":")" + id + R"(","command":"pause","accepted":true})");
    hall.Receive(Topic(2, "ack"), R"({"board":2,"time":2,"id":")" + id +
                                      R"(","command":"pause","accepted":false,"reason":"時計が動いていません"})");
    hall.Refresh();
    QLabel* answers = Named<QLabel>(hall, QStringLiteral("指示への応答"));
    ASSERT_TRUE(answers);
    EXPECT_EQ(answers->text(), "全時計停止: 受付 1盤、拒否 1盤（第2盤 時計が動いていません）、応答なし 1盤");
    EXPECT_EQ(answers->accessibleDescription(), answers->text());
    auto* table = Named<QTableWidget>(hall, QStringLiteral("各盤の時計"));
    ASSERT_TRUE(table);
    // The answers are in the last column, and rows follow board order, so row 0 is board 1.
    const int column = table->columnCount() - 1;
    EXPECT_EQ(table->horizontalHeaderItem(column)->text(), "指示への応答");
    EXPECT_EQ(table->item(0, column)->text(), "受付");
    EXPECT_EQ(table->item(1, column)->text(), "拒否（時計が動いていません）");
    EXPECT_EQ(table->item(2, column)->text(), "");
    // Nothing of it asks for the keyboard.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Closed boxes may still exist as hidden widgets, so visibility is what is checked.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_TRUE(w == &hall || !w->isVisible()) << w->metaObject()->className();

    // The next command starts its answers afresh.
    Named<QPushButton>(hall, QStringLiteral("全時計再開(&R)"))->click();
    // The first question may still be among the children, so only the visible box is answered.
    for (QMessageBox* box : hall.findChildren<QMessageBox*>())
        if (box->isVisible())
            box->button(QMessageBox::Yes)->click();
    QCoreApplication::processEvents();
    // The new id is what sets the old answers aside: the acks for the first command no longer
    // match, and all three boards count as silent again.
    ASSERT_NE(hall.LastCommandId(), id);
    EXPECT_EQ(answers->text(), "全時計再開: 受付 0盤、応答なし 3盤");
    EXPECT_EQ(table->item(1, column)->text(), "");
}

// Keeps the event loop turning for at least ms milliseconds. A plain sleep would hold up the
// timers and sockets the window depends on.
void PumpFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(HallWindow, ACommandGivenWhileTheBrokerIsAwayIsNotSentLate)
{
    if (!TestBroker::Available())
        GTEST_SKIP() << "mosquitto is not installed (scripts/setup installs it)";
    TestBroker broker(1);
    BrokerSettings b;
    b.port = broker.Port();
    b.user = BoardUser(1);
    b.password = BoardPassword(1);
    // Made before the link that is given its callbacks, so it is destroyed after it.
    Recorder board;
    MqttLink boardLink(b, "board-1", std::nullopt, {EventCommandTopic(kTestEvent)}, board.Callbacks());
    // The board must have been connected once before the broker stops, so that its link has
    // something to return to later.
    ASSERT_TRUE(board.WaitConnected());
    broker.Stop();

    HallSettings settings;
    settings.event = kTestEvent;
    settings.broker.port = broker.Port();
    settings.broker.user = "hall";
    settings.broker.password = kHallPassword;
    HallWindow hall(settings);
    hall.show();
    PumpFor(500);
    Named<QPushButton>(hall, QStringLiteral("全時計停止(&P)"))->click();
    hall.findChild<QMessageBox*>()->button(QMessageBox::Yes)->click();
    QCoreApplication::processEvents();
    QLabel* answers = Named<QLabel>(hall, QStringLiteral("指示への応答"));
    ASSERT_TRUE(answers);
    EXPECT_EQ(answers->text(), "全時計停止: ブローカーと未接続のため送れませんでした");

    // The broker back: the organiser's pause of minutes ago must not stop the clocks now.
    broker.Start();
    // Three states are up, down and up again. Asking only for a connected last state could be met
    // by the first connection, before the loss was noticed.
    ASSERT_TRUE(board.WaitFor([](auto&, auto& s) { return s.size() >= 3 && s.back().connected; }, 40));
    QElapsedTimer t;
    t.start();
    // The hall has its own link and may return later than the board's, so it is waited for
    // separately, up to 40 seconds.
    while (t.elapsed() < 40'000 && !Named<QLabel>(hall, QStringLiteral("大会本部の接続"))->text().startsWith(QStringLiteral("ブローカーに接続中")))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_LT(t.elapsed(), 40'000) << Named<QLabel>(hall, QStringLiteral("大会本部の接続"))->text().toStdString();
    // Both ends are connected now. A command held back would need a moment to travel, so a second
    // passes before the board's messages are judged.
    PumpFor(1000);
    for (const Received& r : board.Messages())
        ADD_FAILURE() << "sent late: " << r.payload;
}

TEST(HallStartAt, ATimeAlreadyGoneIsAskedAsAStartNow)
{
    // A time equal to now counts as gone: 10:00 at 10:00:00 is asked as a start now, while one
    // second earlier it is still ahead. Both are times of the same day, so 23:59 asked at 00:01
    // lies ahead.
    const struct {
        QTime at, now;
        const char* question;
        const char* at_sent;
    } cases[] = {
        {QTime(10, 0), QTime(9, 59, 59), "すべての盤の対局を 10:00 に開始しますか？", "10:00"},
        {QTime(10, 0), QTime(10, 0, 0), "10:00 は過ぎています。すべての盤の対局を今開始しますか？", ""},
        {QTime(10, 0), QTime(10, 0, 30), "10:00 は過ぎています。すべての盤の対局を今開始しますか？", ""},
        {QTime(9, 5), QTime(9, 30), "09:05 は過ぎています。すべての盤の対局を今開始しますか？", ""},
        {QTime(23, 59), QTime(0, 1), "すべての盤の対局を 23:59 に開始しますか？", "23:59"},
    };
    for (const auto& c : cases) {
        const HallStartAt a = StartAtQuestion(c.at, c.now);
        EXPECT_EQ(a.question, QString::fromUtf8(c.question)) << c.now.toString().toStdString();
        EXPECT_EQ(a.at, QString::fromUtf8(c.at_sent)) << c.now.toString().toStdString();
        // An empty "at" means start now, and the name of the command follows it: 全対局開始 without a
        // time, or for example 10:00に開始 with one.
        EXPECT_EQ(a.what, a.at.isEmpty() ? QStringLiteral("全対局開始") : a.at + QStringLiteral("に開始"));
    }
}

} // namespace
