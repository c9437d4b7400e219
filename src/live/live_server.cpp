// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

// A connection that has not sent a whole request head in this time is closed: slow
// senders would otherwise keep a place among the 64 for ever.
constexpr int kHeadTimeoutMs = 10000;

QByteArray ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Watches the head of each request on one connection, as its bytes arrive.
class HeadWatch : public QObject {
public:
    explicit HeadWatch(QTcpSocket* socket)
        : QObject(socket)
    {
        timer.setSingleShot(true);
        timer.setInterval(kHeadTimeoutMs);
        connect(&timer, &QTimer::timeout, socket, &QTcpSocket::abort);
        timer.start();
    }
    RequestHeadLimit limit;
    QTimer timer;
};

} // namespace

LivePages ReadLivePages(const std::filesystem::path& folder)
{
    return {ReadFile(folder / "index.html"), ReadFile(folder / "overlay.html"), ReadFile(folder / "live.js"),
            ReadFile(folder / "live.css")};
}

LiveGuard::LiveGuard(QObject* parent)
    : QTcpServer(parent)
{
}

int LiveGuard::openConnections()
{
    sockets_.removeIf([](const QPointer<QTcpSocket>& s) { return !s || s->state() == QAbstractSocket::UnconnectedState; });
    return static_cast<int>(sockets_.size());
}

void LiveGuard::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (openConnections() >= kMaxLiveConnections) {
        Refuse(socket, "503 Service Unavailable", "Retry-After: 10\r\n");
        return;
    }
    sockets_.append(socket);
    auto* watch = new HeadWatch(socket);
    // Connected before the HTTP server's own reader, so this sees every byte first.
    connect(socket, &QTcpSocket::readyRead, watch, [this, socket, watch] {
        const QByteArray fresh = socket->peek(socket->bytesAvailable());
        if (fresh.isEmpty())
            return;
        if (!watch->timer.isActive())
            watch->timer.start();
        std::string_view rest(fresh.constData(), static_cast<std::size_t>(fresh.size()));
        switch (watch->limit.Feed(rest)) {
        case RequestHeadLimit::Verdict::More:
            return;
        case RequestHeadLimit::Verdict::Complete:
            watch->timer.stop();
            return;
        case RequestHeadLimit::Verdict::NotGet:
            Refuse(socket, "405 Method Not Allowed", "Allow: GET\r\n");
            return;
        case RequestHeadLimit::Verdict::LineTooLong:
            Refuse(socket, "414 URI Too Long");
            return;
        case RequestHeadLimit::Verdict::HeadTooLarge:
            Refuse(socket, "431 Request Header Fields Too Large");
            return;
        }
    });
    addPendingConnection(socket);
    emit newConnection();
}

void LiveGuard::Refuse(QTcpSocket* socket, const QByteArray& statusLine, const QByteArray& extraHeaders)
{
    // Nobody reads from this connection any more: not the HTTP server, not the watch.
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    const QByteArray body = statusLine + "\n";
    socket->write("HTTP/1.1 " + statusLine + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body);
    socket->disconnectFromHost();
}

LiveServer::LiveServer(LivePages pages, QByteArray token, QObject* parent)
    : QAbstractHttpServer(parent)
    , pages_(std::move(pages))
    , token_(std::move(token))
{
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &LiveServer::AcceptWebSockets);
}

LiveServer::~LiveServer()
{
    for (QWebSocket* c : clients_)
        c->abort();
}

LiveServer::Listening LiveServer::Listen(const QHostAddress& address, quint16 port)
{
    guard_ = new LiveGuard(this);
    if (!guard_->listen(address, port)) {
        Listening failed{0, guard_->serverError(), guard_->errorString()};
        delete guard_;
        guard_ = nullptr;
        return failed;
    }
    bind(guard_);
    return {guard_->serverPort(), QAbstractSocket::UnknownSocketError, {}};
}

void LiveServer::Publish(const QByteArray& json)
{
    state_ = json;
    const QString text = QString::fromUtf8(json);
    const QList<QWebSocket*> clients = clients_;
    for (QWebSocket* c : clients) {
        // A page that stopped reading is let go rather than fed without end.
        if (c->bytesToWrite() > kMaxPushBacklog) {
            c->abort();
            Drop(c);
            continue;
        }
        c->sendTextMessage(text);
    }
}

namespace {

LiveRequest RequestOf(const QUrl& url, const QByteArray& path, bool upgrade)
{
    LiveRequest r;
    r.path = std::string_view(path.constData(), static_cast<std::size_t>(path.size()));
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("token")))
        r.token = query.queryItemValue(QStringLiteral("token")).toStdString();
    r.webSocketUpgrade = upgrade;
    return r;
}

