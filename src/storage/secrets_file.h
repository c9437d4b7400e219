// SPDX-License-Identifier: GPL-3.0-or-later
// "Secrets.ini" beside Config.ini: what must not be read by other users of the machine
// (the live view's token, a broker's password), in sections and keys like any profile
// file, but readable and writable by its owner alone (mode 0600), however the umask is
// set and whatever mode the file had. Config.ini itself is an ordinary 0644 file.
#pragma once
#include "file_error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kSecretsFileName = "Secrets.ini";

// The secrets file of the settings file `configFile`: in the same folder.
std::filesystem::path SecretsFileBeside(const std::filesystem::path& configFile);

// The value, or nothing when the file, the section or the key is missing or the file
// cannot be read.
std::optional<std::string> ReadSecret(const std::filesystem::path& file, std::string_view section,
                                      std::string_view key);

// Sets the value, or erases the key when `value` is empty (and the section with its
// last key). The file is replaced whole (see WriteFileAtomically) with mode 0600; other
// sections and keys stay. A missing file is not made to erase nothing, and a file whose
// content would not change is not written.
FileError WriteSecret(const std::filesystem::path& file, std::string_view section, std::string_view key,
                      const std::optional<std::string>& value);
