// SPDX-License-Identifier: GPL-3.0-or-later
#include "correction_values.h"

#include "profile_values.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* kSection = "Corrections";
// More than any game needs; a damaged count cannot make the load walk for long.
constexpr int kMostCorrections = 1000;

std::optional<TimeCorrection> ParseCorrection(std::string_view text)
{
    std::array<std::string_view, 4> fields;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos)
            return std::nullopt;
        fields[i] = text.substr(0, comma);
        text.remove_prefix(comma + 1);
    }
    fields[3] = text;
    const std::optional<int> tesu = ParseProfileInteger(fields[0]);
    if (!tesu || *tesu < 0 || fields[1].empty())
        return std::nullopt;
    return TimeCorrection{*tesu, std::string(fields[1]), std::string(fields[2]), std::string(fields[3])};
}

} // namespace

void ReadCorrections(const ProfileFile& file, GameFields& g)
{
    g.Corrections.clear();
    const int count = std::clamp(ReadInteger(file, kSection, "Count", 0), 0, kMostCorrections);
    for (int n = 1; n <= count; ++n) {
        const std::optional<std::string> text = file.Value(kSection, std::to_string(n));
        if (!text)
            continue;
        if (std::optional<TimeCorrection> c = ParseCorrection(*text))
            g.Corrections.push_back(std::move(*c));
    }
}

void WriteCorrections(ProfileFile& file, const GameFields& g)
{
    // Entries of an earlier, longer record must not linger past the count.
    file.EraseSection(kSection);
    if (g.Corrections.empty())
        return;
    WriteInteger(file, kSection, "Count", static_cast<int>(g.Corrections.size()));
    int n = 0;
    for (const TimeCorrection& c : g.Corrections)
        WriteString(file, kSection, std::to_string(++n),
                    std::to_string(c.tesu) + ',' + c.what + ',' + c.from + ',' + c.to);
}
