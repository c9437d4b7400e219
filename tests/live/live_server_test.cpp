// SPDX-License-Identifier: GPL-3.0-or-later
// The live view's server in its own thread, against clients of the test. Every client
// connects to 127.0.0.1, also when the server listens on every interface.
#include "live/live_sound.h"
#include "live/live_view.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives a real LiveView over loopback sockets and checks what clients of several kinds see. The
// fixture writes small pages to a temporary folder, Start() applies settings on a free port, and
// Publish() hands in the states that pages should then show. Plain requests go through Exchange(),
// which blocks on its own socket, while PushClient depends on Qt events and so is watched through
// WaitFor(). NeverReader stands for a page that has stalled. The application object made in main()
// must exist before any of this runs.
const std::string kToken = "00112233445566778899aabbccddeeff";

// A port free at this moment.
int FreePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose. The probe stops listening when it is destroyed on return,
    // which leaves the port for the server under test. A result of 0 means that no port was found.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// A status of 0 means no HTTP/1.1 status line was read, for instance because the connection
// failed.
struct Response {
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool closed = false; // the server closed the connection after answering
};

// Sends `request` as it is and reads one answer (or until the server closes).
// `closeWaitMs`: how long to wait for the server to close after its answer.
Response Exchange(int port, const QByteArray& request, int waitMs = 5000, int closeWaitMs = 0)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    Response r;
    if (!socket.waitForConnected(waitMs))
        return r;
    socket.write(request);
    socket.waitForBytesWritten(waitMs);
    QByteArray all;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs) {
        const int end = all.indexOf("\r\n\r\n");
        if (end >= 0) {
            r.head = all.left(end);
            const int at = r.head.toLower().indexOf("content-length:");
            const int length = at < 0 ? 0 : r.head.mid(at + 15, r.head.indexOf('\r', at) - at - 15).trimmed().toInt();
            if (all.size() - end - 4 >= length) {
                r.body = all.mid(end + 4, length);
                break;
            }
        }
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(100))
            all += socket.readAll();
    }
    if (r.head.startsWith("HTTP/1.1 "))
        r.status = r.head.mid(9, 3).toInt();
    // A refusal closes the connection; an answer served keeps it open for the next request.
    if (r.head.toLower().contains("connection: close") && socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(waitMs);
    if (closeWaitMs > 0 && socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(closeWaitMs);
    r.closed = socket.state() == QAbstractSocket::UnconnectedState;
    return r;
}

// Opens a new connection for each request. The target is sent exactly as written, so the caller
// adds any query with the token.
Response Get(int port, const QByteArray& target)
{
    return Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

// Waits, processing events, until `done` or the time is up.
template <typename F>
bool WaitFor(F done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done())
            return true;
        if (clock.elapsed() >= ms)
            return false;
        QTest::qWait(10);
    }
}


#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' run-time library counts the heap it has handed out and not taken back.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// Memory this process holds (the server runs in it), in kB: its resident memory, or under
// a sanitizer the live heap, since the sanitizer keeps freed blocks resident a while (to
// catch their use after the free) and its shadow grows with every block touched.
long HeldKb()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
#endif
}

