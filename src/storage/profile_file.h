// SPDX-License-Identifier: GPL-3.0-or-later
// A profile (INI) file held in memory: "[section]" lines, each followed by "key=value"
// lines. Section and key names match without regard to ASCII letter case, and the first
// of several equal names wins, as with the Windows profile routines. Everything the
// program does not touch (other sections and keys, comments, blank lines) is kept, so
// rewriting a file only changes the values that were set.
#pragma once
#include "file_error.h"
#include "file_reader.h"
#include "text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ProfileFile {
public:
    ProfileFile() = default;

    // Reads any bytes: Shift_JIS or UTF-8 (with or without a byte-order mark), as the
    // lines of the whole file tell (see ChooseLineReading), or UTF-16 with its mark;
    // lines ending in CR, LF or CRLF. Never fails.
    static ProfileFile Parse(std::string_view bytes);
    // UTF-8, lines ending in LF, without a byte-order mark unless the file would read
    // back otherwise (see ChooseLineReading). A line that did not decode cleanly keeps
    // its bytes, unless a new value was set in it.
    std::string Serialize() const;

    TextEncoding SourceEncoding() const { return encoding_; }
    // False for a UTF-16 file with bytes that did not decode: its text cannot be kept as
    // it was in a UTF-8 file, so it must not be replaced.
    bool Rewritable() const { return rewritable_; }

    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // Replaces the value of an existing key or adds the key (and the section) at the end.
    // Line breaks in `value` become spaces: a value always stays on its line.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);

    bool HasSection(std::string_view section) const;
    // The number of "key=value" lines in the section (0 when it is missing).
    std::size_t EntryCount(std::string_view section) const;
    // Removes every section of that name; true when there was one.
    bool EraseSection(std::string_view section);

    // Sections of many keys (the move log), whole: looking keys up one by one would cost
    // the square of their number.
    // Replaces every section of that name with one at the end holding `entries` in order.
    void ReplaceSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& entries);
    // The entries of the first section of that name, in the file's order.
    std::vector<std::pair<std::string_view, std::string_view>> Entries(std::string_view section) const;

private:
    struct Line {
        bool isEntry = false;
        std::string key;   // the whole text for a line that is not an entry
        std::string value;
        std::string raw;   // the line's bytes when they did not decode cleanly
    };
    struct Section {
        std::string name;
        std::string rawHeader; // as for Line::raw
        std::vector<Line> lines;
    };

    // One decoded line; `damagedBytes` is empty unless the line did not decode cleanly.
    void AddLine(std::string_view text, std::string_view damagedBytes);

    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    // Names are looked up a few dozen times per file, so a plain search costs less than
    // building an index, even for a junk file of a million sections.
    static const Line* FindEntry(const Section& section, std::string_view key);

    std::vector<Line> preamble_; // lines before the first section
    std::vector<Section> sections_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    bool rewritable_ = true;
};

struct ProfileLoad {
    std::optional<ProfileFile> file; // set when the file was read whole
    FileError error;                 // otherwise why not: Missing, or a reason to leave it alone

    bool Missing() const { return !file && error.problem == FileProblem::Missing; }
};

// Refuses what is no regular file or is over the limit (see ReadSmallFile).
ProfileLoad LoadProfileFile(const std::filesystem::path& path, LinkRule rule = LinkRule::FollowOwn);

// Replaces the file whole (see WriteFileAtomically). Refuses a file that is not
// Rewritable().
FileError SaveProfileFile(const ProfileFile& file, const std::filesystem::path& path,
                          LinkRule rule = LinkRule::FollowOwn);
