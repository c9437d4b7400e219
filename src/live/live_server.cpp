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

QByteArray ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A connection of the live view: what it may leave unsent is bounded at every write,
// whoever writes (the HTTP server, the WebSocket's own replies to pings, a state), and
// what it has sent is watched as it comes.
class GuardedSocket : public QTcpSocket {
public:
    explicit GuardedSocket(QObject* parent)
        : QTcpSocket(parent)
    {
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, this, &QTcpSocket::abort);
    }

    std::uint64_t id = 0;
    RequestHeadLimit head;
    bool pushing = false;         // past a WebSocket's head: frames come
    ClientFrames frames;
    bool closeAfterAnswer = false;
    qint64 fed = 0;               // unread bytes at the start of the buffer already looked at
    QTimer timer;                 // idle, head and linger deadlines

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        if (dropped_)
            return length;
        if (bytesToWrite() + length > kMaxPushBacklog) {
            // Let go, outside of whoever is writing now.
            dropped_ = true;
            QMetaObject::invokeMethod(this, &QAbstractSocket::abort, Qt::QueuedConnection);
            return length;
        }
        return QTcpSocket::writeData(data, length);
    }

private:
    bool dropped_ = false;
};

// A refused or finished connection is aborted this long after its close was asked for,
// should the client never read what is left.
constexpr int kLingerMs = 2000;

GuardedSocket* Guarded(QTcpSocket* socket)
{
    return dynamic_cast<GuardedSocket*>(socket);
}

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

void LiveGuard::Prune()
{
    // A WebSocket's socket may be deleted by the WebSocket, whose handshake also takes
    // the socket's signals over: gone and closed ones are looked for here.
    for (auto it = sockets_.begin(); it != sockets_.end();) {
        if (!it.value() || it.value()->state() == QAbstractSocket::UnconnectedState) {
            book_.Remove(it.key());
            it = sockets_.erase(it);
        } else {
            ++it;
        }
    }
}

int LiveGuard::openConnections()
{
    Prune();
    return book_.Count();
}

void LiveGuard::incomingConnection(qintptr descriptor)
{
    auto* socket = new GuardedSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setReadBufferSize(kReadChunk);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    Prune();
    socket->id = nextId_++;
    const ConnectionBook::Admission admission = book_.Admit(socket->id, GroupOf(socket->peerAddress()));
    if (!admission.accepted) {
        Refuse(socket, "503 Service Unavailable", "Retry-After: 10\r\n");
        return;
    }
    if (admission.evicted) {
        if (QTcpSocket* old = sockets_.take(*admission.evicted))
            old->abort();
    }
    sockets_.insert(socket->id, socket);
    socket->timer.start(kIdleTimeoutMs);
    // Connected before the HTTP server's own reader, so this sees every byte first.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { BeforeServer(socket); });
    addPendingConnection(socket);
    emit newConnection();
    // And after it: what it left unread has been looked at, and its answer is written.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { AfterServer(socket); });
}

void LiveGuard::BeforeServer(QTcpSocket* tcp)
{
    GuardedSocket* socket = Guarded(tcp);
    const qint64 available = socket->bytesAvailable();
    if (available <= socket->fed)
        return;
    // Only the bytes not looked at yet; the buffer holds at most kReadChunk.
    const QByteArray unread = socket->peek(available);
    std::string_view fresh(unread.constData() + socket->fed, static_cast<std::size_t>(available - socket->fed));
    socket->fed = available;
    while (!fresh.empty()) {
        // A head's first byte starts its deadline.
        if (!socket->head.Started())
            socket->timer.start(kHeadTimeoutMs);
        std::size_t used = 0;
        switch (socket->head.Feed(fresh, &used)) {
        case RequestHeadLimit::Verdict::More:
            return;
        case RequestHeadLimit::Verdict::Complete:
            if (socket->head.Facts().webSocket) {
                // The head ends `used` bytes into the fresh ones, which end the buffer.
                TakePush(socket, available - static_cast<qint64>(fresh.size() - used));
                return;
            }
            if (socket->head.Facts().closeAfterAnswer)
                socket->closeAfterAnswer = true;
            socket->timer.start(kIdleTimeoutMs);
            fresh.remove_prefix(used);
            continue;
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
    }
}

void LiveGuard::AfterServer(QTcpSocket* tcp)
{
    GuardedSocket* socket = Guarded(tcp);
    socket->fed = socket->bytesAvailable();
    if (socket->closeAfterAnswer && socket->state() == QAbstractSocket::ConnectedState) {
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        socket->disconnectFromHost();
        socket->timer.start(kLingerMs);
    }
}

void LiveGuard::Prove(QTcpSocket* tcp, bool pushing)
{
    GuardedSocket* socket = Guarded(tcp);
    if (!socket)
        return;
    book_.Prove(socket->id);
    if (pushing)
        socket->timer.stop();
}

void LiveGuard::TakePush(QTcpSocket* tcp, qint64 headEnd)
{
    GuardedSocket* socket = Guarded(tcp);
    // Neither the HTTP server nor the head's watch reads from it any more.
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    socket->read(headEnd);
    socket->fed = 0;
    if (!pushHandler_ || !pushHandler_(socket, socket->head.Facts())) {
        socket->disconnectFromHost();
        socket->timer.start(kLingerMs);
        return;
    }
    socket->pushing = true;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadPush(socket); });
    ReadPush(socket);
}