// A client of raw bytes on a plain socket, to 127.0.0.1 or ::1: sends what a browser
// never would, as fast as the system takes it, and sees when the server lets it go.
class RawClient {
public:
    explicit RawClient(int port, bool v6 = false, int receiveBuffer = 0)
    {
        fd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        if (v6) {
            sockaddr_in6 a{};
            a.sin6_family = AF_INET6;
            a.sin6_port = htons(static_cast<uint16_t>(port));
            a.sin6_addr = in6addr_loopback;
            connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        } else {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<uint16_t>(port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        }
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    bool connected() const { return connected_; }

    bool Send(const std::string& bytes)
    {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Sends `unit` again and again for up to `ms`, without blocking, letting the server's
    // thread run; stops when the server has closed. Returns the bytes the system took.
    long long Flood(const std::string& unit, int ms)
    {
        std::string block;
        while (block.size() < 65536)
            block += unit;
        long long sent = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && !Closed()) {
            const ssize_t n = ::send(fd_, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                sent += n;
            else if (errno != EAGAIN && errno != EWOULDBLOCK)
                break;
            else {
                pollfd p{fd_, POLLOUT, 0};
                ::poll(&p, 1, 10);
            }
        }
        return sent;
    }
    // True once the server has closed or reset the connection; reads nothing.
    bool Closed() const
    {
        pollfd p{fd_, POLLRDHUP, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }
    // Reads what has come (the first 4 KB are kept).
    void Read()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0)
                return;
            received_.append(buffer, static_cast<std::size_t>(n));
            if (received_.size() > 4096)
                received_.erase(4096);
        }
    }
    // The first bytes the server sent (as far as Closed() has read them).
    const std::string& Received() const { return received_; }
    // Waits until the server's answer holds `text` (true) or the connection ends.
    bool WaitForAnswer(const std::string& text, int ms = 3000)
    {
        return WaitFor([&] {
                   Read();
                   return Closed() || received_.find(text) != std::string::npos;
               }, ms) &&
               received_.find(text) != std::string::npos;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    std::string received_;
};

// The handshake of a push page, as a program would send it.
std::string PushHandshake(const std::string& target = "/push", const std::string& extra = "")
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
           "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
           "Sec-WebSocket-Version: 13\r\n" + extra + "\r\n";
}

// A client's ping frame: masked, as every client frame must be, with 125 bytes.
std::string MaskedPing()
{
    std::string frame = "\x89";
    frame += static_cast<char>(0x80 | 125);
    frame += std::string("\x01\x02\x03\x04", 4);
    frame += std::string(125, 'p');
    return frame;
}

// How long the next page takes, while whatever else goes on.
qint64 MsToServe(int port, const QByteArray& target = "/")
{
    QElapsedTimer clock;
    clock.start();
    const int status = Get(port, target).status;
    return status == 200 ? clock.elapsed() : 1000000;
}

// Every test gets its own folder and its own view, so neither states nor ports carry over from one
// test to the next.
class LiveServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test's body.
        ASSERT_TRUE(folder.isValid());
        const std::filesystem::path dir = folder.path().toStdString();
        // Small pages of the test's own: the server serves whatever the folder holds.
        Write(dir / "index.html", "<p>full</p><script src=\"live.js{{query}}\"></script>");
        // The server replaces {{query}} when it sends the page: with nothing when no token is
        // asked, with "?token=" and the token when one is. The tests below compare the bodies
        // after this replacement.
        Write(dir / "overlay.html", "<p>overlay</p><link href=\"live.css{{query}}\">");
        Write(dir / "live.js", "// script");
        Write(dir / "live.css", "/* style */");
        live = std::make_unique<LiveView>(dir);
    }

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the server can read it.
    static void Write(const std::filesystem::path& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }

    // Starts the view on a free port; the network choice with the test's token.
    int Start(bool lan)
    {
        LiveViewSettings s;
        s.enabled = true;
        s.port = FreePort();
        s.lan = lan;
        s.token = lan ? kToken : "";
        const QString problem = live->Apply(s);
        // Not an ASSERT, which can stand only in functions returning void. On a problem the port
        // is still returned, and the test goes on with a failure noted.
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        return s.port;
    }

    // Declared before the view so that it is destroyed after it: the folder stays on disk as long
    // as the view may read from it.
    QTemporaryDir folder;
    std::unique_ptr<LiveView> live;
};

TEST_F(LiveServerTest, ServesThePagesAndTheState)
{
    const int port = Start(false);
    live->Publish(R"({"phase":"ready","tesu":0})");
    struct Case {
        QByteArray target;
        int status;
        QByteArray body;
        QByteArray type;
    };
    // The bodies show the pages without a query, as no token is set. A plain GET of /push gets
    // 426, because that path serves only WebSocket handshakes.
    const std::vector<Case> cases = {
        {"/", 200, "<p>full</p><script src=\"live.js\"></script>", "text/html"},
        {"/overlay", 200, "<p>overlay</p><link href=\"live.css\">", "text/html"},
        {"/state", 200, R"({"phase":"ready","tesu":0})", "application/json"},
        {"/live.js", 200, "// script", "text/javascript"},
        {"/live.css", 200, "/* style */", "text/css"},
        {"/nope", 404, "404 Not Found\n", "text/plain"},
        {"/push", 426, "426 Upgrade Required\n", "text/plain"},
    };
    for (const Case& c : cases) {
        const Response r = Get(port, c.target);
        EXPECT_EQ(r.status, c.status) << c.target.constData();
        EXPECT_EQ(r.body, c.body) << c.target.constData();
        // The type is matched as the start of the value, so a charset after it does not matter.
        EXPECT_TRUE(r.head.toLower().contains("content-type: " + c.type)) << r.head.constData();
    }
    // The state is the last one handed over.
    live->Publish(R"({"phase":"running","tesu":1})");
    // The server answers from its own thread, so the test asks again until the new state shows
    // instead of expecting it at once.
    EXPECT_TRUE(WaitFor([&] { return Get(port, "/state").body == R"({"phase":"running","tesu":1})"; }));
}

