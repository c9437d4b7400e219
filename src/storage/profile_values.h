// SPDX-License-Identifier: GPL-3.0-or-later
// The value forms of the profile files: integers, booleans written as 1 and 0, strings,
// and times written the way the Japanese regional format writes a date and time
// ("1899/12/30 10:00:00"; midnight as the date alone). A value that is not in its form
// counts as missing, so the caller's default applies.
#pragma once
#include "profile_file.h"

#include <optional>
#include <string>
#include <string_view>

// Decimal with an optional sign, within the range of a 32-bit integer.
std::optional<int> ParseProfileInteger(std::string_view text);
// Any integer other than 0 is true.
std::optional<bool> ParseProfileBoolean(std::string_view text);

// Date-and-time values count days since 1899/12/30 00:00 (negative days run backwards
// from there, with the time of day still counted forwards, so 1899/12/29 06:00 is -1.25).
std::string FormatProfileDateTime(double value);
// "yyyy/M/d", optionally followed by blanks and "H:mm" or "H:mm:ss" (hours with or
// without a leading zero); or a time alone, meaning that time on day 0.
std::optional<double> ParseProfileDateTime(std::string_view text);

// Scheduled times are times of day; -1 means "not set" and is written 1899/12/29.
// Another date is dropped, keeping its time of day.
std::string FormatTimeOfDay(double timeOfDay);
std::optional<double> ParseTimeOfDay(std::string_view text);

// Typed access to a profile file, each with the default for a missing or malformed value.
int ReadInteger(const ProfileFile& file, std::string_view section, std::string_view key, int fallback);
bool ReadBoolean(const ProfileFile& file, std::string_view section, std::string_view key, bool fallback);
std::string ReadString(const ProfileFile& file, std::string_view section, std::string_view key,
                       const std::string& fallback);
double ReadTimeOfDay(const ProfileFile& file, std::string_view section, std::string_view key, double fallback);

void WriteInteger(ProfileFile& file, std::string_view section, std::string_view key, int value);
void WriteBoolean(ProfileFile& file, std::string_view section, std::string_view key, bool value);
void WriteString(ProfileFile& file, std::string_view section, std::string_view key, std::string_view value);
void WriteTimeOfDay(ProfileFile& file, std::string_view section, std::string_view key, double timeOfDay);
