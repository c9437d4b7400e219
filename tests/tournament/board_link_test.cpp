// SPDX-License-Identifier: GPL-3.0-or-later
// A board's client against a real mosquitto of the test's own: what the broker keeps,
// what the hall's commands do, the last will, the ACL and a broker lost and back.
#include "test_broker.h"
#include "recorder.h"
#include "tournament/board_client.h"
#include "tournament/topics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kStart = 1'000;

BrokerSettings Broker(const TestBroker& broker, const std::string& user, const std::string& password)
{
    BrokerSettings b;
    b.host = "127.0.0.1";
    b.port = broker.Port();
    b.user = user;
    b.password = password;
    return b;
}

// The recorder is declared before the client because members are destroyed in reverse order: the
// client, which holds callbacks into the recorder, goes first and cannot call into one already
// gone.
struct Board {
    Recorder seen;
    std::unique_ptr<BoardClient> client;

    // An empty password stands for the board's own one, so a login with a really empty password
    // can't be tried through this constructor.
    Board(const TestBroker& broker, int number, const std::string& password = "")
    {
        BoardSettings s;
        s.broker = Broker(broker, BoardUser(number), password.empty() ? BoardPassword(number) : password);
        s.event = kTestEvent;
        s.board = number;
        client = std::make_unique<BoardClient>(s, *TopicsFor(kTestEvent, number), kStart, seen.Callbacks());
    }
};

// The hall's end: reads every board and writes the commands.
struct Hall {
    // Declared before link for the same reason as in Board: the link must be gone before the
    // recorder it reports to.
    Recorder seen;
    std::unique_ptr<MqttLink> link;

    explicit Hall(const TestBroker& broker, const std::string& user = "hall", const std::string& password = kHallPassword)
    {
        link = std::make_unique<MqttLink>(Broker(broker, user, password), "test-hall", std::nullopt,
                                          std::vector<std::string>{EventBoardsFilter(kTestEvent)}, seen.Callbacks());
    }

    // Searches from the newest message back, and the first one on the topic decides. After "1" and
    // then "0" on an online topic, waiting for "0" succeeds and waiting for "1" runs into the
    // timeout, so a state already overtaken doesn't count.
    bool WaitPayload(const std::string& topic, const std::string& payload, double seconds = 10)
    {
        return seen.WaitFor(
            [&](auto& m, auto&) {
                for (auto it = m.rbegin(); it != m.rend(); ++it)
                    if (it->topic == topic)
                        return it->payload == payload;
                return false;
            },
            seconds);
    }

    // Unlike WaitPayload, accepts a match in any message received so far, even if later ones on
    // the topic followed. It looks for a part of the text because the boards' JSON carries more
    // fields than a test cares about.
    bool WaitContaining(const std::string& topic, const std::string& part, double seconds = 10)
    {
        return seen.WaitFor(
            [&](auto& m, auto&) {
                for (const Received& r : m)
                    if (r.topic == topic && r.payload.find(part) != std::string::npos)
                        return true;
                return false;
            },
            seconds);
    }
};

class BoardLink : public testing::Test {
protected:
    // GTEST_SKIP returns from SetUp, so broker_ stays null on a skip; the test body is then not
    // run and never dereferences it.
    void SetUp() override
    {
        if (!TestBroker::Available())
            GTEST_SKIP() << "mosquitto is not installed (scripts/setup installs it)";
        broker_ = std::make_unique<TestBroker>(3);
    }
    // Outlives the locals of a test body, so boards and halls close their links while the broker
    // object still exists. A pointer lets a test drop the broker early, as
    // AnAbsentBrokerIsReportedWithoutWaiting does.
    std::unique_ptr<TestBroker> broker_;
};

TEST_F(BoardLink, TheBrokerKeepsTheLatestStateForAHallThatComesLater)
{
    Board board(*broker_, 2);
    ASSERT_TRUE(board.seen.WaitConnected());
    board.client->PublishView(R"({"tesu":1})", 10);
    board.client->PublishView(R"({"tesu":2})", 20);
    // Both views must have reached the broker before the hall subscribes. MQTT sets the retained
    // flag on copies sent for a new subscription, not on live ones, so a hall that came too early
    // would fail the check on r.retained.
    std::this_thread::sleep_for(300ms);
    Hall hall(*broker_);
    const auto t = *TopicsFor(kTestEvent, 2);
    // The second argument of PublishView appears as "time" directly before the view's own fields:
    // {"tesu":2} published with 20 gives "time":20,"tesu":2}.
    EXPECT_TRUE(hall.WaitContaining(t.state, R"("time":20,"tesu":2})"));
    EXPECT_TRUE(hall.WaitPayload(t.online, "1"));
    // Retained, so a hall that starts late sees the boards at once.
    for (const Received& r : hall.seen.Messages())
        if (r.topic == t.state) {
            EXPECT_TRUE(r.retained);
        }
}