TEST_F(LiveServerTest, TheNetworkChoiceAsksForTheToken)
{
    // Listens on every interface; the test still connects to the loopback only.
    const int port = Start(true);
    live->Publish(R"({"phase":"ready"})");
    const QByteArray token = QByteArray::fromStdString(kToken);
    struct Case {
        QByteArray target;
        int status;
    };
    // The wrong tokens are near misses: an empty one, one whose last digit differs, one in upper
    // case, and the right one under another name. The path /nope gives 403 without the token and
    // 404 with it.
    const std::vector<Case> cases = {
        {"/", 403},
        {"/state", 403},
        {"/nope", 403}, // a wrong token does not learn which paths exist
        {"/state?token=", 403},
        {"/state?token=00112233445566778899aabbccddeefe", 403},
        {"/state?token=" + token.toUpper(), 403},
        {"/state?tok=" + token, 403},
        {"/state?token=" + token, 200},
        {"/?token=" + token, 200},
        {"/live.js?token=" + token, 200},
        {"/nope?token=" + token, 404},
    };
    for (const Case& c : cases) {
        const Response r = Get(port, c.target);
        EXPECT_EQ(r.status, c.status) << c.target.constData();
        // A refusal must not give away the state or the token it asked for.
        if (c.status == 403) {
            EXPECT_FALSE(r.body.contains("phase")) << c.target.constData();
            EXPECT_FALSE(r.body.contains(token)) << c.target.constData();
        }
    }
    // The page names its script with the token, so the script is served too.
    EXPECT_EQ(Get(port, "/?token=" + token).body, "<p>full</p><script src=\"live.js?token=" + token + "\"></script>");
    EXPECT_EQ(Get(port, "/state?token=" + token).body, R"({"phase":"ready"})");
}

TEST_F(LiveServerTest, RefusesWhatIsNotAPlainGet)
{
    const int port = Start(false);
    // The target alone is already one byte over the bound for the whole request line, so the case
    // holds for any value of that constant.
    const QByteArray longTarget = "/" + QByteArray(kMaxRequestLine, 'a');
    const QByteArray bigField = "X-Big: " + QByteArray(kMaxRequestHead, 'b') + "\r\n";
    struct Case {
        const char* name;
        QByteArray request;
        int status;
    };
    // The line that never ends shows that the server counts bytes as they come; one that waited
    // for the line's end would leave this client without an answer.
    const std::vector<Case> cases = {
        {"POST", "POST /state HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\n{}", 405},
        {"PUT", "PUT / HTTP/1.1\r\nHost: a\r\n\r\n", 405},
        {"DELETE", "DELETE / HTTP/1.1\r\nHost: a\r\n\r\n", 405},
        {"HEAD", "HEAD / HTTP/1.1\r\nHost: a\r\n\r\n", 405},
        {"OPTIONS", "OPTIONS * HTTP/1.1\r\nHost: a\r\n\r\n", 405},
        {"made-up method", "BREW /pot HTTP/1.1\r\nHost: a\r\n\r\n", 405},
        {"long request line", "GET " + longTarget + " HTTP/1.1\r\nHost: a\r\n\r\n", 414},
        {"long request line, never ended", "GET " + longTarget, 414},
        {"large header", "GET / HTTP/1.1\r\nHost: a\r\n" + bigField + "\r\n", 431},
    };
    for (const Case& c : cases) {
        const Response r = Exchange(port, c.request);
        EXPECT_EQ(r.status, c.status) << c.name;
        // Exchange() waits for the close when the answer announces it, so this also checks that
        // the server really hangs up after a refusal.
        EXPECT_TRUE(r.closed) << c.name;
        // HTTP asks a 405 answer to name the methods that are allowed.
        if (c.status == 405) {
            EXPECT_TRUE(r.head.contains("Allow: GET")) << c.name;
        }
    }
    // The server is unharmed.
    EXPECT_EQ(Get(port, "/").status, 200);
}

