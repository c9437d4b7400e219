// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection_book.h"

#include <algorithm>

// Keeps the open connections in arrival order and decides who gets a place. GroupOf reduces a
// peer's address to the key Admit counts by; Prove marks an entry so that it can no longer be
// evicted, and Remove frees its place. Admit only drops the evicted entry from the list: the
// caller has to close that connection itself.
AddressGroup GroupOf(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) {
        const bool loopback = (v4 >> 24) == 127;
        return {loopback ? std::string("loopback") : QHostAddress(v4).toString().toStdString(), loopback};
    }
    if (address.isLoopback())
        return {"loopback", true};
    Q_IPV6ADDR bytes = address.toIPv6Address();
    // Clearing the host half makes 2001:db8::1 and 2001:db8::2 share the key 2001:db8::/64.
    for (int i = 8; i < 16; ++i)
        bytes[i] = 0;
    return {QHostAddress(bytes).toString().toStdString() + "/64", false};
}

ConnectionBook::ConnectionBook(int total)
    : total_(total)
{
}

ConnectionBook::Admission ConnectionBook::Admit(std::uint64_t id, const AddressGroup& group)
{
    // Checked before any eviction, so a group already at its limit cannot push out somebody else's
    // connection.
    if (!group.loopback &&
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.group == group; }) >=
            kMaxConnectionsPerAddress)
        return {};
    Admission admission{true, std::nullopt};
    if (Count() >= total_) {
        // The oldest that has shown nothing makes room; when all have, the newcomer waits.
        const auto idle = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.proven; });
        if (idle == entries_.end())
            return {};
        admission.evicted = idle->id;
        entries_.erase(idle);
    }
    entries_.push_back({id, group, false});
    return admission;
}

void ConnectionBook::Prove(std::uint64_t id)
{
    for (Entry& e : entries_)
        if (e.id == id)
            e.proven = true;
}

void ConnectionBook::Remove(std::uint64_t id)
{
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}
