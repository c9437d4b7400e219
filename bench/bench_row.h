// SPDX-License-Identifier: GPL-3.0-or-later
// A row of the table `make bench` prints: a figure, its goal, what was measured and whether
// the goal is met. Each is one tab-separated line that begins with "row"; bench/table picks
// them out of the benchmarks' other output, which goes to the log.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>

inline std::string BenchFormat(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

inline void BenchRow(const std::string& figure, const std::string& goal, const std::string& measured, bool met)
{
    std::printf("row\t%s\t%s\t%s\t%s\n", figure.c_str(), goal.c_str(), measured.c_str(), met ? "yes" : "NO");
    std::fflush(stdout);
}
