// SPDX-License-Identifier: GPL-3.0-or-later
// The live view's server: the pages, /state and the push channel, built on Qt's HTTP
// server and WebSockets. It lives in a thread of its own (live_view.h), so no client,
// however slow or hostile, can hold up the window; the window hands it each new state.
#pragma once
#include "connection_book.h"
#include "push_frames.h"
#include "request_rules.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QTcpSocket;

// The files the pages are made of, read once when the server starts.
struct LivePages {
    QByteArray full;    // index.html
    QByteArray overlay; // overlay.html
    QByteArray script;  // live.js
    QByteArray style;   // live.css
};
// Reads them from `folder` (its name as the file system has it, in any bytes); a missing
// file leaves its page empty, served as 404.
LivePages ReadLivePages(const std::filesystem::path& folder);

// Accepts connections and guards them before the HTTP server sees a byte: Qt's server
// sets no bound on the number of connections, on the size of a request's head, on what
// waits to be sent, nor on how long a connection may stay silent, and serves other
// methods than GET with its own answers. Refusals are written here, and the connection
// closed.
class LiveGuard : public QTcpServer {
    Q_OBJECT
public:
    explicit LiveGuard(QObject* parent = nullptr);
    int openConnections();
    // The connection asked for something the view serves (with the token, where one is
    // asked for): it keeps its place when all are taken. `pushing`: it is a page's push
    // channel now, which stays open as long as the page.
    void Prove(QTcpSocket* socket, bool pushing);
    // Ends the connection once the answer being written has gone.
    void CloseAfterAnswer(QTcpSocket* socket);
    // Called with a WebSocket's head instead of the HTTP server (whose WebSocket does
    // not refuse what the standard says to refuse): true when it answered 101 and the
    // connection is a push channel now, false when it wrote its refusal.
    using PushHandler = std::function<bool(QTcpSocket*, const HeadFacts&)>;
    void SetPushHandler(PushHandler handler) { pushHandler_ = std::move(handler); }
    // Ends the connection as a WebSocket does, with a close frame, once it has gone.
    void ClosePush(QTcpSocket* socket, std::uint16_t code);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void Refuse(QTcpSocket* socket, const QByteArray& statusLine, const QByteArray& extraHeaders = {});
    void BeforeServer(QTcpSocket* socket);
    void AfterServer(QTcpSocket* socket);
    void Prune();
    void TakePush(QTcpSocket* socket, qint64 headEnd);
    void ReadPush(QTcpSocket* socket);
    PushHandler pushHandler_;
    ConnectionBook book_{kMaxLiveConnections};
    std::uint64_t nextId_ = 1;
    QHash<std::uint64_t, QPointer<QTcpSocket>> sockets_;
};

class LiveServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    // `hostNames`: the names a request's Host may give (see HostAllowed).
    LiveServer(LivePages pages, QByteArray token, std::vector<std::string> hostNames, QObject* parent = nullptr);
    ~LiveServer() override;

    // 0 and an empty error on success, with the port really listened on.
    struct Listening {
        quint16 port = 0;
        QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
        QString errorText;
    };
    Listening Listen(const QHostAddress& address, quint16 port);

    // The state every page shows from now on, sent to every page listening.
    void Publish(const QByteArray& json);

    int PushClients() const { return static_cast<int>(clients_.size()); }

    // The clock's voice, to the pages that asked for it (?sound=1): a text's start (its
    // rate and the wall-clock time its first sample went to the device), its samples
    // (16-bit little-endian mono) and its end.
    void PublishSoundStart(int rate, qint64 wallMs);
    void PublishSoundSamples(const QByteArray& samples);
    void PublishSoundEnd();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    bool AcceptPush(QTcpSocket* socket, const HeadFacts& head);
    void Drop(QTcpSocket* client);
    QByteArray Page(const QByteArray& page) const;
    // `path` (PathOf) must outlive the answer: the request only views it.
    LiveRequest RequestOf(const QHttpServerRequest& request, const QByteArray& path) const;
    LivePages pages_;
    QByteArray token_;
    std::vector<std::string> hostNames_;
    int port_ = 0;
    QByteArray state_;
    QList<QTcpSocket*> clients_; // the push channels
    QList<QTcpSocket*> hearing_; // those of them that asked for sound
    qint64 soundId_ = 0;
    void SendSound(const QByteArray& frame);
    LiveGuard* guard_ = nullptr;
};

// The most any connection may leave unsent, whatever wrote it (an answer, a state, the
// automatic reply to a ping); a client that stops reading loses its connection past it
// (a page reconnects by itself once it reads again).
inline constexpr qint64 kMaxPushBacklog = 64 * 1024;
// What the server takes from one connection at a time: a client sending faster than it
// is read waits in the system's buffers, not in the clock's memory.
inline constexpr qint64 kReadChunk = 16 * 1024;