TEST_F(BoardLink, TheHallsCommandIsTakenOnceAndAnswered)
{
    Board board(*broker_, 1);
    Hall hall(*broker_);
    // The command is sent without the retain flag, so the broker doesn't keep it for a board that
    // subscribes later; both ends must be connected before the first Send.
    ASSERT_TRUE(board.seen.WaitConnected());
    ASSERT_TRUE(hall.seen.WaitConnected());
    const std::string command = R"({"command":"start","id":"round1"})";
    hall.link->Send(EventCommandTopic(kTestEvent), command);
    hall.link->Send(EventCommandTopic(kTestEvent), command); // sent twice
    ASSERT_TRUE(board.seen.WaitFor([](auto& m, auto&) { return m.size() >= 2; }));
    int acted = 0;
    // The recorder just stores what arrives, so the test plays the clock and passes each message
    // to Decide. The first "round1" is acted on, the second carries an id already taken and is
    // refused, which leaves acted at 1.
    for (const Received& r : board.seen.Messages())
        if (board.client->Decide(r.payload, r.retained, true, GamePhase::Ready, 5).act)
            ++acted;
    EXPECT_EQ(acted, 1);
    const auto ack = TopicsFor(kTestEvent, 1)->ack;
    // Both answers go to the same topic and the refusal comes second, so the acceptance has to be
    // looked for among all messages, not just in the latest.
    EXPECT_TRUE(hall.WaitContaining(ack, R"("id":"round1","command":"start","accepted":true)"));
    EXPECT_TRUE(hall.WaitContaining(ack, "同じ番号の指示を受け取り済みです"));
}

TEST_F(BoardLink, ARetainedCommandOfAnEarlierRoundIsNotActedOn)
{
    Hall hall(*broker_);
    ASSERT_TRUE(hall.seen.WaitConnected());
    hall.link->Send(EventCommandTopic(kTestEvent), R"({"command":"start","id":"old"})", true);
    // Gives the broker time to store the command before the board subscribes; otherwise it could
    // arrive live, without the retained flag this test is about.
    std::this_thread::sleep_for(300ms);
    Board board(*broker_, 1);
    ASSERT_TRUE(board.seen.WaitFor([](auto& m, auto&) { return !m.empty(); }));
    const Received r = board.seen.Messages().front();
    EXPECT_TRUE(r.retained);
    // The id is new to this board and the phase is Ready, as for "round1" in the test above, so
    // the retained flag is what makes the difference between acting and refusing.
    EXPECT_EQ(board.client->Decide(r.payload, r.retained, true, GamePhase::Ready, 5).refusal, CommandRefusal::Earlier);
}

TEST_F(BoardLink, TheAclKeepsABoardFromCommandingTheOthers)
{
    Board sender(*broker_, 1);
    Board other(*broker_, 2);
    Hall hall(*broker_);
    ASSERT_TRUE(sender.seen.WaitConnected());
    ASSERT_TRUE(other.seen.WaitConnected());
    ASSERT_TRUE(hall.seen.WaitConnected());
    // Board 1 writes a command and into board 2's state: the broker drops both.
    MqttLink rogue(Broker(*broker_, BoardUser(1), BoardPassword(1)), "rogue", std::nullopt, {}, {});
    // The link has no callbacks, so there is no status to wait for; the pause gives it time to
    // connect before it sends.
    std::this_thread::sleep_for(500ms);
    rogue.Send(EventCommandTopic(kTestEvent), R"({"command":"pause","id":"rogue"})");
    rogue.Send(TopicsFor(kTestEvent, 2)->state, R"({"forged":true})", true);
    std::this_thread::sleep_for(700ms);
    // Sent last as a marker: once board 2 has this command, the rogue one has had its chance to
    // arrive. The short sleep after the wait catches a straggler before the count.
    hall.link->Send(EventCommandTopic(kTestEvent), R"({"command":"pause","id":"hall"})");
    ASSERT_TRUE(other.seen.WaitFor([](auto& m, auto&) { return !m.empty(); }));
    std::this_thread::sleep_for(200ms);
    const auto got = other.seen.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].payload.find("\"hall\""), std::string::npos);
    // Board 2 publishes no view in this test, so a state under its topic could come from the
    // forged message alone.
    EXPECT_FALSE(hall.seen.Last(TopicsFor(kTestEvent, 2)->state).has_value());
}