void LiveGuard::ReadPush(QTcpSocket* tcp)
{
    GuardedSocket* socket = Guarded(tcp);
    // Nobody else reads: at most kReadChunk at a time.
    const QByteArray bytes = socket->readAll();
    for (const ClientFrames::Event& e :
         socket->frames.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        switch (e.kind) {
        case ClientFrames::Event::Kind::Ping:
            socket->write(QByteArray::fromStdString(ServerFrame(FrameKind::Pong, e.payload)));
            break;
        case ClientFrames::Event::Kind::Close:
            ClosePush(socket, 1000);
            return;
        case ClientFrames::Event::Kind::Fail:
            ClosePush(socket, e.code);
            return;
        }
    }
}

void LiveGuard::ClosePush(QTcpSocket* tcp, std::uint16_t code)
{
    QObject::disconnect(tcp, &QTcpSocket::readyRead, nullptr, nullptr);
    tcp->write(QByteArray::fromStdString(CloseFrame(code)));
    tcp->disconnectFromHost();
    if (GuardedSocket* socket = Guarded(tcp))
        socket->timer.start(kLingerMs);
}

void LiveGuard::CloseAfterAnswer(QTcpSocket* tcp)
{
    if (GuardedSocket* socket = Guarded(tcp))
        socket->closeAfterAnswer = true;
}

void LiveGuard::Refuse(QTcpSocket* tcp, const QByteArray& statusLine, const QByteArray& extraHeaders)
{
    // Nobody reads from this connection any more: not the HTTP server, not the watch.
    QObject::disconnect(tcp, &QTcpSocket::readyRead, nullptr, nullptr);
    const QByteArray body = statusLine + "\n";
    tcp->write("HTTP/1.1 " + statusLine + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body);
    tcp->disconnectFromHost();
    if (GuardedSocket* socket = Guarded(tcp))
        socket->timer.start(kLingerMs);
}

LiveServer::LiveServer(LivePages pages, QByteArray token, std::vector<std::string> hostNames, QObject* parent)
    : QAbstractHttpServer(parent)
    , pages_(std::move(pages))
    , token_(std::move(token))
    , hostNames_(std::move(hostNames))
{

}

LiveServer::~LiveServer()
{
    for (QTcpSocket* c : clients_)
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
    guard_->SetPushHandler([this](QTcpSocket* socket, const HeadFacts& head) { return AcceptPush(socket, head); });
    bind(guard_);
    port_ = guard_->serverPort();
    return {guard_->serverPort(), QAbstractSocket::UnknownSocketError, {}};
}

void LiveServer::Publish(const QByteArray& json)
{
    state_ = json;
    const QByteArray frame = QByteArray::fromStdString(ServerFrame(FrameKind::Text, json.toStdString()));
    const QList<QTcpSocket*> clients = clients_;
    for (QTcpSocket* c : clients) {
        // A page that stopped reading is let go rather than fed without end.
        if (c->bytesToWrite() > kMaxPushBacklog) {
            c->abort();
            Drop(c);
            continue;
        }
        c->write(frame);
    }
}

