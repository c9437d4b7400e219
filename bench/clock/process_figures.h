// SPDX-License-Identifier: GPL-3.0-or-later
// What a benchmark reads of its own process: processor time, wake-ups and resident memory,
// and the lines in which a program run beside the clock reports them to it.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QList>
#include <sys/resource.h>

// Processor time of all threads (or of the calling one), living and ended, in seconds.
inline double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// How often a thread of the process went to sleep to be woken again: its voluntary switches.
inline long WakeUps()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

inline long ResidentKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// One round of a running clock: its processor time and wake-ups over its seconds.
struct RoundFigures {
    double cpuSeconds = 0;
    long wakeUps = 0;
    double seconds = 0;
};
