// Replacing a file so that a crash, a full disk or a killed process at any moment leaves
// either the old file or the new one, whole.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`. An existing file's permissions are kept. An empty result means success;
// otherwise it names the file and the reason, and `path` is untouched.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