// A WebSocket client of the test, recording what it receives.
struct PushClient {
    QWebSocket socket;
    QStringList received;
    bool closed = false;
    explicit PushClient(const QString& url)
    {
        // Both handlers are connected before open(), so no early message or refusal is missed.
        // They hold a pointer to this object, which therefore has to stay where it was made.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString& m) { received << m; });
        QObject::connect(&socket, &QWebSocket::disconnected, &socket, [this] { closed = true; });
        socket.open(QUrl(url));
    }
};

// 64 pages, each holding its push channel: the next connection is refused at once,
// and a place freed is taken again.
TEST_F(LiveServerTest, The65thConnectionIsRefusedAndAPlaceFreedIsTakenAgain)
{
    const int port = Start(false);
    live->Publish("{}");
    std::vector<std::unique_ptr<PushClient>> pages;
    for (int i = 0; i < kMaxLiveConnections; ++i)
        pages.push_back(std::make_unique<PushClient>(QStringLiteral("ws://127.0.0.1:%1/push").arg(port)));
    ASSERT_TRUE(WaitFor([&] {
        return std::all_of(pages.begin(), pages.end(), [](const auto& p) { return !p->received.isEmpty(); });
    }));
    QElapsedTimer clock;
    clock.start();
    const Response refused = Get(port, "/state");
    EXPECT_EQ(refused.status, 503);
    EXPECT_TRUE(refused.closed);
    EXPECT_LT(clock.elapsed(), 1000);
    pages.back()->socket.abort();
    pages.pop_back();
    EXPECT_TRUE(WaitFor([&] { return Get(port, "/").status == 200; }));
}

TEST_F(LiveServerTest, PagesHearEveryStateAndNothingTheySendCounts)
{
    const int port = Start(true);
    live->Publish(R"({"tesu":0})");
    const QString base = QStringLiteral("ws://127.0.0.1:%1/push").arg(port);
    PushClient good(base + "?token=" + QString::fromStdString(kToken));
    PushClient wrong(base + "?token=ffffffffffffffffffffffffffffffff");
    PushClient none(base);
    // A page that connects hears the present state at once.
    ASSERT_TRUE(WaitFor([&] { return good.received.size() == 1; }));
    EXPECT_EQ(good.received.front(), R"({"tesu":0})");
    // A refused handshake ends in disconnected as well, so closed becomes true for clients that
    // were never let in.
    EXPECT_TRUE(WaitFor([&] { return wrong.closed && none.closed; }));
    // What a page sends changes nothing.
    good.socket.sendTextMessage(QStringLiteral("{\"tesu\":99}"));
    good.socket.sendBinaryMessage(QByteArray(4096, 'x'));
    for (int i = 1; i <= 20; ++i)
        live->Publish("{\"tesu\":" + std::to_string(i) + "}");
    // 21 is the state heard on connecting plus the 20 published. The test for a close ends the
    // wait early if the server dropped the page for what it sent.
    ASSERT_TRUE(WaitFor([&] { return good.received.size() == 21 || good.closed; }));
    EXPECT_EQ(good.received.back(), R"({"tesu":20})");
    // The refused clients must not have heard even the first state.
    EXPECT_TRUE(wrong.received.isEmpty());
    EXPECT_TRUE(none.received.isEmpty());
    EXPECT_EQ(Get(port, "/state?token=" + QByteArray::fromStdString(kToken)).body, R"({"tesu":20})");
}

// A push client that completes the handshake and then never reads a byte, with the
// smallest receive buffer the system gives.
class NeverReader {
public:
    // Uses a bare system socket because a QTcpSocket would read incoming data into its own buffer
    // whenever events run, and so would not stall the server.
    explicit NeverReader(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The small buffer is set before connecting, so that the receive window offered to the
        // server is small from the start.
        const int small = 1024;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        const std::string hello = "GET /push HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                                  "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                  "Sec-WebSocket-Version: 13\r\n\r\n";
        // True only if the whole handshake request was sent. The server's reply is left unread, so
        // whether it accepted the page has to be seen from its own count.
        connected_ = connected_ && ::send(fd_, hello.data(), hello.size(), 0) == static_cast<ssize_t>(hello.size());
    }
    ~NeverReader() { ::close(fd_); }
    bool connected() const { return connected_; }

private:
    int fd_ = -1;
    bool connected_ = false;
};

