// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/connection_book.h"
#include "live/push_frames.h"
#include "live/request_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row supplies the three request fields in the order LiveRequest takes them, then the token the
// server demands and the answer expected for that pair.
struct AnswerCase {
    const char* path;
    // Absent and present-but-wrong are separate inputs, which is why this is optional. Where a
    // token is required, both must end in Forbidden.
    std::optional<std::string> token;
    bool upgrade;
    const char* required;
    LiveAnswer expected;
};

// The required token has 32 characters. The refused tokens in the table are near misses of it:
// last digit changed, one character longer, and the same digits in upper case.
const char* kToken = "0123456789abcdef0123456789abcdef";

TEST(LiveAnswers, EachPathAndTokenGetsItsAnswer)
{
    // Paths match exactly, so a trailing slash or a capital letter gives NotFound. With a required
    // token the check comes before the path lookup: /nope is NotFound with the token but Forbidden
    // without it. /push also depends on the upgrade flag.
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
        // Only three fields are set here. The host and origin flags keep their defaults, which
        // must mean allowed, or every row would come out Forbidden.
        const LiveRequest r{c.path, c.token, c.upgrade};
        EXPECT_EQ(AnswerFor(r, c.required), c.expected)
            << c.path << " token " << c.token.value_or("(none)") << " required " << c.required;
    }
}

// Equality needs the same length and the same characters throughout: a shared prefix such as "ab"
// of "abc" is not enough, nor is a difference in the last character alone overlooked.
TEST(LiveAnswers, TokensCompareWhole)
{
    EXPECT_TRUE(TokensEqual("abc", "abc"));
    EXPECT_FALSE(TokensEqual("abc", "abd"));
    EXPECT_FALSE(TokensEqual("abc", "ab"));
    EXPECT_FALSE(TokensEqual("", "a"));
    EXPECT_TRUE(TokensEqual("", ""));
}

using Verdict = RequestHeadLimit::Verdict;

// The chunks of a row go to one RequestHeadLimit in order, so the same head can be given whole or
// cut anywhere, even between \r and \n, and must reach the same verdict.
struct HeadCase {
    const char* name;
    std::vector<std::string> chunks; // as the bytes arrive
    Verdict expected;                // the first verdict other than More, or More
};

// Takes the character first, the reverse of the std::string constructor it calls. Swapping the
// arguments there would still compile and give a string of the wrong length.
std::string Repeat(char c, std::size_t n)
{
    return std::string(n, c);
}

TEST(RequestHeads, VerdictsAsTheBytesArrive)
{
    const std::string line = "GET / HTTP/1.1\r\n";
    // The line bound includes the line ending: "GET /" is 5 bytes, " HTTP/1.1" is 9 and \r\n is 2,
    // so padding of kMaxRequestLine - 16 lands exactly on the bound and passes. Empty lines before
    // the request line are skipped but still count towards the head, also across chunks: the two
    // halves plus \r\n exceed kMaxRequestHead. A wrong method is reported as soon as it can be
    // told, without waiting for the line to end.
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
                                   // Each field is 6 bytes, so this adds 12,000 bytes in short
                                   // lines that no line bound would stop. The case relies on that
                                   // total exceeding kMaxRequestHead; if the bound is raised past
                                   // it, the count must grow too, because no blank line follows.
                                   for (int i = 0; i < 2000; ++i)
                                       s += "X: y\r\n";
                                   return s;
                               }()},
         Verdict::HeadTooLarge},
    };
    for (const HeadCase& c : cases) {
        // The limit carries its progress from one Feed to the next, so each case needs a fresh
        // one.
        RequestHeadLimit limit;
        Verdict v = Verdict::More;
        for (const std::string& chunk : c.chunks) {
            v = limit.Feed(chunk);
            // Stop at the first real verdict. After Complete, further bytes would be taken as the
            // start of another request and could replace the verdict under test.
            if (v != Verdict::More)
                break;
        }
        EXPECT_EQ(v, c.expected) << c.name;
    }
}

