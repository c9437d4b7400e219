// SPDX-License-Identifier: GPL-3.0-or-later
// 大会本部's pages on 127.0.0.1, asked by a client of the test: the boards as JSON, one
// board for an overlay, the pages themselves, and what is not served.
#include "hall/hall_boards.h"
#include "hall/hall_server.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The status stays 0 when no HTTP answer came, so it cannot be mistaken for a real code.
struct Answer {
    int status = 0;
    QByteArray body;
};

// Makes an asynchronous request look like a plain call. wait() turns the event loop of this
// thread, where the test's server was made too, and gives up after 5 seconds.
Answer Ask(quint16 port, const QString& path, bool post = false)
{
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    QNetworkReply* reply = post ? net.post(request, QByteArray("x")) : net.get(request);
    QSignalSpy done(reply, &QNetworkReply::finished);
    EXPECT_TRUE(done.wait(5000)) << path.toStdString();
    // The body has to be read here: the reply belongs to net, which is destroyed when the function
    // returns.
    Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return a;
}

std::string State(int board, const char* figures)
{
    return "{\"board\":" + std::to_string(board) + ",\"clock\":\"c\",\"time\":1,\"phase\":\"running\",\"teban\":0,"
           "\"tesu\":3,\"sides\":[{\"caption\":\"先手 山田\",\"figures\":\"" + figures +
           "\"},{\"caption\":\"後手 佐藤\",\"figures\":\"00:10:00\"}]}";
}

TEST(HallServer, ServesEveryBoardAndEachBoardAlone)
{
    HallBoards boards("e");
    // Sent out of order, with figures that match the board number, so a mixed-up board shows at
    // once.
    boards.Receive("kurenai/e/boards/7/state", State(7, "00:07:00"), 0);
    boards.Receive("kurenai/e/boards/2/state", State(2, "00:02:00"), 0);
    boards.Receive("kurenai/e/boards/2/online", "0", 0);
    // Declared after the boards it serves, so it is destroyed before them.
    HallServer server(boards);
    // Port 0 lets the system pick a free one, so test runs do not collide. Listen returns the port
    // in use.
    const quint16 port = server.Listen(0);
    ASSERT_NE(port, 0);

    const Answer all = Ask(port, "/hall.json");
    EXPECT_EQ(all.status, 200);
    const QJsonArray list = QJsonDocument::fromJson(all.body).object().value("boards").toArray();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toObject().value("board").toInt(), 2);
    // The default of true makes a missing or non-boolean "online" fail here; with false it would
    // pass unnoticed.
    EXPECT_FALSE(list[0].toObject().value("online").toBool(true));
    EXPECT_EQ(list[1].toObject().value("state").toObject().value("sides").toArray()[0].toObject().value("figures"),
              "00:07:00");

    const Answer one = Ask(port, "/board.json?board=7");
    EXPECT_EQ(one.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(one.body).object().value("board").toInt(), 7);
    // A board that has sent nothing, a number that cannot be read and no number at all are
    // answered alike, with 404.
    for (const char* missing : {"/board.json?board=3", "/board.json?board=x", "/board.json", "/state", "/"})
        EXPECT_EQ(Ask(port, missing).status, 404) << missing;
    EXPECT_NE(Ask(port, "/hall.json", true).status, 200);

    const Answer hall = Ask(port, "/hall");
    EXPECT_EQ(hall.status, 200);
    // The page must name the JSON address it draws from, so renaming that address breaks this
    // check.
    EXPECT_TRUE(hall.body.contains("/hall.json"));
    const Answer overlay = Ask(port, "/overlay?board=7");
    EXPECT_EQ(overlay.status, 200);
    EXPECT_TRUE(overlay.body.contains("/board.json?board="));
}

} // namespace

int main(int argc, char** argv)
{
    // The event loop and the network classes need an application object, so it is made before any
    // test runs.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
