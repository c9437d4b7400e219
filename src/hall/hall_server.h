// SPDX-License-Identifier: GPL-3.0-or-later
// 大会本部's pages for browsers, on this computer only (127.0.0.1): /hall every board, for
// a projector or a phone, and /overlay?board=N one board as a bar on a transparent
// background, so one streaming machine can show any board. The pages ask for
// /hall.json or /board.json?board=N once a second. Read-only: only GET is answered.
#pragma once
#include <QByteArray>
#include <QObject>

#include <memory>

class HallBoards;
class QHttpServer;

class HallServer : public QObject {
    Q_OBJECT
public:
    HallServer(const HallBoards& boards, QObject* parent = nullptr);
    ~HallServer() override;
    // The port listened on, or 0 when it cannot (the port in use, say).
    quint16 Listen(quint16 port);

    // {"boards":[{"board":N,"online":…,"conflict":…,"state":{…}|null},…]}
    static QByteArray HallJson(const HallBoards& boards);
    // The board's entry as in HallJson, or nothing when the hall has not heard of it.
    static QByteArray BoardJson(const HallBoards& boards, int board);

private:
    const HallBoards& boards_;
    std::unique_ptr<QHttpServer> server_;
};
