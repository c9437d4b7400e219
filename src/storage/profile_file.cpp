// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile_file.h"

#include "atomic_write.h"

#include <algorithm>

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A name or value as it may stand on one line.
std::string OneLine(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

} // namespace

namespace {

// Calls `take` with every line of `text` without its line end. CRLF is one line end; a
// lone CR or LF is one too.
template <typename Take>
void ForEachLine(std::string_view text, Take take)
{
    while (!text.empty()) {
        // A plain scan: find_first_of asks memchr about the set at every byte, which
        // costs more than the rest of reading a long file.
        const auto stop = std::find_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
        const std::size_t end = stop == text.end() ? std::string_view::npos : static_cast<std::size_t>(stop - text.begin());
        take(text.substr(0, end));
        if (end == std::string_view::npos)
            return;
        const std::size_t next = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
}

} // namespace

void ProfileFile::AddLine(std::string_view text, std::string_view damagedBytes)
{
    const std::string_view line = Trim(text);
    if (!line.empty() && line.front() == '[') {
        const std::size_t close = line.find(']');
        const std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        sections_.push_back(Section{std::string(name), std::string(damagedBytes), {}});
        return;
    }
    std::vector<Line>& lines = sections_.empty() ? preamble_ : sections_.back().lines;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || sections_.empty()) {
        // Lines that are no entries are only ever written back, as they were: a run of
        // them is one piece of text, so a file of a million blank lines costs no more
        // than its bytes.
        const std::string_view kept = damagedBytes.empty() ? text : damagedBytes;
        if (!lines.empty() && !lines.back().isEntry) {
            lines.back().key += '\n';
            lines.back().key += kept;
        } else {
            lines.push_back(Line{false, std::string(kept), {}, {}});
        }
        return;
    }
    Line entry;
    entry.raw = std::string(damagedBytes);
    entry.isEntry = true;
    entry.key = std::string(Trim(line.substr(0, eq)));
    entry.value = std::string(Trim(line.substr(eq + 1)));
    lines.push_back(std::move(entry));
}

ProfileFile ProfileFile::Parse(std::string_view bytes)
{
    ProfileFile file;
    if (HasUtf16ByteOrderMark(bytes)) {
        // Lines of UTF-16 cannot be kept as bytes in a file written in UTF-8: a file with
        // anything undecodable is read, but never rewritten.
        const DecodedText decoded = DecodeProfileText(bytes);
        file.encoding_ = decoded.encoding;
        file.rewritable_ = decoded.clean;
        ForEachLine(decoded.utf8, [&file](std::string_view line) { file.AddLine(line, {}); });
        return file;
    }
    const LineReading reading = ChooseLineReading(bytes);
    file.encoding_ = reading == LineReading::MarkedUtf8 ? TextEncoding::Utf8WithBom : TextEncoding::Utf8;
    bool anyShiftJis = false;
    ForEachLine(SkipUtf8Marks(bytes), [&](std::string_view raw) {
        const DecodedLine line = DecodeProfileLine(raw, reading);
        anyShiftJis = anyShiftJis || line.shiftJis;
        // A line that did not decode cleanly is written back as the bytes it was.
        file.AddLine(line.utf8, line.clean ? std::string_view{} : raw);
    });
    if (anyShiftJis && file.encoding_ == TextEncoding::Utf8)
        file.encoding_ = TextEncoding::ShiftJis;
    return file;
}

std::string ProfileFile::Serialize() const
{
    std::string out;
    const auto put = [&out](const Line& line) {
        if (!line.raw.empty()) {
            out += line.raw;
            out += '\n';
            return;
        }
        out += line.key;
        if (line.isEntry) {
            out += '=';
            out += line.value;
        }
        out += '\n';
    };
    for (const Line& line : preamble_)
        put(line);
    for (const Section& section : sections_) {
        if (section.rawHeader.empty()) {
            out += '[';
            out += section.name;
            out += ']';
        } else {
            out += section.rawHeader;
        }
        out += '\n';
        for (const Line& line : section.lines)
            put(line);
    }
    // Bytes kept from a line that did not decode could open the file with a UTF-16 mark,
    // and the file would read as UTF-16 next time; and text whose every line also reads
    // as Shift_JIS may read better as Shift_JIS. A UTF-8 mark in front keeps it UTF-8.
    if (HasUtf16ByteOrderMark(out) || ChooseLineReading(out) == LineReading::ShiftJis)
        out.insert(0, "\xEF\xBB\xBF");
    return out;
}