TEST_F(BoardLink, AKilledClockIsOfflineByItsWill)
{
    // The clock is forked before the hall's link has a thread: a child of a process with
    // threads must not start its own (ThreadSanitizer ends it).
    int seen[2];
    ASSERT_EQ(pipe(seen), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The child must not keep its own copy of the write end. With it open, read would never
        // see end of file if the test died, and the child would stay behind.
        close(seen[1]);
        Board board(*broker_, 3);
        board.seen.WaitConnected();
        char byte = 0;
        // Killed once the hall has seen it online, or once the test has gone.
        [[maybe_unused]] const ssize_t n = read(seen[0], &byte, 1);
        // SIGKILL runs no destructors, so the board sends no MQTT disconnect and the broker has to
        // publish the will. It also keeps the child from running on into the rest of the test
        // program with its copy of the broker object.
        kill(getpid(), SIGKILL);
    }
    close(seen[0]);
    Hall hall(*broker_);
    ASSERT_TRUE(hall.seen.WaitConnected());
    const auto online = TopicsFor(kTestEvent, 3)->online;
    // Must come before the byte is written: the child may be killed once its "1" has been seen, so
    // that the later "0" is a real change.
    EXPECT_TRUE(hall.WaitPayload(online, "1"));
    [[maybe_unused]] const ssize_t n = write(seen[1], "k", 1);
    close(seen[1]);
    waitpid(child, nullptr, 0);
    // Keep-alive is 5 s; the broker sees the closed socket at once.
    EXPECT_TRUE(hall.WaitPayload(online, "0", 8));
}

TEST_F(BoardLink, AClockThatQuitsSaysSoBeforeItGoes)
{
    Hall hall(*broker_);
    const auto online = TopicsFor(kTestEvent, 3)->online;
    {
        Board board(*broker_, 3);
        ASSERT_TRUE(hall.WaitPayload(online, "1"));
        // A broker discards the will on a clean disconnect, so a clock that quits in order has to
        // publish the "0" itself, while its link is still up.
        board.client->GoOffline();
    }
    EXPECT_TRUE(hall.WaitPayload(online, "0", 5));
}

TEST_F(BoardLink, ALostBrokerIsReportedAndTheStateIsFreshWhenItIsBack)
{
    Board board(*broker_, 1);
    ASSERT_TRUE(board.seen.WaitConnected());
    board.client->PublishView(R"({"tesu":1})", 1);
    broker_->Stop();
    ASSERT_TRUE(board.seen.WaitFor([](auto&, auto& s) { return !s.empty() && !s.back().connected; }));
    EXPECT_EQ(board.seen.Statuses().back().reason, "ブローカーとの接続が切れました");
    // Published while the broker is away: never waited for, kept for the return.
    const auto before = std::chrono::steady_clock::now();
    // The limit of 200 ms holds for all 49 calls together, so none may block on the missing
    // connection. The last one, 50, is the view the hall must find afterwards.
    for (int i = 2; i <= 50; ++i)
        board.client->PublishView("{\"tesu\":" + std::to_string(i) + "}", i);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 200ms);
    std::this_thread::sleep_for(2s);
    broker_->Start();
    ASSERT_TRUE(board.seen.WaitConnected(40));
    Hall hall(*broker_);
    EXPECT_TRUE(hall.WaitContaining(TopicsFor(kTestEvent, 1)->state, R"("time":50,"tesu":50})"));
    // Being connected again isn't enough: the newest online message must be "1", so a "0" left
    // from the loss has to be overwritten.
    EXPECT_TRUE(hall.WaitPayload(TopicsFor(kTestEvent, 1)->online, "1"));
}