namespace {

QByteArray PathOf(const QHttpServerRequest& request)
{
    return request.url().path(QUrl::FullyEncoded).toUtf8();
}

std::optional<std::string> Field(const QHttpServerRequest& request, const QByteArray& name)
{
    const QByteArray value = request.value(name);
    if (value.isNull())
        return std::nullopt;
    return value.toStdString();
}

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

LiveRequest LiveServer::RequestOf(const QHttpServerRequest& request, const QByteArray& path) const
{
    const QUrl url = request.url();
    LiveRequest r = ::RequestOf(url, path, IsUpgrade(request));
    const std::string host = request.value("host").toStdString();
    r.hostAllowed = HostAllowed(host, hostNames_, port_);
    r.originAllowed = OriginAllowed(Field(request, "origin"), host, Field(request, "sec-fetch-site"));
    return r;
}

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
    const QByteArray path = PathOf(request);
    const LiveRequest asked = RequestOf(request, path);
    const bool upgrade = asked.webSocketUpgrade;
    const LiveAnswer answer = AnswerFor(asked, token_.toStdString());
    // A WebSocket is left to Qt's handshake; one that is refused gets its answer below.
    // The push channel is served by the guard (AcceptPush); an upgrade here is refused.
    if (upgrade)
        return false;
    if (request.method() != QHttpServerRequest::Method::Get)
        return false;
    QHttpServerResponder responder = makeResponder(request, socket);
    auto page = [&](const QByteArray& body, const QByteArray& type) {
        if (body.isEmpty()) {
            WriteError(responder, QHttpServerResponder::StatusCode::NotFound, "404 Not Found");
            guard_->CloseAfterAnswer(socket);
            return;
        }
        guard_->Prove(socket, false);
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
    // Every answer here is a refusal, and ends the connection.
    guard_->CloseAfterAnswer(socket);
    QHttpServerResponder responder = makeResponder(request, socket);
    if (request.method() != QHttpServerRequest::Method::Get) {
        responder.write(QByteArrayLiteral("405 Method Not Allowed\n"),
                        {{"Content-Type", "text/plain; charset=utf-8"}, {"Allow", "GET"}},
                        QHttpServerResponder::StatusCode::MethodNotAllowed);
        return;
    }
    const QByteArray path = PathOf(request);
    switch (AnswerFor(RequestOf(request, path), token_.toStdString())) {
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

bool LiveServer::AcceptPush(QTcpSocket* socket, const HeadFacts& head)
{
    const QUrl url(QString::fromStdString(head.target));
    const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    LiveRequest request = ::RequestOf(url, path, true);
    const std::string host = head.host.value_or("");
    request.hostAllowed = HostAllowed(host, hostNames_, port_);
    request.originAllowed = OriginAllowed(head.origin, host, head.fetchSite);
    const auto refuse = [&](const QByteArray& status, const QByteArray& extra = {}) {
        const QByteArray body = status + "\n";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body);
        return false;
    };
    switch (AnswerFor(request, token_.toStdString())) {
    case LiveAnswer::Push:
        break;
    case LiveAnswer::Forbidden:
        return refuse("403 Forbidden");
    default:
        return refuse("404 Not Found");
    }
    if (!head.webSocketKey || head.webSocketKey->empty())
        return refuse("400 Bad Request");
    if (head.webSocketVersion.value_or("") != "13")
        return refuse("426 Upgrade Required", "Sec-WebSocket-Version: 13\r\n");
    socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Accept: " + QByteArray::fromStdString(WebSocketAccept(*head.webSocketKey)) + "\r\n\r\n");
    guard_->Prove(socket, true);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Drop(socket); });
    connect(socket, &QObject::destroyed, this, [this, socket] {
        clients_.removeOne(socket);
        hearing_.removeOne(socket);
    });
    clients_.append(socket);
    if (QUrlQuery(url).queryItemValue(QStringLiteral("sound")) == QLatin1String("1"))
        hearing_.append(socket);
    if (!state_.isEmpty())
        socket->write(QByteArray::fromStdString(ServerFrame(FrameKind::Text, state_.toStdString())));
    return true;
}

void LiveServer::Drop(QTcpSocket* client)
{
    clients_.removeOne(client);
    hearing_.removeOne(client);
}

void LiveServer::SendSound(const QByteArray& frame)
{
    const QList<QTcpSocket*> hearing = hearing_;
    for (QTcpSocket* c : hearing) {
        if (c->bytesToWrite() > kMaxPushBacklog) {
            c->abort();
            Drop(c);
            continue;
        }
        c->write(frame);
    }
}

void LiveServer::PublishSoundStart(int rate, qint64 wallMs)
{
    ++soundId_;
    const QByteArray json = "{\"sound\":\"start\",\"id\":" + QByteArray::number(soundId_) + ",\"rate\":" +
                            QByteArray::number(rate) + ",\"at\":" + QByteArray::number(wallMs) + "}";
    SendSound(QByteArray::fromStdString(ServerFrame(FrameKind::Text, json.toStdString())));
}

void LiveServer::PublishSoundSamples(const QByteArray& samples)
{
    SendSound(QByteArray::fromStdString(ServerFrame(FrameKind::Binary, samples.toStdString())));
}

void LiveServer::PublishSoundEnd()
{
    const QByteArray json = "{\"sound\":\"end\",\"id\":" + QByteArray::number(soundId_) + "}";
    SendSound(QByteArray::fromStdString(ServerFrame(FrameKind::Text, json.toStdString())));
}