TEST_F(LiveServerTest, APageThatNeverReadsIsLetGoAndHoldsUpNoOther)
{
    const int port = Start(false);
    live->Publish("{}");
    NeverReader stuck(port);
    ASSERT_TRUE(stuck.connected());
    PushClient good(QStringLiteral("ws://127.0.0.1:%1/push").arg(port));
    ASSERT_TRUE(WaitFor([&] { return !good.received.isEmpty(); }));
    int clients = 0;
    // The count is read in the server's thread, which owns the clients. The lambda writes to a
    // local by reference, so this relies on the call being finished when InServerThread() returns.
    live->InServerThread([&](LiveServer& s) { clients = s.PushClients(); });
    // The stalled page and the good one. Without this check the later count of 1 could come about
    // without any page being dropped.
    ASSERT_EQ(clients, 2);

    // Far more than the stuck page's buffers hold, a few states at a time, as a game
    // brings them; the good page keeps up with every one.
    const std::string padding(2000, 'p');
    // Each state is a little over 2000 bytes, so 2000 rounds send about 4 MB to each page.
    auto state = [&](int n) { return "{\"n\":" + std::to_string(n) + ",\"pad\":\"" + padding + "\"}"; };
    const int rounds = 2000;
    for (int i = 1; i <= rounds; ++i) {
        live->Publish(state(i));
        // Waiting after every tenth state keeps the good page at most about 20 KB behind, so that
        // only the page that does not read builds up a backlog.
        if (i % 10 == 0) {
            const QString expected = QString::fromStdString(state(i));
            ASSERT_TRUE(WaitFor([&] { return !good.received.isEmpty() && good.received.back() == expected; })) << i;
        }
    }
    // The 2000 rounds and the "{}" heard on connecting make 2001, so no state was skipped or sent
    // twice.
    EXPECT_EQ(good.received.size(), rounds + 1);
    EXPECT_FALSE(good.closed);
    // The stuck page was dropped once its backlog passed the bound; the good one stays.
    EXPECT_TRUE(WaitFor([&] {
        live->InServerThread([&](LiveServer& s) { clients = s.PushClients(); });
        return clients == 1;
    }));
}