TEST_F(BoardLink, AClockStartedBeforeTheBrokerJoinsItWhenItComes)
{
    broker_->Stop();
    Board board(*broker_, 1);
    ASSERT_TRUE(board.seen.WaitFor([](auto&, auto& s) { return !s.empty(); }, 5));
    EXPECT_FALSE(board.seen.Statuses().back().connected);
    // Published before there has ever been a connection; the view must be held and sent on the
    // first one.
    board.client->PublishView(R"({"tesu":4})", 4);
    std::this_thread::sleep_for(1500ms);
    broker_->Start();
    // Within the library's longest wait between attempts.
    ASSERT_TRUE(board.seen.WaitConnected(35));
    Hall hall(*broker_);
    EXPECT_TRUE(hall.WaitContaining(TopicsFor(kTestEvent, 1)->state, R"("time":4,"tesu":4})"));
}

TEST_F(BoardLink, AWrongPasswordIsReportedOnce)
{
    Board board(*broker_, 1, "not-the-password");
    ASSERT_TRUE(board.seen.WaitFor([](auto&, auto& s) { return !s.empty() && !s.back().reason.empty() &&
                                                                s.back().reason != "接続しています"; }));
    std::this_thread::sleep_for(3s); // the library tries again meanwhile
    const auto statuses = board.seen.Statuses();
    // One status after several failed attempts: a failure with the same reason as before isn't
    // reported again.
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_FALSE(statuses[0].connected);
    EXPECT_EQ(statuses[0].reason, "ユーザー名かパスワードが違います（接続が許可されていません）");
}

TEST_F(BoardLink, AnAbsentBrokerIsReportedWithoutWaiting)
{
    // Read before the broker is destroyed, since the port has to be one where nothing listens any
    // more.
    const int port = broker_->Port();
    broker_.reset();
    Recorder seen;
    BrokerSettings b;
    b.port = port;
    const auto before = std::chrono::steady_clock::now();
    {
        MqttLink link(b, "absent", std::nullopt, {}, seen.Callbacks());
        link.Send("kurenai/x", "y");
        // Covers the constructor and Send together, so neither may wait for the connection attempt
        // to end.
        EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);
        EXPECT_TRUE(seen.WaitFor([](auto&, auto& s) { return !s.empty(); }, 5));
    }
    EXPECT_EQ(seen.Statuses().front().reason, "ブローカーに接続できません（接続を拒否されました）");
    EXPECT_LT(std::chrono::steady_clock::now() - before, 3s); // nor on the way out
}

// A broker with a TLS listener whose certificate for 127.0.0.1 the test's own authority signed.
class TlsBoardLink : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TestBroker::TlsAvailable())
            GTEST_SKIP() << "mosquitto or openssl is not installed (scripts/setup installs them)";
        broker_ = std::make_unique<TestBroker>(1, true);
    }

    BrokerSettings Tls(const std::string& user, const std::string& password, const std::string& caFile)
    {
        BrokerSettings b = Broker(*broker_, user, password);
        b.tls = true;
        b.caFile = caFile;
        return b;
    }

    // The client keeps callbacks into the caller's recorder, so the recorder must be declared
    // before the returned client and outlive it.
    std::unique_ptr<BoardClient> BoardWith(const std::string& caFile, Recorder& seen)
    {
        BoardSettings s;
        s.broker = Tls(BoardUser(1), BoardPassword(1), caFile);
        s.event = kTestEvent;
        s.board = 1;
        return std::make_unique<BoardClient>(s, *TopicsFor(kTestEvent, 1), kStart, seen.Callbacks());
    }

    std::unique_ptr<TestBroker> broker_;
};

TEST_F(TlsBoardLink, AClockWithTheAuthoritysCertificatePublishes)
{
    Recorder seen;
    auto board = BoardWith(broker_->CaFile(), seen);
    // The reason is read just when there is a status, because back() on an empty vector is
    // undefined.
    ASSERT_TRUE(seen.WaitConnected()) << (seen.Statuses().empty() ? "" : seen.Statuses().back().reason);
    board->PublishView(R"({"tesu":7})", 70);
    Recorder hallSeen;
    MqttLink hall(Tls("hall", kHallPassword, broker_->CaFile()), "tls-hall", std::nullopt,
                  {EventBoardsFilter(kTestEvent)}, hallSeen.Callbacks());
    // The view may come live or as the retained copy, depending on whether the hall subscribes
    // before the board's publish arrives; either will do.
    EXPECT_TRUE(hallSeen.WaitFor([](auto& m, auto&) {
        for (const Received& r : m)
            if (r.payload.find(R"("time":70,"tesu":7})") != std::string::npos)
                return true;
        return false;
    }));
}

