// SPDX-License-Identifier: GPL-3.0-or-later
#include "time_source.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace {

class SystemClock final : public TimeSource {
public:
    LocalDateTime now() const override
    {
        using namespace std::chrono;
        const auto t = system_clock::now();
        const std::time_t secs = system_clock::to_time_t(t);
        std::tm tm{};
        localtime_r(&secs, &tm);
        LocalDateTime d;
        d.year = tm.tm_year + 1900;
        d.month = tm.tm_mon + 1;
        d.day = tm.tm_mday;
        d.hour = tm.tm_hour;
        d.minute = tm.tm_min;
        d.second = tm.tm_sec;
        d.millisecond = static_cast<int>(duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000);
        d.dayOfWeek = tm.tm_wday == 0 ? 7 : tm.tm_wday;
        return d;
    }

    std::uint32_t tickCount() const override
    {
        using namespace std::chrono;
        return static_cast<std::uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    void sleep(int milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

} // namespace

TimeSource& SystemTimeSource()
{
    static SystemClock clock;
    return clock;
}
