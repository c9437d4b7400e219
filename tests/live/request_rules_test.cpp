// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/connection_book.h"
#include "live/request_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct AnswerCase {
    const char* path;
    std::optional<std::string> token;
    bool upgrade;
    const char* required;
    LiveAnswer expected;
};

const char* kToken = "0123456789abcdef0123456789abcdef";

TEST(LiveAnswers, EachPathAndTokenGetsItsAnswer)
{
    const std::vector<AnswerCase> cases = {
        // This computer only: no token asked, one given is ignored.
        {"/", std::nullopt, false, "", LiveAnswer::FullPage},
        {"/index.html", std::nullopt, false, "", LiveAnswer::FullPage},
        {"/overlay", std::nullopt, false, "", LiveAnswer::OverlayPage},
        {"/state", std::nullopt, false, "", LiveAnswer::State},
        {"/live.js", std::nullopt, false, "", LiveAnswer::Script},
        {"/live.css", std::nullopt, false, "", LiveAnswer::Style},
        {"/push", std::nullopt, true, "", LiveAnswer::Push},
        {"/push", std::nullopt, false, "", LiveAnswer::UpgradeRequired},
        {"/state", std::string("anything"), false, "", LiveAnswer::State},
        {"/overlay/", std::nullopt, false, "", LiveAnswer::NotFound},
        {"/Overlay", std::nullopt, false, "", LiveAnswer::NotFound},
        {"/../Config.ini", std::nullopt, false, "", LiveAnswer::NotFound},
        {"", std::nullopt, false, "", LiveAnswer::NotFound},
        // The network: the token or nothing, not even whether a path exists.
        {"/", std::string(kToken), false, kToken, LiveAnswer::FullPage},
        {"/push", std::string(kToken), true, kToken, LiveAnswer::Push},
        {"/nope", std::string(kToken), false, kToken, LiveAnswer::NotFound},
        {"/", std::nullopt, false, kToken, LiveAnswer::Forbidden},
        {"/nope", std::nullopt, false, kToken, LiveAnswer::Forbidden},
        {"/push", std::nullopt, true, kToken, LiveAnswer::Forbidden},
        {"/state", std::string(""), false, kToken, LiveAnswer::Forbidden},
        {"/state", std::string("0123456789abcdef0123456789abcdee"), false, kToken, LiveAnswer::Forbidden},
        {"/state", std::string("0123456789abcdef0123456789abcdef0"), false, kToken, LiveAnswer::Forbidden},
        {"/state", std::string("0123456789ABCDEF0123456789ABCDEF"), false, kToken, LiveAnswer::Forbidden},
    };
    for (const AnswerCase& c : cases) {
        const LiveRequest r{c.path, c.token, c.upgrade};
        EXPECT_EQ(AnswerFor(r, c.required), c.expected)
            << c.path << " token " << c.token.value_or("(none)") << " required " << c.required;
    }
}

TEST(LiveAnswers, TokensCompareWhole)
{
    EXPECT_TRUE(TokensEqual("abc", "abc"));
    EXPECT_FALSE(TokensEqual("abc", "abd"));
    EXPECT_FALSE(TokensEqual("abc", "ab"));
    EXPECT_FALSE(TokensEqual("", "a"));
    EXPECT_TRUE(TokensEqual("", ""));
}

using Verdict = RequestHeadLimit::Verdict;

struct HeadCase {
    const char* name;
    std::vector<std::string> chunks; // as the bytes arrive
    Verdict expected;                // the first verdict other than More, or More
};

std::string Repeat(char c, std::size_t n)
{
    return std::string(n, c);
}

TEST(RequestHeads, VerdictsAsTheBytesArrive)
{
    const std::string line = "GET / HTTP/1.1\r\n";
    const std::vector<HeadCase> cases = {
        {"whole head", {"GET / HTTP/1.1\r\nHost: a\r\n\r\n"}, Verdict::Complete},
        {"bare line feeds", {"GET / HTTP/1.1\nHost: a\n\n"}, Verdict::Complete},
        {"byte by byte", {"G", "E", "T", " ", "/", " ", "H", "\r", "\n", "\r", "\n"}, Verdict::Complete},
        {"end split over chunks", {"GET / HTTP/1.1\r\nHost: a\r", "\n\r", "\n"}, Verdict::Complete},
        {"half a head", {"GET / HTTP/1.1\r\nHost: a\r\n"}, Verdict::More},
        {"empty lines first", {"\r\n\r\nGET / HTTP/1.1\r\n\r\n"}, Verdict::Complete},
        {"a flood of empty lines", {Repeat('\n', kMaxRequestHead + 1)}, Verdict::HeadTooLarge},
        {"a flood of empty lines, in pieces", {Repeat('\n', kMaxRequestHead / 2), "\r\n", Repeat('\n', kMaxRequestHead / 2)},
         Verdict::HeadTooLarge},
        {"POST", {"POST /state HTTP/1.1\r\n\r\n"}, Verdict::NotGet},
        {"HEAD", {"HEAD / HTTP/1.1\r\n\r\n"}, Verdict::NotGet},
        {"lower-case get", {"get / HTTP/1.1\r\n\r\n"}, Verdict::NotGet},
        {"method named before the line ends", {"DELETE "}, Verdict::NotGet},
        {"endless method", {Repeat('G', 40)}, Verdict::NotGet},
        {"line at the bound", {"GET /" + Repeat('a', kMaxRequestLine - 16) + " HTTP/1.1\r\n\r\n"}, Verdict::Complete},
        {"line past the bound", {"GET /" + Repeat('a', kMaxRequestLine) + " HTTP/1.1\r\n\r\n"}, Verdict::LineTooLong},
        {"line past the bound, never ended", {"GET /" + Repeat('a', kMaxRequestLine)}, Verdict::LineTooLong},
        {"head past the bound", {line, "X-Big: " + Repeat('b', kMaxRequestHead), "\r\n\r\n"}, Verdict::HeadTooLarge},
        {"many small fields", {line + [] {
                                   std::string s;
                                   for (int i = 0; i < 2000; ++i)
                                       s += "X: y\r\n";
                                   return s;
                               }()},
         Verdict::HeadTooLarge},
    };
    for (const HeadCase& c : cases) {
        RequestHeadLimit limit;
        Verdict v = Verdict::More;
        for (const std::string& chunk : c.chunks) {
            v = limit.Feed(chunk);
            if (v != Verdict::More)
                break;
        }
        EXPECT_EQ(v, c.expected) << c.name;
    }
}

