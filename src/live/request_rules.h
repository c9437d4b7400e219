// SPDX-License-Identifier: GPL-3.0-or-later
// What the live view answers, decided without sockets: which page a request asks for,
// whether its token is right, and whether the head of a request stays within bounds.
// The server (live_server.cpp) applies these; tests drive them as tables.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A request line longer than this is refused with 414, a whole head (line and header
// fields) longer than kMaxRequestHead with 431. Browsers send well under 2 KB.
inline constexpr std::size_t kMaxRequestLine = 2048;
inline constexpr std::size_t kMaxRequestHead = 8192;
// The connection past this many gets 503.
inline constexpr int kMaxLiveConnections = 64;
// A connection that has not sent a whole request head this long after its first byte is
// closed; so is one that sends nothing this long after it opened or after an answer.
// Slow or silent clients would otherwise keep a place among the 64 for ever.
inline constexpr int kHeadTimeoutMs = 10000;
inline constexpr int kIdleTimeoutMs = 5000;

enum class LiveAnswer {
    FullPage,    // /
    OverlayPage, // /overlay
    State,       // /state, the JSON
    Script,      // /live.js
    Style,       // /live.css
    Push,        // /push, the WebSocket the pages listen on
    UpgradeRequired, // /push without the WebSocket upgrade (426)
    Forbidden,   // wrong or missing token (403)
    NotFound,    // anything else (404)
};

struct LiveRequest {
    std::string_view path;             // the path alone, without the query
    std::optional<std::string> token;  // the token= of the query, if any
    bool webSocketUpgrade = false;
    bool hostAllowed = true;           // see HostAllowed
    bool originAllowed = true;         // see OriginAllowed
};

// The names this machine answers to on the loopback: 127.0.0.1, localhost and ::1. The
// network choice adds the machine's own addresses and names.
std::vector<std::string> LocalHostNames();
// True when the Host field names one of `names` (letter case and a final dot aside;
// an IPv6 address in brackets) and, if it names a port, `port`. Any other name is a
// page of another site reaching the clock through a name it rebound to this machine.
bool HostAllowed(std::string_view host, const std::vector<std::string>& names, int port);
// True when a request comes from the view's own pages or from no page at all: no Origin
// (a stream program, a browser opening the address) or exactly "http://" + the Host
// field, and no Sec-Fetch-Site that says another site asks.
bool OriginAllowed(const std::optional<std::string>& origin, std::string_view host,
                   const std::optional<std::string>& fetchSite);

// `requiredToken` empty: this computer only, no token asked for. Otherwise every request
// carries it, the pages' script and style too; a wrong one learns nothing, not even
// whether the path exists. Nor does a request for another host or from another site.
LiveAnswer AnswerFor(const LiveRequest& request, std::string_view requiredToken);

// Compares in time independent of where the texts differ.
bool TokensEqual(std::string_view a, std::string_view b);

// What a complete head says about its connection.
struct HeadFacts {
    bool closeAfterAnswer = false; // HTTP/1.0 without keep-alive, or "Connection: close"
    bool webSocket = false;        // "Upgrade: websocket": frames follow the head
    // What a WebSocket's handshake is answered from (the push channel is served here,
    // not by the HTTP server): the request target and a few fields, as sent.
    std::string target;
    std::optional<std::string> host, origin, fetchSite, webSocketKey, webSocketVersion;
};

// The head of each request on one connection, fed as its bytes arrive. Every byte
// counts, empty lines before the request line too. The method is looked at as soon as
// the request line is complete: only GET is served.
class RequestHeadLimit {
public:
    enum class Verdict {
        More,            // the head is not complete yet
        Complete,        // a head ended within bounds (the next request may follow)
        NotGet,          // 405
        LineTooLong,     // 414
        HeadTooLarge,    // 431
    };
    // The first verdict other than More that these bytes bring; More when none. After
    // Complete, the bytes that follow belong to the next request: `used` (when given)
    // says how many of `bytes` the verdict took.
    Verdict Feed(std::string_view bytes, std::size_t* used = nullptr);
    // Of the last complete head.
    const HeadFacts& Facts() const { return facts_; }
    // True once a byte of a head not yet complete has come.
    bool Started() const { return headBytes_ > 0; }

private:
    void EndLine();
    std::size_t headBytes_ = 0;
    std::size_t lineLength_ = 0; // characters of the current line, without CR and LF
    bool lineDone_ = false;      // the request line has ended
    bool methodDone_ = false;
    std::string method_;
    std::string line_; // the current line, bounded with the head
    HeadFacts current_;
    HeadFacts facts_;
};

// The address a user opens: http://host:port/ and, with a token, ?token=...
std::string LiveAddress(std::string_view host, int port, std::string_view path, std::string_view token);
