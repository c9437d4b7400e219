// SPDX-License-Identifier: GPL-3.0-or-later
// A small HTTP server on 127.0.0.1 for the update check, run by the test's own event
// loop: each path answers from a script (status, Location, cookies, a delay, or no
// answer at all), and every request is recorded with its method and headers.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <stdexcept>

class LocalHttpServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray location{};   // sent as Location when not empty
        QByteArray setCookie{};  // sent as Set-Cookie when not empty
        QByteArray needsCookie{}; // without this Cookie header the path answers 403
        int delayMs = 0;         // the answer waits this long
        bool never = false;      // the connection is accepted and left without an answer
    };
    struct Request {
        QByteArray method, path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    LocalHttpServer()
    {
        if (!server_.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("cannot listen on 127.0.0.1");
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection())
                Serve(s);
        });
    }

    ~LocalHttpServer() override
    {
        // The connections go first: closing one reports its end to a handler that reads
        // the buffers, which are gone once the members are destroyed.
        for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) {
            socket->disconnect(this);
            delete socket;
        }
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }

    // The answers of a path, one per request in turn; the last one repeats.
    void route(const QByteArray& path, QList<Answer> answers) { routes_[path] = std::move(answers); }
    void route(const QByteArray& path, Answer answer) { route(path, QList<Answer>{answer}); }

    QList<Request> requests;

    QList<QByteArray> paths() const
    {
        QList<QByteArray> all;
        for (const Request& r : requests)
            all.append(r.path);
        return all;
    }

    // An address where nothing listens: a port just given up by a server of our own.
    static QString closedPortBase()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1/").arg(port);
    }

private:
    void Serve(QTcpSocket* socket)
    {
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            buffers_[socket] += socket->readAll();
            QByteArray& buffer = buffers_[socket];
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer.left(end);
            buffer.remove(0, end + 4);
            Respond(socket, Parse(head));
        });
    }

    static Request Parse(const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        Request r;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        return r;
    }

    void Respond(QTcpSocket* socket, const Request& request)
    {
        requests.append(request);
        QList<Answer>& script = routes_[request.path];
        Answer a;
        if (script.isEmpty())
            a.status = 404;
        else
            a = script.size() > 1 ? script.takeFirst() : script.first();
        if (a.never)
            return;
        if (!a.needsCookie.isEmpty() && !request.headers.value("cookie").contains(a.needsCookie))
            a = {.status = 403};
        QByteArray text = "HTTP/1.1 " + QByteArray::number(a.status) + " Scripted\r\n";
        if (!a.location.isEmpty())
            text += "Location: " + a.location + "\r\n";
        if (!a.setCookie.isEmpty())
            text += "Set-Cookie: " + a.setCookie + "\r\n";
        text += "Content-Length: 0\r\nConnection: close\r\n\r\n";
        const QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(a.delayMs, this, [guarded, text] {
            if (!guarded)
                return;
            guarded->write(text);
            guarded->disconnectFromHost();
        });
    }

    QTcpServer server_;
    QHash<QByteArray, QList<Answer>> routes_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};