TEST(RequestHeads, TheNextRequestStartsAfterACompleteOne)
{
    RequestHeadLimit limit;
    EXPECT_EQ(limit.Feed("GET / HTTP/1.1\r\n\r\n"), Verdict::Complete);
    // A second head on the same connection is bounded on its own, and its method counts.
    EXPECT_EQ(limit.Feed("GET /state HTTP/1.1\r\n"), Verdict::More);
    EXPECT_EQ(limit.Feed("\r\n"), Verdict::Complete);
    EXPECT_EQ(limit.Feed("PUT / HTTP/1.1\r\n\r\n"), Verdict::NotGet);
}

TEST(RequestHeads, SayWhetherTheConnectionCloses)
{
    struct Case {
        const char* head;
        bool closeAfterAnswer;
        bool webSocket;
    };
    const std::vector<Case> cases = {
        {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", false, false},
        {"GET / HTTP/1.0\r\n\r\n", true, false},
        {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", false, false},
        {"GET / HTTP/1.1\r\nconnection: close\r\n\r\n", true, false},
        {"GET / HTTP/1.1\r\nConnection: TE, close\r\n\r\n", true, false},
        {"GET / HTTP/1.1\r\nX-Note: close\r\n\r\n", false, false},
        {"GET /push HTTP/1.1\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\n\r\n", false, true},
    };
    for (const Case& c : cases) {
        RequestHeadLimit limit;
        ASSERT_EQ(limit.Feed(c.head), Verdict::Complete) << c.head;
        EXPECT_EQ(limit.Facts().closeAfterAnswer, c.closeAfterAnswer) << c.head;
        EXPECT_EQ(limit.Facts().webSocket, c.webSocket) << c.head;
    }
}

TEST(RequestHeads, TellWhereTheNextRequestBegins)
{
    RequestHeadLimit limit;
    const std::string two = "GET / HTTP/1.1\r\n\r\nPUT / HTTP/1.1\r\n\r\n";
    std::size_t used = 0;
    ASSERT_EQ(limit.Feed(two, &used), Verdict::Complete);
    EXPECT_EQ(used, 18u);
    EXPECT_EQ(limit.Feed(std::string_view(two).substr(used)), Verdict::NotGet);
}

TEST(LiveHosts, OnlyThisMachinesNamesAreAnswered)
{
    const std::vector<std::string> local = LocalHostNames();
    const std::vector<std::string> lan = {"127.0.0.1", "localhost", "::1", "192.168.1.20", "fe80::1", "shogi-pc",
                                          "shogi-pc.local"};
    struct Case {
        const char* host;
        bool onLan; // the names of the network choice
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1:8765", false, true},
        {"localhost:8765", false, true},
        {"LocalHost:8765", false, true},
        {"localhost.:8765", false, true},
        {"[::1]:8765", false, true},
        {"127.0.0.1", false, true},
        {"evil.example:8765", false, false},
        {"evil.example", false, false},
        {"127.0.0.1.evil.example:8765", false, false},
        {"localhost.evil.example:8765", false, false},
        {"127.0.0.1:9999", false, false}, // another port is another site
        {"127.0.0.1:8765:1", false, false},
        {"[::1", false, false},
        {"::1", false, false}, // an IPv6 address is named in brackets
        {"", false, false},
        {"192.168.1.20:8765", false, false},
        {"192.168.1.20:8765", true, true},
        {"[fe80::1]:8765", true, true},
        {"shogi-pc:8765", true, true},
        {"SHOGI-PC.local:8765", true, true},
        {"other-pc.local:8765", true, false},
        {"evil.example:8765", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostAllowed(c.host, c.onLan ? lan : local, 8765), c.allowed) << c.host << (c.onLan ? " (network)" : "");
}

TEST(LiveHosts, OnlyThePagesOwnOriginMayAsk)
{
    struct Case {
        std::optional<std::string> origin;
        const char* host;
        std::optional<std::string> fetchSite;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "127.0.0.1:8765", std::nullopt, true}, // a stream program sends none
        {std::string("http://127.0.0.1:8765"), "127.0.0.1:8765", std::nullopt, true},
        {std::string("http://LOCALHOST:8765"), "localhost:8765", std::nullopt, true},
        {std::string("http://127.0.0.1:8765"), "127.0.0.1:8765", std::string("same-origin"), true},
        {std::nullopt, "127.0.0.1:8765", std::string("none"), true},
        {std::string("http://evil.example"), "127.0.0.1:8765", std::nullopt, false},
        {std::string("http://127.0.0.1:9999"), "127.0.0.1:8765", std::nullopt, false},
        {std::string("https://127.0.0.1:8765"), "127.0.0.1:8765", std::nullopt, false},
        {std::string("http://localhost:8765"), "127.0.0.1:8765", std::nullopt, false},
        {std::string("null"), "127.0.0.1:8765", std::nullopt, false},
        {std::string(""), "127.0.0.1:8765", std::nullopt, false},
        {std::nullopt, "127.0.0.1:8765", std::string("cross-site"), false},
        {std::nullopt, "127.0.0.1:8765", std::string("same-site"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OriginAllowed(c.origin, c.host, c.fetchSite), c.allowed)
            << c.origin.value_or("(none)") << " " << c.host << " " << c.fetchSite.value_or("(none)");
}

TEST(LiveAnswers, AForeignHostOrOriginLearnsNothing)
{
    LiveRequest r{"/state", std::nullopt, false};
    r.hostAllowed = false;
    EXPECT_EQ(AnswerFor(r, ""), LiveAnswer::Forbidden);
    r.path = "/push";
    r.webSocketUpgrade = true;
    r.hostAllowed = true;
    r.originAllowed = false;
    EXPECT_EQ(AnswerFor(r, ""), LiveAnswer::Forbidden);
    r.originAllowed = true;
    EXPECT_EQ(AnswerFor(r, ""), LiveAnswer::Push);
}

TEST(LiveAddresses, HostPortPathAndToken)
{
    EXPECT_EQ(LiveAddress("127.0.0.1", 8765, "/", ""), "http://127.0.0.1:8765/");
    EXPECT_EQ(LiveAddress("192.168.1.20", 8765, "/overlay", "ab12"), "http://192.168.1.20:8765/overlay?token=ab12");
    EXPECT_EQ(LiveAddress("fe80::1", 1024, "", ""), "http://[fe80::1]:1024/");
}

TEST(ConnectionPlaces, AddressesCountInGroups)
{
    struct Case {
        const char* address;
        const char* group;
        bool loopback;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1", "loopback", true},
        {"127.9.8.7", "loopback", true},
        {"::1", "loopback", true},
        {"::ffff:127.0.0.1", "loopback", true},
        {"192.168.1.20", "192.168.1.20", false},
        {"::ffff:192.168.1.20", "192.168.1.20", false},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64", false},
        {"2001:db8:1:2::99", "2001:db8:1:2::/64", false},
    };
    for (const Case& c : cases) {
        const AddressGroup g = GroupOf(QHostAddress(QString::fromLatin1(c.address)));
        EXPECT_EQ(g.key, c.group) << c.address;
        EXPECT_EQ(g.loopback, c.loopback) << c.address;
    }
}

TEST(ConnectionPlaces, NoAddressTakesThemAllAndTheIdleMakeRoom)
{
    const AddressGroup host{"192.168.1.20", false};
    const AddressGroup other{"192.168.1.21", false};
    const AddressGroup local{"loopback", true};
    ConnectionBook book(kMaxConnectionsPerAddress + 4);
    std::uint64_t id = 1;
    for (int i = 0; i < kMaxConnectionsPerAddress; ++i)
        ASSERT_TRUE(book.Admit(id++, host).accepted);
    // One host is capped below the total; another still gets in.
    EXPECT_FALSE(book.Admit(id++, host).accepted);
    EXPECT_TRUE(book.Admit(id++, other).accepted);
    // The machine's own programs are bounded by the total alone.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(book.Admit(id++, local).accepted) << i;
    ASSERT_EQ(book.Count(), kMaxConnectionsPerAddress + 4);
    // All taken: the oldest that showed nothing makes room.
    book.Prove(1);
    const ConnectionBook::Admission full = book.Admit(id++, local);
    EXPECT_TRUE(full.accepted);
    ASSERT_TRUE(full.evicted.has_value());
    EXPECT_EQ(*full.evicted, 2u);
    // All proven: the newcomer is refused.
    for (std::uint64_t i = 1; i < id; ++i)
        book.Prove(i);
    EXPECT_FALSE(book.Admit(id++, local).accepted);
    book.Remove(1);
    EXPECT_TRUE(book.Admit(id++, local).accepted);
}

} // namespace
