// SPDX-License-Identifier: GPL-3.0-or-later
// The push channel's WebSocket frames, without sockets: the handshake's answer key, the
// frames the server sends, and a reader of what a page sends. A page only listens, so
// what it sends is read to be answered (ping, close) or refused, never kept: every frame
// of a client must be masked (else 1002), none may be longer than kMaxClientFrame (1009).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxClientFrame = 1024;

// Sec-WebSocket-Accept for a client's Sec-WebSocket-Key.
std::string WebSocketAccept(std::string_view key);

enum class FrameKind : unsigned char { Text = 0x1, Binary = 0x2, Close = 0x8, Ping = 0x9, Pong = 0xA };
// One whole server frame (servers send them unmasked).
std::string ServerFrame(FrameKind kind, std::string_view payload);
// A close frame with its code.
std::string CloseFrame(std::uint16_t code);

class ClientFrames {
public:
    struct Event {
        enum class Kind { Ping, Close, Fail } kind;
        std::string payload;     // the ping's, to be sent back in the pong
        std::uint16_t code = 0;  // Close: the client's (1000 when none); Fail: ours
    };
    // What these bytes bring, in order; after a Close or a Fail nothing more is read.
    std::vector<Event> Feed(std::string_view bytes);

private:
    bool done_ = false;
    unsigned char header_[14] = {};
    std::size_t headerBytes_ = 0;
    bool inPayload_ = false;
    unsigned opcode_ = 0;
    unsigned char mask_[4] = {};
    std::uint64_t length_ = 0;
    std::string payload_; // of a control frame, at most 125 bytes
    std::uint64_t read_ = 0;
};
