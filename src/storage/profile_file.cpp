#include "profile_file.h"

#include "atomic_write.h"

#include <fstream>
#include <system_error>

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

ProfileFile ProfileFile::Parse(std::string_view bytes)
{
    ProfileFile file;
    DecodedText decoded = DecodeProfileText(bytes);
    file.encoding_ = decoded.encoding;
    std::string_view text = decoded.utf8;

    Section* current = nullptr;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view raw = text.substr(0, end);
        if (end == std::string_view::npos) {
            text = {};
        } else {
            // CRLF is one line end; a lone CR or LF is one too.
            const std::size_t next = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2 : end + 1;
            text.remove_prefix(next);
        }

        const std::string_view line = Trim(raw);
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            const std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            file.sections_.push_back(Section{std::string(name), {}});
            current = &file.sections_.back();
            continue;
        }
        Line entry;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            entry.key = std::string(raw);
        } else {
            entry.isEntry = true;
            entry.key = std::string(Trim(line.substr(0, eq)));
            entry.value = std::string(Trim(line.substr(eq + 1)));
        }
        if (current)
            current->lines.push_back(std::move(entry));
        else
            file.preamble_.push_back(Line{false, std::string(raw), {}});
    }
    return file;
}

std::string ProfileFile::Serialize() const
{
    std::string out;
    const auto put = [&out](const Line& line) {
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
        out += '[';
        out += section.name;
        out += "]\n";
        for (const Line& line : section.lines)
            put(line);
    }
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
        sections_.push_back(Section{OneLine(section), {}});
        found = &sections_.back();
    }
    Section& s = *found;
    for (Line& line : s.lines) {
        if (line.isEntry && EqualsIgnoringCase(line.key, key)) {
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
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), Line{true, OneLine(key), OneLine(value)});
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

std::optional<ProfileFile> LoadProfileFile(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxProfileFileBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return std::nullopt;
    return ProfileFile::Parse(bytes);
}

std::string SaveProfileFile(const ProfileFile& file, const std::filesystem::path& path)
{
    return WriteFileAtomically(path, file.Serialize());
}
