#include "profile_file.h"

#include "atomic_write.h"

#include <fstream>
#include <system_error>

namespace {

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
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
            file.sections_.push_back(Section{std::string(name), {}, {}});
            file.sectionIndex_.try_emplace(Lower(name), file.sections_.size() - 1);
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
            file.AddLine(*current, std::move(entry));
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
    const auto it = sectionIndex_.find(Lower(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

void ProfileFile::AddLine(Section& section, Line line)
{
    if (line.isEntry)
        section.keyIndex.try_emplace(Lower(line.key), section.lines.size());
    section.lines.push_back(std::move(line));
}

void ProfileFile::RebuildSectionIndex()
{
    sectionIndex_.clear();
    for (std::size_t i = 0; i < sections_.size(); ++i)
        sectionIndex_.try_emplace(Lower(sections_[i].name), i);
}

std::optional<std::string> ProfileFile::Value(std::string_view section, std::string_view key) const
{
    const Section* s = FindSection(section);
    if (!s)
        return std::nullopt;
    const auto it = s->keyIndex.find(Lower(key));
    if (it == s->keyIndex.end())
        return std::nullopt;
    return s->lines[it->second].value;
}

void ProfileFile::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    const auto found = sectionIndex_.find(Lower(section));
    std::size_t index = 0;
    if (found == sectionIndex_.end()) {
        sections_.push_back(Section{OneLine(section), {}, {}});
        index = sections_.size() - 1;
        sectionIndex_.emplace(Lower(section), index);
    } else {
        index = found->second;
    }
    Section& s = sections_[index];
    const auto it = s.keyIndex.find(Lower(key));
    if (it != s.keyIndex.end()) {
        s.lines[it->second].value = OneLine(value);
        return;
    }
    // A new key goes after the section's last entry, before any trailing blank lines or
    // comments, so that the blank line between two sections stays where it was.
    std::size_t at = s.lines.size();
    while (at > 0 && !s.lines[at - 1].isEntry)
        --at;
    if (at == 0)
        at = s.lines.size();
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), Line{true, OneLine(key), OneLine(value)});
    s.keyIndex.clear();
    for (std::size_t i = 0; i < s.lines.size(); ++i)
        if (s.lines[i].isEntry)
            s.keyIndex.try_emplace(Lower(s.lines[i].key), i);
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
    const std::string name = Lower(section);
    const auto before = sections_.size();
    std::erase_if(sections_, [&](const Section& s) { return Lower(s.name) == name; });
    if (sections_.size() == before)
        return false;
    RebuildSectionIndex();
    return true;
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
