// SPDX-License-Identifier: GPL-3.0-or-later
// What a link of the test received and how its connection went, collected from the
// link's thread and waited for (with a deadline) on the test's.
#pragma once
#include "tournament/mqtt_link.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct Received {
    std::string topic;
    std::string payload;
    bool retained = false;
};

class Recorder {
public:
    LinkCallbacks Callbacks()
    {
        LinkCallbacks c;
        c.status = [this](const LinkStatus& s) {
            std::lock_guard lock(mutex_);
            statuses_.push_back(s);
            changed_.notify_all();
        };
        c.message = [this](const std::string& t, const std::string& p, bool r) {
            std::lock_guard lock(mutex_);
            messages_.push_back({t, p, r});
            changed_.notify_all();
        };
        return c;
    }

    // True when `done` held within `seconds`.
    bool WaitFor(const std::function<bool(const std::vector<Received>&, const std::vector<LinkStatus>&)>& done,
                 double seconds = 10)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return done(messages_, statuses_); });
    }

    bool WaitConnected(double seconds = 10)
    {
        return WaitFor([](auto&, auto& s) { return !s.empty() && s.back().connected; }, seconds);
    }

    // The last payload on `topic`, or nothing.
    std::optional<std::string> Last(const std::string& topic)
    {
        std::lock_guard lock(mutex_);
        for (auto it = messages_.rbegin(); it != messages_.rend(); ++it)
            if (it->topic == topic)
                return it->payload;
        return std::nullopt;
    }

    std::vector<Received> Messages()
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }

    std::vector<LinkStatus> Statuses()
    {
        std::lock_guard lock(mutex_);
        return statuses_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Received> messages_;
    std::vector<LinkStatus> statuses_;
};