const ProfileFile::Section* ProfileFile::FindSection(std::string_view name) const
{
    for (const Section& section : sections_)
        if (EqualsIgnoringCase(section.name, name))
            return &section;
    return nullptr;
}

ProfileFile::Section* ProfileFile::FindSection(std::string_view name)
{
    for (Section& section : sections_)
        if (EqualsIgnoringCase(section.name, name))
            return &section;
    return nullptr;
}

const ProfileFile::Line* ProfileFile::FindEntry(const Section& section, std::string_view key)
{
    for (const Line& line : section.lines)
        if (line.isEntry && EqualsIgnoringCase(line.key, key))
            return &line;
    return nullptr;
}

std::optional<std::string> ProfileFile::Value(std::string_view section, std::string_view key) const
{
    const Section* s = FindSection(section);
    if (!s)
        return std::nullopt;
    const Line* line = FindEntry(*s, key);
    if (!line)
        return std::nullopt;
    return line->value;
}

void ProfileFile::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    Section* found = FindSection(section);
    if (!found) {
        sections_.push_back(Section{OneLine(section), {}, {}});
        found = &sections_.back();
    }
    Section& s = *found;
    for (Line& line : s.lines) {
        if (line.isEntry && EqualsIgnoringCase(line.key, key)) {
            // A value read from a line that did not decode holds U+FFFD where the bytes
            // were; writing it back would destroy them. Only a new value replaces them.
            if (!line.raw.empty() && (line.value == value || value.find(kReplacementCharacter) != std::string_view::npos))
                return;
            line.raw.clear();
            line.value = OneLine(value);
            return;
        }
    }
    // A new key goes after the section's last entry, before any trailing blank lines or
    // comments, so that the blank line between two sections stays where it was.
    std::size_t at = s.lines.size();
    while (at > 0 && !s.lines[at - 1].isEntry)
        --at;
    if (at == 0)
        at = s.lines.size();
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), Line{true, OneLine(key), OneLine(value), {}});
}

bool ProfileFile::HasSection(std::string_view section) const
{
    return FindSection(section) != nullptr;
}

std::size_t ProfileFile::EntryCount(std::string_view section) const
{
    const Section* s = FindSection(section);
    if (!s)
        return 0;
    std::size_t count = 0;
    for (const Line& line : s->lines)
        count += line.isEntry ? 1 : 0;
    return count;
}

bool ProfileFile::EraseSection(std::string_view section)
{
    return std::erase_if(sections_, [&](const Section& s) { return EqualsIgnoringCase(s.name, section); }) > 0;
}

void ProfileFile::ReplaceSection(std::string_view section,
                                 const std::vector<std::pair<std::string, std::string>>& entries)
{
    EraseSection(section);
    Section s{OneLine(section), {}, {}};
    s.lines.reserve(entries.size());
    for (const auto& [key, value] : entries)
        s.lines.push_back(Line{true, OneLine(key), OneLine(value), {}});
    sections_.push_back(std::move(s));
}

std::vector<std::pair<std::string_view, std::string_view>> ProfileFile::Entries(std::string_view section) const
{
    std::vector<std::pair<std::string_view, std::string_view>> out;
    const Section* s = FindSection(section);
    if (!s)
        return out;
    out.reserve(s->lines.size());
    for (const Line& line : s->lines)
        if (line.isEntry)
            out.emplace_back(line.key, line.value);
    return out;
}

ProfileLoad LoadProfileFile(const std::filesystem::path& path, LinkRule rule)
{
    ProfileLoad load;
    std::string bytes;
    load.error = ReadSmallFile(path, rule, bytes);
    if (!load.error)
        load.file = ProfileFile::Parse(bytes);
    return load;
}

FileError SaveProfileFile(const ProfileFile& file, const std::filesystem::path& path, LinkRule rule)
{
    if (!file.Rewritable())
        return {FileProblem::Undecodable, 0, path};
    return WriteFileAtomically(path, file.Serialize(), rule);
}