// One limit is used throughout, as on a connection that stays open. Complete must reset the byte
// counts and the method check without the caller doing anything.
TEST(RequestHeads, TheNextRequestStartsAfterACompleteOne)
{
    RequestHeadLimit limit;
    EXPECT_EQ(limit.Feed("GET / HTTP/1.1\r\n\r\n"), Verdict::Complete);
    // A second head on the same connection is bounded on its own, and its method counts.
    EXPECT_EQ(limit.Feed("GET /state HTTP/1.1\r\n"), Verdict::More);
    // The request line arrived in the call before, so this \r\n is the blank line that ends the
    // head, not an empty line to skip ahead of a request.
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
    // HTTP/1.1 keeps the connection by default and HTTP/1.0 closes it; a Connection field
    // overrides either. Field names and values are matched without regard to case, and close is
    // found inside a list such as "TE, close". The same word in another field, X-Note, has no
    // effect.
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
        // Facts are read only after a complete head, so a failure here ends the test before they
        // are compared.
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
    // The request line is 16 bytes with its \r\n and the blank line adds 2. Feed stops there and
    // leaves the second request uncounted, so the caller must pass on the rest itself.
    EXPECT_EQ(used, 18u);
    // Feeding from offset 18 starts exactly at "PUT". An offset off by a byte or more could garble
    // the method, and the limit judges it as a new request.
    EXPECT_EQ(limit.Feed(std::string_view(two).substr(used)), Verdict::NotGet);
}

TEST(LiveHosts, OnlyThisMachinesNamesAreAnswered)
{
    const std::vector<std::string> local = LocalHostNames();
    // A fixed list stands in for the network choice, so the results don't depend on the machine
    // running the test. IPv6 addresses are listed without brackets, though a Host value must carry
    // them.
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
        // Holds the values browsers send in Sec-Fetch-Site. Absent, "same-origin" and "none" pass;
        // "same-site" and "cross-site" are refused even when no origin came along.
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
    // The path is a valid one, so Forbidden can only come from this flag. The flags are tried one
    // at a time to show that each refuses by itself.
    r.hostAllowed = false;
    EXPECT_EQ(AnswerFor(r, ""), LiveAnswer::Forbidden);
    r.path = "/push";
    r.webSocketUpgrade = true;
    r.hostAllowed = true;
    r.originAllowed = false;
    EXPECT_EQ(AnswerFor(r, ""), LiveAnswer::Forbidden);
    r.originAllowed = true;
    // With both flags true the same request succeeds, which proves that the refusal above came
    // from the origin and not from the path or the upgrade.
    EXPECT_EQ(AnswerFor(r, ""), LiveAnswer::Push);
}