TEST_F(LiveServerTest, APortInUseIsReportedAndNothingRuns)
{
    QTcpServer other;
    // Kept open through the whole test, so the port stays taken.
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    LiveViewSettings s;
    s.enabled = true;
    s.port = other.serverPort();
    const QString problem = live->Apply(s);
    // The message tells the user that another program is using the port, and the next line checks
    // that it names which port.
    EXPECT_TRUE(problem.contains(QStringLiteral("ほかのプログラムが使っています"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QString::number(s.port)));
    EXPECT_FALSE(live->IsRunning());
    EXPECT_TRUE(live->Address(QStringLiteral("/")).isEmpty());
    // Off is no problem, and a free port runs again.
    s.enabled = false;
    // The same settings, still with the taken port, now give no problem: a view that is switched
    // off does not try to listen.
    EXPECT_TRUE(live->Apply(s).isEmpty());
    EXPECT_GT(Start(false), 0);
    EXPECT_TRUE(live->IsRunning());
}

TEST_F(LiveServerTest, AddressesNameThePortAndTheToken)
{
    const int port = Start(true);
    const QString address = live->Address(QStringLiteral("/overlay"));
    // The host in between depends on the machine's network, so only the start and the end are
    // compared.
    EXPECT_TRUE(address.startsWith(QStringLiteral("http://")));
    EXPECT_TRUE(address.endsWith(QStringLiteral(":%1/overlay?token=").arg(port) + QString::fromStdString(kToken)))
        << address.toStdString();
    live->Stop();
    // A stopped view has no address to offer, so an empty string is expected.
    EXPECT_TRUE(live->Address(QStringLiteral("/")).isEmpty());
    EXPECT_FALSE(Get(port, "/").status == 200);
}


// A push client that pings and never reads: the server's pongs must not pile up, however
// long the state stays as it is (here it never changes: a paused game).
TEST_F(LiveServerTest, PingsNeverReadCostAFewKilobytesAndTheConnection)
{
    for (const bool v6 : {false, true}) {
        // ::1 is reached through the network choice, which listens on every interface.
        const int port = Start(v6);
        const std::string query = v6 ? "?token=" + kToken : "";
        live->Publish(R"({"phase":"paused"})");
        const long before = HeldKb();
        RawClient pinger(port, v6, 1024);
        ASSERT_TRUE(pinger.connected()) << v6;
        ASSERT_TRUE(pinger.Send(PushHandshake("/push" + query)));
        ASSERT_TRUE(pinger.WaitForAnswer("101 Switching Protocols")) << pinger.Received();
        const long long sent = pinger.Flood(MaskedPing(), 3000);
        const bool closed = WaitFor([&] { return pinger.Closed(); }, 1000);
        const long after = HeldKb();
        std::printf("pings never read (%s): %lld bytes sent, memory %ld -> %ld kB, %s\n", v6 ? "::1" : "127.0.0.1",
                    sent, before, after, closed ? "closed" : "still open");
        EXPECT_TRUE(closed) << v6;
        EXPECT_LT(after - before, 8 * 1024) << v6;
        EXPECT_LT(MsToServe(port, "/" + QByteArray::fromStdString(query)), 1000) << v6;
    }
}


// A refusal ends the connection, and so does an answer to a client that said it would
// close; a keep-alive stays for the next request.
TEST_F(LiveServerTest, RefusalsAndOneShotClientsAreClosed)
{
    const int port = Start(true);
    live->Publish(R"({"tesu":0})");
    const QByteArray token = "?token=" + QByteArray::fromStdString(kToken);
    struct Case {
        const char* name;
        QByteArray request;
        int status;
        bool closed;
    };
    const std::vector<Case> cases = {
        {"403 without the token", "GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 403, true},
        {"404", "GET /nope" + token + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 404, true},
        {"426", "GET /push" + token + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 426, true},
        {"HTTP/1.0", "GET /state" + token + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", 200, true},
        {"HTTP/1.0 keep-alive", "GET /state" + token + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: Keep-Alive\r\n\r\n",
         200, false},
        {"HTTP/1.1 close", "GET /state" + token + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 200, true},
        {"HTTP/1.1", "GET /state" + token + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 200, false},
    };
    for (const Case& c : cases) {
        const Response r = Exchange(port, c.request, 5000, 1000);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.closed, c.closed) << c.name;
    }
}

// Connections that say nothing, or nothing more after an answer, are let go.
TEST_F(LiveServerTest, IdleConnectionsAreLetGo)
{
    const int port = Start(false);
    live->Publish(R"({"tesu":0})");
    RawClient silent(port);
    RawClient kept(port);
    ASSERT_TRUE(silent.connected() && kept.connected());
    ASSERT_TRUE(kept.Send("GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_TRUE(kept.WaitForAnswer("200 OK")) << kept.Received();
    QElapsedTimer clock;
    clock.start();
    qint64 silentMs = -1;
    qint64 keptMs = -1;
    WaitFor([&] {
        if (silentMs < 0 && silent.Closed())
            silentMs = clock.elapsed();
        if (keptMs < 0 && kept.Closed())
            keptMs = clock.elapsed();
        return silentMs >= 0 && keptMs >= 0;
    }, 12000);
    std::printf("idle: the silent connection closed after %lld ms, the kept one after %lld ms\n",
                static_cast<long long>(silentMs), static_cast<long long>(keptMs));
    EXPECT_GE(silentMs, 0);
    EXPECT_LE(silentMs, kIdleTimeoutMs + 1000);
    EXPECT_GE(keptMs, 0);
    EXPECT_LE(keptMs, kIdleTimeoutMs + 1000);
}

// Every place taken by connections without the token, on 127.0.0.1 and ::1: a page
// with the token is still served at once, and its push channel too.
TEST_F(LiveServerTest, ConnectionsWithoutTheTokenLockOutNoPageWithIt)
{
    const int port = Start(true);
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < kMaxLiveConnections; ++i) {
        held.push_back(std::make_unique<RawClient>(port, i % 2 == 1));
        ASSERT_TRUE(held.back()->connected()) << i;
    }
    QTest::qWait(300);
    const QByteArray token = "?token=" + QByteArray::fromStdString(kToken);
    const qint64 ms = MsToServe(port, "/" + token);
    std::printf("with every place taken: the page with the token served after %lld ms\n", static_cast<long long>(ms));
    EXPECT_LT(ms, 1000);
    PushClient page(QStringLiteral("ws://127.0.0.1:%1/push").arg(port) + QString::fromLatin1(token));
    live->Publish(R"({"tesu":1})");
    EXPECT_TRUE(WaitFor([&] { return !page.received.isEmpty(); }, 1000));
}

// Empty lines before a request line are part of its head: a flood of them is cut at
// the bound of a head, quickly, not after the head's timeout.
TEST_F(LiveServerTest, AFloodOfEmptyLinesIsCutAtTheBoundOfAHead)
{
    for (const std::string& unit : {std::string("\r\n"), std::string("\n")}) {
        const int port = Start(false);
        const long before = HeldKb();
        RawClient flood(port);
        ASSERT_TRUE(flood.connected());
        QElapsedTimer clock;
        clock.start();
        const long long sent = flood.Flood(unit, 3000);
        const bool closed = WaitFor([&] { return flood.Closed(); }, 500);
        const qint64 ms = clock.elapsed();
        flood.Read();
        const long after = HeldKb();
        std::printf("empty lines: %lld bytes taken, closed %s after %lld ms, memory %ld -> %ld kB\n", sent,
                    closed ? "yes" : "no", static_cast<long long>(ms), before, after);
        EXPECT_TRUE(closed);
        EXPECT_LT(ms, 1000);
        EXPECT_EQ(flood.Received().substr(0, 12), "HTTP/1.1 431");
        EXPECT_LT(after - before, 8 * 1024);
        EXPECT_LT(MsToServe(port), 1000);
    }
}



// A page of another site reaches the clock through a name it rebound to 127.0.0.1, or
// opens a WebSocket to it from its own origin: neither learns anything.
TEST_F(LiveServerTest, OtherHostsAndOtherSitesAreRefused)
{
    const int port = Start(false);
    live->Publish(R"({"title":"名人戦"})");
    const QByteArray p = QByteArray::number(port);
    struct Case {
        const char* name;
        QByteArray fields;
        int status;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1", "Host: 127.0.0.1:" + p + "\r\n", 200},
        {"localhost", "Host: localhost:" + p + "\r\n", 200},
        {"a rebound name", "Host: evil.example:" + p + "\r\n", 403},
        {"no host", "", 403},
        {"another site's fetch", "Host: 127.0.0.1:" + p + "\r\nOrigin: http://evil.example\r\n", 403},
        {"another site's page", "Host: 127.0.0.1:" + p + "\r\nSec-Fetch-Site: cross-site\r\n", 403},
        {"the page's own fetch", "Host: 127.0.0.1:" + p + "\r\nOrigin: http://127.0.0.1:" + p + "\r\n", 200},
    };
    for (const Case& c : cases) {
        const Response r = Exchange(port, "GET /state HTTP/1.1\r\n" + c.fields + "\r\n");
        EXPECT_EQ(r.status, c.status) << c.name;
        if (c.status == 403) {
            EXPECT_FALSE(r.body.contains("名人戦")) << c.name;
        }
    }
    struct PushCase {
        const char* name;
        std::string fields;
        bool accepted;
    };
    const std::string host = "127.0.0.1:" + std::to_string(port);
    const std::vector<PushCase> pushes = {
        {"no origin (a stream program)", "", true},
        {"the page's own origin", "Origin: http://" + host + "\r\n", true},
        {"another site", "Origin: http://evil.example\r\n", false},
        {"a rebound name", "Origin: http://evil.example:" + std::to_string(port) + "\r\n", false},
    };
    for (const PushCase& c : pushes) {
        RawClient client(port);
        std::string handshake = PushHandshake("/push", c.fields);
        handshake.replace(handshake.find("Host: 127.0.0.1"), 15, "Host: " + host);
        ASSERT_TRUE(client.Send(handshake));
        const bool state = client.WaitForAnswer("名人戦", 2000);
        EXPECT_EQ(state, c.accepted) << c.name << ": " << client.Received();
    }
}


// What a page may send on its push channel, and how the server ends it otherwise: an
// unmasked frame breaks the WebSocket standard (1002), an oversized one is too big
// (1009), a close is answered (1000), a ping gets its pong.
TEST_F(LiveServerTest, ClientFramesAreAnsweredOrClosedAsTheStandardSays)
{
    const int port = Start(false);
    live->Publish(R"({"tesu":0})");
    const auto masked = [](unsigned char first, const std::string& payload) {
        std::string f(1, static_cast<char>(first));
        f += static_cast<char>(0x80 | payload.size());
        const std::string mask = "\x11\x22\x33\x44";
        f += mask;
        for (std::size_t i = 0; i < payload.size(); ++i)
            f += static_cast<char>(payload[i] ^ mask[i % 4]);
        return f;
    };
    struct Case {
        const char* name;
        std::string frames;
        std::string answer; // the frame the server sends back
        bool closed;
    };
    const std::vector<Case> cases = {
        {"unmasked text", std::string("\x81\x05hello", 7), std::string("\x88\x02\x03\xea", 4), true},
        {"unmasked ping", std::string("\x89\x00", 2), std::string("\x88\x02\x03\xea", 4), true},
        {"oversized", std::string("\x82\xfe\x08\x00", 4) + "abcd" + std::string(2048, 'x'), std::string("\x88\x02\x03\xf1", 4), true},
        {"a close", masked(0x88, std::string("\x03\xe8", 2)), std::string("\x88\x02\x03\xe8", 4), true},
        {"a ping", masked(0x89, "hi"), std::string("\x8a\x02hi", 4), false},
        {"text is ignored", masked(0x81, "{\"tesu\":9}") + masked(0x89, "ok"), std::string("\x8a\x02ok", 4), false},
    };
    for (const Case& c : cases) {
        RawClient client(port);
        ASSERT_TRUE(client.Send(PushHandshake()));
        ASSERT_TRUE(client.WaitForAnswer("{\"tesu\":0}")) << c.name << client.Received();
        ASSERT_TRUE(client.Send(c.frames));
        EXPECT_TRUE(client.WaitForAnswer(c.answer)) << c.name;
        const bool closed = WaitFor([&] { return client.Closed(); }, c.closed ? 3000 : 300);
        EXPECT_EQ(closed, c.closed) << c.name;
    }
    EXPECT_EQ(Get(port, "/state").body, R"({"tesu":0})");
}


// The voice's blocks as the engine hands them to the tap reach the pages that asked for
// sound, framed by the text's start and end, and no other page.
TEST_F(LiveServerTest, PagesThatAskForSoundHearTheVoicesBlocks)
{
    const int port = Start(false);
    live->Publish(R"({"tesu":0})");
    const QString base = QStringLiteral("ws://127.0.0.1:%1/push").arg(port);
    PushClient quiet(base);
    PushClient hearing(base + "?sound=1");
    QList<QByteArray> blocks;
    QObject::connect(&hearing.socket, &QWebSocket::binaryMessageReceived, &hearing.socket,
                     [&](const QByteArray& b) { blocks << b; });
    int quietBinary = 0;
    QObject::connect(&quiet.socket, &QWebSocket::binaryMessageReceived, &quiet.socket, [&](const QByteArray&) { ++quietBinary; });
    ASSERT_TRUE(WaitFor([&] { return quiet.received.size() == 1 && hearing.received.size() == 1; }));

    const std::vector<std::int16_t> first = {1, -2, 300, -32768, 32767};
    const std::vector<std::int16_t> second(960, 7);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    LiveSoundTap(nullptr, 0, nullptr, 0, 48000);
    LiveSoundTap(nullptr, 1, first.data(), static_cast<int>(first.size()), 48000);
    LiveSoundTap(nullptr, 1, second.data(), static_cast<int>(second.size()), 48000);
    LiveSoundTap(nullptr, 2, nullptr, 0, 48000);
    ASSERT_TRUE(WaitFor([&] { return hearing.received.size() == 3 && blocks.size() == 2; }));
    const QJsonObject start = QJsonDocument::fromJson(hearing.received[1].toUtf8()).object();
    EXPECT_EQ(start["sound"].toString(), "start");
    EXPECT_EQ(start["rate"].toInt(), 48000);
    EXPECT_GE(static_cast<qint64>(start["at"].toDouble()), before);
    EXPECT_LE(static_cast<qint64>(start["at"].toDouble()), QDateTime::currentMSecsSinceEpoch());
    EXPECT_EQ(QJsonDocument::fromJson(hearing.received[2].toUtf8()).object()["sound"].toString(), "end");
    EXPECT_EQ(blocks[0], QByteArray(reinterpret_cast<const char*>(first.data()), 10));
    EXPECT_EQ(blocks[1].size(), 1920);
    QTest::qWait(100);
    EXPECT_EQ(quiet.received.size(), 1);
    EXPECT_EQ(quietBinary, 0);
    // Once the view stops, the tap goes nowhere.
    live->Stop();
    LiveSoundTap(nullptr, 0, nullptr, 0, 48000);
}

TEST(LiveTokens, FreshTokensAreWellFormedAndDiffer)
{
    // A set keeps equal tokens once, so a size of 100 means that all of them differ.
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string t = NewLiveToken();
        EXPECT_TRUE(IsWellFormedToken(t)) << t;
        seen.insert(t);
    }
    EXPECT_EQ(seen.size(), 100u);
}

} // namespace

// Qt's sockets, timers and qWait() need an application object, so it is made before any test runs
// and outlives them all.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
