// SPDX-License-Identifier: GPL-3.0-or-later
#include "shortcut.h"

#include "desktop_entry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <stdio.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kEnding = ".desktop";
// Larger files are not launchers we could have written, and reading them whole would
// only cost time at start-up.
constexpr std::uintmax_t kLargestEntry = 64 * 1024;

std::string AsciiUpper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool EndsWithLauncherEnding(const std::string& name)
{
    return name.size() > kEnding.size() &&
           AsciiUpper(name.substr(name.size() - kEnding.size())) == AsciiUpper(kEnding);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAndSync(int fd, const std::string& text)
{
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// Executable for the user as the umask allows: some desktops start only launchers
// marked so.
constexpr mode_t kLauncherMode = 0755;

// The finished launcher under a name of its own in the desktop folder, removed again
// unless it was renamed to its real name. Desktops hide dot files, so one that lists
// the folder meanwhile shows nothing half-written.
class TemporaryLauncher {
public:
    TemporaryLauncher(const std::string& folder, const std::string& text)
    {
        static std::atomic<unsigned> serial{0};
        path_ = folder + ".kurenai-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kLauncherMode);
        if (fd < 0)
            return;
        made_ = true;
        written_ = WriteAndSync(fd, text);
    }
    ~TemporaryLauncher()
    {
        if (made_)
            ::unlink(path_.c_str());
    }
    TemporaryLauncher(const TemporaryLauncher&) = delete;
    TemporaryLauncher& operator=(const TemporaryLauncher&) = delete;

    bool written() const { return written_; }
    const std::string& path() const { return path_; }
    void renamed() { made_ = false; }

private:
    std::string path_;
    bool made_ = false;
    bool written_ = false;
};

enum class Outcome { Placed, Taken, Unsupported, Failed };

Outcome Failure(std::initializer_list<int> unsupported)
{
    const int error = errno;
    if (error == EEXIST)
        return Outcome::Taken;
    for (int e : unsupported)
        if (error == e)
            return Outcome::Unsupported;
    return Outcome::Failed;
}

// Both calls fail on any name that is there, a dangling link or a folder included, and
// never write through a link.
Outcome PlaceTemporary(NamingMethod method, TemporaryLauncher& temporary, const std::string& file)
{
    if (method == NamingMethod::Rename) {
        if (::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0) {
            temporary.renamed();
            return Outcome::Placed;
        }
        return Failure({EINVAL, ENOSYS, EOPNOTSUPP});
    }
    if (::link(temporary.path().c_str(), file.c_str()) == 0)
        return Outcome::Placed; // the temporary name goes with `temporary`
    return Failure({EPERM, ENOSYS, EOPNOTSUPP});
}

// For file systems with neither: the new name is still never one that was there, but a
// desktop listing the folder meanwhile may see the file before it is whole.
Outcome CreateInPlace(const std::string& file, const std::string& text)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLauncherMode);
    if (fd < 0)
        return Failure({});
    if (WriteAndSync(fd, text))
        return Outcome::Placed;
    ::unlink(file.c_str());
    return Outcome::Failed;
}

NamingMethod Next(NamingMethod method)
{
    return method == NamingMethod::Rename ? NamingMethod::Link : NamingMethod::Create;
}

bool IsLauncherTo(const std::string& file, const std::string& target)
{
    return AsciiUpper(GetShortcutTarget(file)) == AsciiUpper(target);
}

// Past this many launchers of other programs under our name, something is wrong with
// the folder rather than short of names.
constexpr int kMostCopies = 99;

} // namespace

std::string ShortcutFile(const std::string& Folder, const std::string& Name, int copy)
{
    std::string file = Folder;
    if (file.empty() || file.back() != '/')
        file += '/';
    file += Name;
    if (copy > 1)
        file += " (" + std::to_string(copy) + ")";
    return file + kEnding;
}

std::optional<std::string> CreateShortcut(const std::string& Target, const std::string& Folder,
                                          const std::string& Name, NamingMethod first)
{
    std::error_code ec;
    if (Folder.empty() || Name.empty() || !fs::is_directory(Folder, ec))
        return std::nullopt;
    const std::string workingFolder = FolderOf(Target);
    const std::string text = DesktopEntryText(Name, Target, workingFolder, workingFolder + "Data/emblem.png");

    std::optional<TemporaryLauncher> temporary;
    NamingMethod method = first;
    for (int copy = 1; copy <= kMostCopies;) {
        const std::string file = ShortcutFile(Folder, Name, copy);
        if (method != NamingMethod::Create && !temporary) {
            temporary.emplace(FolderOf(file), text);
            if (!temporary->written())
                return std::nullopt;
        }
        switch (method == NamingMethod::Create ? CreateInPlace(file, text) : PlaceTemporary(method, *temporary, file)) {
        case Outcome::Placed: return file;
        case Outcome::Taken:
            // The user's own launcher to this program needs no second one.
            if (IsLauncherTo(file, Target))
                return file;
            ++copy;
            break;
        case Outcome::Unsupported: method = Next(method); break;
        case Outcome::Failed: return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string GetShortcutTarget(const std::string& LinkFile)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(LinkFile, ec);
    if (ec || size > kLargestEntry)
        return {};
    std::ifstream in(LinkFile, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return {};

    const std::optional<DesktopEntryKeys> keys = ReadDesktopEntryKeys(text.str());
    if (!keys || keys->type != "Application" || !keys->exec)
        return {};
    const std::optional<std::string> exec = UnescapeEntryValue(*keys->exec);
    if (!exec)
        return {};
    const std::optional<std::vector<std::string>> args = SplitExecLine(*exec);
    if (!args)
        return {};
    return ProgramOfExecArguments(*args).value_or(std::string());
}

std::string FindShortcut(const std::string& Target, const std::string& Folder)
{
    if (Folder.empty() || Target.empty())
        return {};
    std::error_code ec;
    fs::directory_iterator it(Folder, ec);
    if (ec)
        return {};
    // The listing order of a folder is the file system's; by name, the answer does not
    // change from one start to the next.
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (EndsWithLauncherEnding(name) && it->is_regular_file(typeError))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());

    std::string folder = Folder;
    if (folder.back() != '/')
        folder += '/';
    for (const std::string& name : names) {
        const std::string file = folder + name;
        if (IsLauncherTo(file, Target))
            return file;
    }
    return {};
}
