// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_entry.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool IsKeyName(std::string_view key)
{
    if (key.empty())
        return false;
    // A localised key carries its locale in brackets; we never need those, but they
    // are well-formed lines.
    const std::size_t bracket = key.find('[');
    std::string_view name = key.substr(0, bracket);
    if (bracket != std::string_view::npos && key.back() != ']')
        return false;
    if (name.empty())
        return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Field codes expand before the line is split, the way desktops start a launcher, so
// a '%' inside quotes is a field code too; that is why QuoteExecArgument doubles it.
std::optional<std::string> ExpandFieldCodes(std::string_view exec)
{
    std::string out;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] != '%') {
            out += exec[i];
            continue;
        }
        if (i + 1 == exec.size())
            return std::nullopt;
        if (exec[++i] == '%')
            out += '%';
        // Any other code stands for files, addresses or the icon, none of which is
        // the program itself.
    }
    return out;
}

// The shell that starts a program whose path has a '%', and its script. Not env, the
// usual wrapper: it would take a path with '=' for a variable to set.
constexpr std::string_view kShell = "/bin/sh";
constexpr std::string_view kShellStartsItsFirstArgument = "exec \"$0\"";

} // namespace

std::string QuoteExecArgument(std::string_view argument)
{
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    out += '"';
    return out;
}

std::string EscapeEntryValue(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case ' ':
            // Blanks after '=' are not part of the value unless escaped.
            out += i == 0 ? "\\s" : " ";
            break;
        default: out += c;
        }
    }
    return out;
}

std::optional<std::string> UnescapeEntryValue(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        if (i + 1 == value.size())
            return std::nullopt;
        switch (value[++i]) {
        case '\\': out += '\\'; break;
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

std::optional<std::vector<std::string>> SplitExecLine(std::string_view exec)
{
    const std::optional<std::string> expanded = ExpandFieldCodes(exec);
    if (!expanded)
        return std::nullopt;
    const std::string& s = *expanded;
    std::vector<std::string> args;
    std::string current;
    bool inWord = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                args.push_back(std::move(current));
            current.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '"') {
            for (++i;; ++i) {
                if (i >= s.size())
                    return std::nullopt;
                if (s[i] == '"')
                    break;
                if (s[i] == '\\' && i + 1 < s.size()) {
                    const char next = s[i + 1];
                    if (next == '"' || next == '`' || next == '$' || next == '\\') {
                        current += next;
                        ++i;
                        continue;
                    }
                    if (next == '\n') {
                        ++i;
                        continue;
                    }
                }
                current += s[i];
            }
        } else if (c == '\'') {
            const std::size_t end = s.find('\'', i + 1);
            if (end == std::string::npos)
                return std::nullopt;
            current.append(s, i + 1, end - i - 1);
            i = end;
        } else if (c == '\\') {
            if (i + 1 == s.size())
                return std::nullopt;
            if (s[++i] != '\n')
                current += s[i];
        } else {
            current += c;
        }
    }
    if (inWord)
        args.push_back(std::move(current));
    return args;
}

std::string ExecLineFor(std::string_view program)
{
    if (program.find('%') == std::string_view::npos)
        return QuoteExecArgument(program);
    return std::string(kShell) + " -c " + QuoteExecArgument(kShellStartsItsFirstArgument) + " " +
           QuoteExecArgument(program);
}

std::optional<std::string> ProgramOfExecArguments(const std::vector<std::string>& args)
{
    if (args.empty())
        return std::nullopt;
    if (args.size() == 4 && args[0] == kShell && args[1] == "-c" && args[2] == kShellStartsItsFirstArgument)
        return args[3];
    return args.front();
}

std::string DesktopEntryText(std::string_view name, std::string_view program, std::string_view workingFolder,
                             std::string_view icon)
{
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.0\n";
    text += "Name=" + EscapeEntryValue(name) + "\n";
    text += "Exec=" + EscapeEntryValue(ExecLineFor(program)) + "\n";
    text += "Path=" + EscapeEntryValue(workingFolder) + "\n";
    text += "Icon=" + EscapeEntryValue(icon) + "\n";
    text += "Terminal=false\n";
    return text;
}

std::optional<DesktopEntryKeys> ReadDesktopEntryKeys(std::string_view text)
{
    DesktopEntryKeys keys;
    bool inEntry = false;
    bool seenGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                return std::nullopt;
            const bool entry = line == "[Desktop Entry]";
            if (!seenGroup && !entry)
                return std::nullopt;
            seenGroup = true;
            inEntry = entry;
            continue;
        }
        if (!seenGroup)
            return std::nullopt;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = Trim(line.substr(0, eq));
        if (!IsKeyName(key))
            return std::nullopt;
        if (!inEntry)
            continue;
        const std::string_view v = Trim(line.substr(eq + 1));
        if (key == "Type")
            keys.type = std::string(v);
        else if (key == "Exec")
            keys.exec = std::string(v);
    }
    if (!seenGroup)
        return std::nullopt;
    return keys;
}
