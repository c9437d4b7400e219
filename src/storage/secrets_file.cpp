// SPDX-License-Identifier: GPL-3.0-or-later
#include "secrets_file.h"

#include "atomic_write.h"
#include "profile_file.h"

#include <utility>
#include <vector>

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::filesystem::path SecretsFileBeside(const std::filesystem::path& configFile)
{
    return configFile.parent_path() / kSecretsFileName;
}

std::optional<std::string> ReadSecret(const std::filesystem::path& file, std::string_view section,
                                      std::string_view key)
{
    const ProfileLoad load = LoadProfileFile(file);
    if (!load.file)
        return std::nullopt;
    return load.file->Value(section, key);
}

FileError WriteSecret(const std::filesystem::path& file, std::string_view section, std::string_view key,
                      const std::optional<std::string>& value)
{
    ProfileLoad load = LoadProfileFile(file);
    if (!load.file && !load.Missing())
        return load.error;
    if (!load.file && !value)
        return {};
    ProfileFile profile = load.file ? std::move(*load.file) : ProfileFile{};
    const std::string before = profile.Serialize();
    if (value) {
        profile.SetValue(section, key, *value);
    } else if (profile.HasSection(section)) {
        std::vector<std::pair<std::string, std::string>> kept;
        for (const auto& [k, v] : profile.Entries(section))
            if (!SameName(k, key))
                kept.emplace_back(std::string(k), std::string(v));
        if (kept.empty())
            profile.EraseSection(section);
        else
            profile.ReplaceSection(section, kept);
    }
    const std::string after = profile.Serialize();
    if (load.file && after == before)
        return OwnerOnly(file);
    if (!profile.Rewritable())
        return {FileProblem::Undecodable, 0, file};
    return WriteFileAtomically(file, after, LinkRule::FollowOwn, FileMode::OwnerOnly);
}
