// A profile (INI) file held in memory: "[section]" lines, each followed by "key=value"
// lines. Section and key names match without regard to ASCII letter case, and the first
// of several equal names wins, as with the Windows profile routines. Everything the
// program does not touch (other sections and keys, comments, blank lines) is kept, so
// rewriting a file only changes the values that were set.
#pragma once
#include "text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ProfileFile {
public:
    ProfileFile() = default;

    // Reads any bytes: Shift_JIS or UTF-8 (with or without a byte-order mark), lines
    // ending in CR, LF or CRLF. Never fails.
    static ProfileFile Parse(std::string_view bytes);
    // UTF-8 without a byte-order mark, lines ending in LF.
    std::string Serialize() const;

    TextEncoding SourceEncoding() const { return encoding_; }

    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // Replaces the value of an existing key or adds the key (and the section) at the end.
    // Line breaks in `value` become spaces: a value always stays on its line.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);

    bool HasSection(std::string_view section) const;
    // The number of "key=value" lines in the section (0 when it is missing).
    std::size_t EntryCount(std::string_view section) const;
    // Removes every section of that name; true when there was one.
    bool EraseSection(std::string_view section);

private:
    struct Line {
        bool isEntry = false;
        std::string key;   // the whole text for a line that is not an entry
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    // Names are looked up a few dozen times per file, so a plain search costs less than
    // building an index, even for a junk file of a million sections.
    static const Line* FindEntry(const Section& section, std::string_view key);

    std::vector<Line> preamble_; // lines before the first section
    std::vector<Section> sections_;
    TextEncoding encoding_ = TextEncoding::Utf8;
};

// Files larger than this are not read: no profile file of this program comes near it.
inline constexpr std::uintmax_t kMaxProfileFileBytes = 64u * 1024 * 1024;

// The file parsed, or nothing when it is missing, not a regular file, unreadable or too large.
std::optional<ProfileFile> LoadProfileFile(const std::filesystem::path& path);

// Writes the whole file so that it is either left as it was or replaced whole: the text
// goes to a temporary file in the same folder, is flushed to disk and renamed over the
// old file. An empty result means success, otherwise it says what failed.
std::string SaveProfileFile(const ProfileFile& file, const std::filesystem::path& path);