TEST_F(TlsBoardLink, ABrokerTheAuthorityDidNotSignIsRefusedOnceAndNeverWaitedFor)
{
    Recorder seen;
    const auto before = std::chrono::steady_clock::now();
    auto board = BoardWith(broker_->OtherCaFile(), seen);
    board->PublishView(R"({"tesu":1})", 1);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);
    ASSERT_TRUE(seen.WaitFor([](auto&, auto& s) { return !s.empty() && s.back().reason != "接続しています"; }));
    std::this_thread::sleep_for(3s); // the library tries again meanwhile
    const auto statuses = seen.Statuses();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_FALSE(statuses[0].connected);
    EXPECT_EQ(statuses[0].reason, "ブローカーの証明書を確認できません");
    // Timed separately from the sleep above, so the limit applies to the client's destructor
    // alone.
    const auto closing = std::chrono::steady_clock::now();
    board.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, 2s);
}

TEST_F(TlsBoardLink, ACaFileThatCannotBeReadIsSaid)
{
    Recorder seen;
    auto board = BoardWith(broker_->CaFile() + ".missing", seen);
    ASSERT_TRUE(seen.WaitFor([](auto&, auto& s) { return !s.empty(); }, 5));
    EXPECT_EQ(seen.Statuses().back().reason, "CAファイルを読み込めません");
    EXPECT_FALSE(board->Status().connected);
}

// An expected value of nullopt means the text must be refused. Without a port in the text, tls
// picks the default: 1883 plain, 8883 with TLS.
struct AddressCase {
    const char* text;
    bool tls;
    std::optional<std::pair<std::string, int>> expected;
};

// Brackets are needed around an IPv6 address and are dropped from the host, so "[::1]" parses and
// a bare "::1" doesn't. Ports 0 and 65536 lie just outside the valid range, and "12x" shows that
// digits followed by anything else are refused.
TEST(BrokerAddress, HostAndPort)
{
    const std::vector<AddressCase> cases = {
        {"127.0.0.1:1884", false, std::pair<std::string, int>{"127.0.0.1", 1884}},
        {"broker.lan", false, std::pair<std::string, int>{"broker.lan", 1883}},
        {"broker.lan", true, std::pair<std::string, int>{"broker.lan", 8883}},
        {"[::1]:1885", false, std::pair<std::string, int>{"::1", 1885}},
        {"[::1]", false, std::pair<std::string, int>{"::1", 1883}},
        {"::1", false, std::nullopt},
        {"host:", false, std::nullopt},
        {"host:0", false, std::nullopt},
        {"host:65536", false, std::nullopt},
        {"host:12x", false, std::nullopt},
        {":1883", false, std::nullopt},
        {"", false, std::nullopt},
        {"a b:1", false, std::nullopt},
    };
    for (const AddressCase& c : cases) {
        const auto b = ParseBrokerAddress(c.text, c.tls);
        // ASSERT ends the test on a mismatch, so inside the if below c.expected is known to hold a
        // value too.
        ASSERT_EQ(b.has_value(), c.expected.has_value()) << c.text;
        if (b) {
            EXPECT_EQ(b->host, c.expected->first) << c.text;
            EXPECT_EQ(b->port, c.expected->second) << c.text;
        }
    }
}

} // namespace

namespace {

// Uses no fixture and no broker, so it also runs where mosquitto isn't installed.
TEST(BoardLinkAbsent, QuittingDoesNotWaitForTheNextAttempt)
{
    // After a few failed attempts the library waits several seconds before the next; a
    // clock closed then must not wait with it.
    BrokerSettings b;
    {
        // sin_port is zero from the initialiser, so bind lets the system choose a free port and
        // getsockname reads it back. The socket never listens and is closed before the link
        // starts, so connections to that port are refused.
        sockaddr_in a{};
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        close(s);
        b.port = ntohs(a.sin_port); // nobody listens there
    }
    auto link = std::make_unique<MqttLink>(b, "gone", std::nullopt, std::vector<std::string>{}, LinkCallbacks{});
    std::this_thread::sleep_for(std::chrono::seconds(8)); // attempts after 1, 2 and 4 s: now inside an 8 s wait
    const auto before = std::chrono::steady_clock::now();
    link.reset();
    // Waits of 1, 2 and 4 s end at about 7 s, so after the 8 s sleep roughly 7 s of the next wait
    // remain. A destructor that sat it out would clearly exceed 2 s.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

} // namespace