// The accept value is a Base64 SHA-1 digest over the key and a fixed string, so any slip in
// joining, hashing or encoding changes it and a single known pair is enough.
TEST(PushFrames, TheHandshakeKeyOfTheStandardsExample)
{
    EXPECT_EQ(WebSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(PushFrames, ServerFramesCarryTheirLength)
{
    // 0x81 is the final-frame bit 0x80 plus the text opcode 1, and 2 is the length. The literal is
    // split because a hex escape would otherwise swallow the letters "ab" as more digits.
    EXPECT_EQ(ServerFrame(FrameKind::Text, "ab"), std::string("\x81\x02" "ab", 4));
    const std::string mid = ServerFrame(FrameKind::Binary, std::string(300, 'x'));
    // Lengths over 125 don't fit the second byte: 0x7e announces two length bytes, high byte
    // first, and 0x012c is 300. The header is then 4 bytes, hence 304 in all.
    EXPECT_EQ(mid.substr(0, 4), std::string("\x82\x7e\x01\x2c", 4));
    EXPECT_EQ(mid.size(), 304u);
    const std::string big = ServerFrame(FrameKind::Binary, std::string(70000, 'x'));
    // Past 65,535 the marker is 0x7f with eight length bytes; 0x11170 is 70,000. The explicit
    // count of 10 is needed because the literal contains zero bytes.
    EXPECT_EQ(big.substr(0, 10), std::string("\x82\x7f\0\0\0\0\0\x01\x11\x70", 10));
    // The close code is sent high byte first: 0x03ea is 3 * 256 + 234 = 1002.
    EXPECT_EQ(CloseFrame(1002), std::string("\x88\x02\x03\xea", 4));
}

// Builds a frame as a client sends it, with the mask bit set. The first byte is passed raw so that
// cases can set bad opcodes and flags, and claimed lets the header announce a length other than
// that of the payload.
std::string Masked(unsigned char first, const std::string& payload, std::size_t claimed = std::string::npos)
{
    const std::size_t n = claimed == std::string::npos ? payload.size() : claimed;
    std::string f(1, static_cast<char>(first));
    if (n < 126) {
        f += static_cast<char>(0x80 | n);
    } else {
        f += static_cast<char>(0x80 | 126);
        // Only the two-byte length form is written, so n must stay within 65,535; higher bits
        // would be cut off. That also limits how far kMaxClientFrame can grow before these cases
        // stop testing it.
        f += static_cast<char>(n >> 8);
        f += static_cast<char>(n & 0xff);
    }
    // The mask must hold no zero byte: built from a plain literal, the string would end there,
    // leaving the header short and the index below out of range.
    const std::string mask = "\x01\x02\x03\x04";
    f += mask;
    // Applying the same XOR again restores the payload, and the mask restarts at its first byte
    // for each frame. For "hello", 'h' 0x68 becomes 0x69. The loop follows the real payload, not
    // the claimed length.
    for (std::size_t i = 0; i < payload.size(); ++i)
        f += static_cast<char>(payload[i] ^ mask[i % 4]);
    return f;
}

TEST(PushFrames, WhatAPageSendsIsAnsweredOrRefused)
{
    using Kind = ClientFrames::Event::Kind;
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::vector<Kind> kinds;
        std::uint16_t lastCode; // of the last event, when it is a Close or a Fail
    };
    // 0x89 is the final bit plus the ping opcode 9. The payload check at the end of this test
    // expects this same "hello".
    const std::string ping = Masked(0x89, "hello");
    // Text and binary frames within the bound are swallowed without an event, and Close or Fail is
    // the last event even if more bytes follow. 0x03e9 is 1001. Each bad first byte breaks one
    // rule: 0xC1 sets a reserved bit, 0x83 has an undefined opcode, 0x09 lacks the final bit. An
    // oversized frame is judged by its claimed length and gets 1009, where other faults get 1002.
    const std::vector<Case> cases = {
        {"a ping", {ping}, {Kind::Ping}, 0},
        {"a ping byte by byte", [&] {
             // One chunk per byte, so the parser must hold a partial header, mask and payload
             // across calls and still report a single ping.
             std::vector<std::string> bytes;
             for (char c : ping)
                 bytes.emplace_back(1, c);
             return bytes;
         }(), {Kind::Ping}, 0},
        {"text then a ping", {Masked(0x81, std::string(300, 'x')) + ping}, {Kind::Ping}, 0},
        {"a close with its code", {Masked(0x88, std::string("\x03\xe9", 2))}, {Kind::Close}, 1001},
        {"a close without a code", {Masked(0x88, "")}, {Kind::Close}, 1000},
        {"nothing after a close", {Masked(0x88, "") + ping}, {Kind::Close}, 1000},
        {"unmasked", {std::string("\x81\x01x", 3)}, {Kind::Fail}, 1002},
        {"unmasked after a ping", {ping + std::string("\x89\x00", 2)}, {Kind::Ping, Kind::Fail}, 1002},
        {"reserved bits", {Masked(0xC1, "x")}, {Kind::Fail}, 1002},
        {"an unknown opcode", {Masked(0x83, "x")}, {Kind::Fail}, 1002},
        {"a fragmented ping", {Masked(0x09, "x")}, {Kind::Fail}, 1002},
        {"too big", {Masked(0x82, "", kMaxClientFrame + 1)}, {Kind::Fail}, 1009},
        {"just within", {Masked(0x82, std::string(kMaxClientFrame, 'x'))}, {}, 0},
    };
    for (const Case& c : cases) {
        ClientFrames frames;
        std::vector<ClientFrames::Event> events;
        // Events from all chunks are gathered in order, so the comparison covers their number and
        // sequence whichever Feed returned them.
        for (const std::string& chunk : c.chunks)
            for (auto& e : frames.Feed(chunk))
                events.push_back(e);
        std::vector<Kind> kinds;
        for (const auto& e : events)
            kinds.push_back(e.kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
        // The emptiness test must come first, since back() on an empty vector is undefined. Rows
        // that end in a ping or have no event leave their lastCode of 0 unchecked.
        if (!events.empty() && events.back().kind != Kind::Ping) {
            EXPECT_EQ(events.back().code, c.lastCode) << c.name;
        }
        // Comparing the payload shows that it was unmasked, also when it came byte by byte or was
        // followed by a failure.
        if (!events.empty() && events.front().kind == Kind::Ping) {
            EXPECT_EQ(events.front().payload, "hello") << c.name;
        }
    }
}

TEST(LiveAddresses, HostPortPathAndToken)
{
    EXPECT_EQ(LiveAddress("127.0.0.1", 8765, "/", ""), "http://127.0.0.1:8765/");
    EXPECT_EQ(LiveAddress("192.168.1.20", 8765, "/overlay", "ab12"), "http://192.168.1.20:8765/overlay?token=ab12");
    // An IPv6 address goes in brackets, otherwise its colons could not be told from the one before
    // the port.
    EXPECT_EQ(LiveAddress("fe80::1", 1024, "", ""), "http://[fe80::1]:1024/");
}

TEST(ConnectionPlaces, AddressesCountInGroups)
{
    struct Case {
        const char* address;
        const char* group;
        bool loopback;
    };
    // All of 127.x.x.x shares one loopback key, and an IPv4 address wrapped in IPv6 counts as the
    // plain IPv4 one, so the form used gains no extra places. Other IPv6 addresses are cut to
    // their first 64 bits: the two 2001:db8:1:2 addresses share a key.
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
    // Four places more than one address may hold, filled below by one from the other host and
    // three local ones.
    ConnectionBook book(kMaxConnectionsPerAddress + 4);
    // Ids rise by one per attempt, and a refused attempt uses one up too. The first host therefore
    // holds ids 1 up to its cap.
    std::uint64_t id = 1;
    for (int i = 0; i < kMaxConnectionsPerAddress; ++i)
        ASSERT_TRUE(book.Admit(id++, host).accepted);
    // One host is capped below the total; another still gets in.
    EXPECT_FALSE(book.Admit(id++, host).accepted);
    EXPECT_TRUE(book.Admit(id++, other).accepted);
    // The machine's own programs are bounded by the total alone.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(book.Admit(id++, local).accepted) << i;
    // The steps below only mean something if the book is exactly full, so the test ends here if it
    // is not.
    ASSERT_EQ(book.Count(), kMaxConnectionsPerAddress + 4);
    // All taken: the oldest that showed nothing makes room.
    book.Prove(1);
    // Id 1 is the oldest but has just been proven, so the next oldest, id 2, has to go. The
    // evicted id is handed back to the caller with the acceptance.
    const ConnectionBook::Admission full = book.Admit(id++, local);
    EXPECT_TRUE(full.accepted);
    ASSERT_TRUE(full.evicted.has_value());
    EXPECT_EQ(*full.evicted, 2u);
    // All proven: the newcomer is refused.
    for (std::uint64_t i = 1; i < id; ++i)
        book.Prove(i);
    // The loop above also named the id that was refused, so Prove has to accept ids that are not
    // in the book. With nobody left to evict, even a local connection is turned away.
    EXPECT_FALSE(book.Admit(id++, local).accepted);
    book.Remove(1);
    // Removing a proven connection frees its place, so this one gets in without an eviction.
    EXPECT_TRUE(book.Admit(id++, local).accepted);
}

} // namespace