bool IsUpgrade(const QHttpServerRequest& request)
{
    return request.value(QByteArrayLiteral("upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) == 0;
}

void WriteError(QHttpServerResponder& responder, QHttpServerResponder::StatusCode status, const QByteArray& text)
{
    responder.write(text + '\n', {{"Content-Type", "text/plain; charset=utf-8"}, {"Cache-Control", "no-store"}}, status);
}

} // namespace

QByteArray LiveServer::Page(const QByteArray& page) const
{
    // The pages name their script and style with a placeholder for the token, so that
    // these too are asked for with it.
    QByteArray query;
    if (!token_.isEmpty())
        query = "?token=" + token_;
    QByteArray out = page;
    out.replace("{{query}}", query);
    return out;
}

bool LiveServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const QUrl url = request.url();
    const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    const bool upgrade = IsUpgrade(request);
    const LiveAnswer answer = AnswerFor(RequestOf(url, path, upgrade), token_.toStdString());
    // A WebSocket is left to Qt's handshake; one that is refused gets its answer below.
    if (upgrade)
        return answer == LiveAnswer::Push;
    if (request.method() != QHttpServerRequest::Method::Get)
        return false;
    QHttpServerResponder responder = makeResponder(request, socket);
    auto page = [&](const QByteArray& body, const QByteArray& type) {
        if (body.isEmpty()) {
            WriteError(responder, QHttpServerResponder::StatusCode::NotFound, "404 Not Found");
            return;
        }
        responder.write(body, {{"Content-Type", type}, {"Cache-Control", "no-store"}},
                        QHttpServerResponder::StatusCode::Ok);
    };
    switch (answer) {
    case LiveAnswer::FullPage:
        page(Page(pages_.full), "text/html; charset=utf-8");
        return true;
    case LiveAnswer::OverlayPage:
        page(Page(pages_.overlay), "text/html; charset=utf-8");
        return true;
    case LiveAnswer::State:
        page(state_, "application/json; charset=utf-8");
        return true;
    case LiveAnswer::Script:
        page(pages_.script, "text/javascript; charset=utf-8");
        return true;
    case LiveAnswer::Style:
        page(pages_.style, "text/css; charset=utf-8");
        return true;
    case LiveAnswer::Push:
    case LiveAnswer::UpgradeRequired:
    case LiveAnswer::Forbidden:
    case LiveAnswer::NotFound:
        break;
    }
    return false;
}

void LiveServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    if (request.method() != QHttpServerRequest::Method::Get) {
        responder.write(QByteArrayLiteral("405 Method Not Allowed\n"),
                        {{"Content-Type", "text/plain; charset=utf-8"}, {"Allow", "GET"}},
                        QHttpServerResponder::StatusCode::MethodNotAllowed);
        return;
    }
    const QUrl url = request.url();
    const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    switch (AnswerFor(RequestOf(url, path, IsUpgrade(request)), token_.toStdString())) {
    case LiveAnswer::Forbidden:
        WriteError(responder, QHttpServerResponder::StatusCode::Forbidden, "403 Forbidden");
        return;
    case LiveAnswer::UpgradeRequired:
        WriteError(responder, QHttpServerResponder::StatusCode::UpgradeRequired, "426 Upgrade Required");
        return;
    default:
        WriteError(responder, QHttpServerResponder::StatusCode::NotFound, "404 Not Found");
        return;
    }
}

void LiveServer::AcceptWebSockets()
{
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> ws = nextPendingWebSocketConnection();
        if (!ws)
            continue;
        const QUrl url = ws->requestUrl();
        const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
        QWebSocket* c = ws.release();
        c->setParent(this);
        if (AnswerFor(RequestOf(url, path, true), token_.toStdString()) != LiveAnswer::Push) {
            c->close(QWebSocketProtocol::CloseCodePolicyViolated);
            c->deleteLater();
            continue;
        }
        // Read-only: what a page sends is read and dropped, and kept small.
        c->setMaxAllowedIncomingFrameSize(1024);
        c->setMaxAllowedIncomingMessageSize(1024);
        connect(c, &QWebSocket::disconnected, this, [this, c] { Drop(c); });
        clients_.append(c);
        if (!state_.isEmpty())
            c->sendTextMessage(QString::fromUtf8(state_));
    }
}

void LiveServer::Drop(QWebSocket* client)
{
    if (clients_.removeOne(client))
        client->deleteLater();
}
