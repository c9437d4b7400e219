// SPDX-License-Identifier: GPL-3.0-or-later
// Who holds the live view's places: every open connection with the address it came
// from and whether it has shown that it belongs (a request the view answered, with the
// token on the network). No address may take all places, and a connection that has
// shown nothing gives its place up to a newcomer when all are taken: idle or slow
// clients without the token cannot lock a page with it out.
#pragma once
#include <QHostAddress>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// At most this many connections from one address (loopback addresses excepted: every
// program on this machine is one of them, and the total bounds them).
inline constexpr int kMaxConnectionsPerAddress = 16;

// The group an address counts in: itself for IPv4 (an IPv4-mapped IPv6 address as the
// IPv4 one), its /64 for IPv6 (a host picks any address of its network), and one group
// for every loopback address (127/8 and ::1).
struct AddressGroup {
    std::string key;
    bool loopback = false;
    friend bool operator==(const AddressGroup&, const AddressGroup&) = default;
};
AddressGroup GroupOf(const QHostAddress& address);

class ConnectionBook {
public:
    struct Admission {
        bool accepted = false;
        std::optional<std::uint64_t> evicted; // the connection to close for the newcomer
    };
    // `total` places in all; a refused connection is not entered.
    explicit ConnectionBook(int total);
    Admission Admit(std::uint64_t id, const AddressGroup& group);
    void Prove(std::uint64_t id);
    void Remove(std::uint64_t id);
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        std::uint64_t id;
        AddressGroup group;
        bool proven;
    };
    int total_;
    std::vector<Entry> entries_; // in the order they came
};
