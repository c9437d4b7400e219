// SPDX-License-Identifier: GPL-3.0-or-later
#include "push_frames.h"

#include <QByteArray>
#include <QCryptographicHash>

// Builds the server's side of a WebSocket and reads the client's side byte by byte. ServerFrame
// lays out the outgoing frames, CloseFrame's included, while ClientFrames::Feed alternates between
// collecting a header and counting off its payload. Its members carry that position from one call
// to the next, so a frame may arrive split anywhere, and each connection needs a reader of its
// own, fed in order. A close or a failure sets `done_`, after which Feed returns no events.
std::string WebSocketAccept(std::string_view key)
{
    // The standard's fixed GUID, appended to the key.
    const QByteArray text = QByteArray(key.data(), static_cast<qsizetype>(key.size())) +
                            "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toBase64().toStdString();
}

std::string ServerFrame(FrameKind kind, std::string_view payload)
{
    std::string frame(1, static_cast<char>(0x80 | static_cast<unsigned char>(kind)));
    const std::uint64_t n = payload.size();
    if (n < 126) {
        frame += static_cast<char>(n);
    } else if (n <= 0xffff) {
        // 126 announces a two-byte length, high byte first: 300 is sent as 126, 1, 44.
        frame += static_cast<char>(126);
        frame += static_cast<char>(n >> 8);
        frame += static_cast<char>(n & 0xff);
    } else {
        frame += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += static_cast<char>((n >> shift) & 0xff);
    }
    frame.append(payload);
    return frame;
}

// The code goes high byte first: 1009 becomes 0x03 0xF1.
std::string CloseFrame(std::uint16_t code)
{
    const char payload[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
    return ServerFrame(FrameKind::Close, std::string_view(payload, 2));
}

std::vector<ClientFrames::Event> ClientFrames::Feed(std::string_view bytes)
{
    std::vector<Event> events;
    const auto fail = [&](std::uint16_t code) {
        events.push_back({Event::Kind::Fail, {}, code});
        done_ = true;
    };
    std::size_t i = 0;
    while (!done_ && i < bytes.size()) {
        if (!inPayload_) {
            header_[headerBytes_++] = static_cast<unsigned char>(bytes[i++]);
            if (headerBytes_ < 2)
                continue;
            opcode_ = header_[0] & 0x0f;
            const bool fin = (header_[0] & 0x80) != 0;
            if ((header_[0] & 0x70) != 0) { // no extension was agreed on
                fail(1002);
                break;
            }
            if ((header_[1] & 0x80) == 0) { // a client's frame must be masked
                fail(1002);
                break;
            }
            const bool control = (opcode_ & 0x8) != 0;
            // Opcodes 3 to 7 and above 0xA are reserved. A control frame must come whole and hold
            // at most 125 bytes, which also bounds `payload_`.
            if ((opcode_ > 0x2 && opcode_ < 0x8) || opcode_ > 0xA || (control && (!fin || (header_[1] & 0x7f) > 125))) {
                fail(1002);
                break;
            }
            const unsigned length7 = header_[1] & 0x7f;
            const std::size_t lengthBytes = length7 == 126 ? 2 : length7 == 127 ? 8 : 0;
            // The mask follows the length, so a 300-byte frame needs 2 + 2 + 4 = 8 header bytes;
            // the longest form fills all 14 of `header_`.
            if (headerBytes_ < 2 + lengthBytes + 4)
                continue;
            std::uint64_t length = length7;
            if (lengthBytes > 0) {
                length = 0;
                for (std::size_t k = 0; k < lengthBytes; ++k)
                    length = (length << 8) | header_[2 + k];
            }
            // Judged from the header alone, before any payload is read: 1024 passes, 1025 fails.
            if (length > kMaxClientFrame) {
                fail(1009);
                break;
            }
            for (int k = 0; k < 4; ++k)
                mask_[k] = header_[2 + lengthBytes + k];
            length_ = length;
            read_ = 0;
            payload_.clear();
            headerBytes_ = 0;
            inPayload_ = true;
        }
        // Only control payloads are unmasked and kept; data bytes are just counted. `read_`
        // survives between calls, so the mask goes on at the right byte.
        while (read_ < length_ && i < bytes.size()) {
            if (opcode_ & 0x8)
                payload_ += static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ mask_[read_ % 4]);
            ++read_;
            ++i;
        }
        // The rest comes with a later Feed, which resumes here because `inPayload_` is still true.
        // An empty payload passes straight on.
        if (read_ < length_)
            break;
        inPayload_ = false;
        if (opcode_ == 0x9) {
            events.push_back({Event::Kind::Ping, payload_, 0});
        } else if (opcode_ == 0x8) {
            std::uint16_t code = 1000;
            if (payload_.size() >= 2)
                code = static_cast<std::uint16_t>((static_cast<unsigned char>(payload_[0]) << 8) |
                                                  static_cast<unsigned char>(payload_[1]));
            events.push_back({Event::Kind::Close, {}, code});
            done_ = true;
        }
        // Text, binary, continuation and pongs are read and dropped.
    }
    return events;
}
