#include "shortcut.h"

#include "desktop_entry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The launcher appears whole or not at all: a desktop that lists the folder while we
// write, or a full disk, never leaves half a file with the program's name.
bool WriteFileWhole(const std::string& file, const std::string& text)
{
    static std::atomic<unsigned> serial{0};
    const std::string temporary = FolderOf(file) + ".kurenai-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(serial++) + ".tmp";
    // Executable for the user as the umask allows: some desktops start only launchers
    // marked so.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace

std::string ShortcutFile(const std::string& Folder, const std::string& Name)
{
    std::string file = Folder;
    if (file.empty() || file.back() != '/')
        file += '/';
    return file + Name + kEnding;
}

bool CreateShortcut(const std::string& Target, const std::string& Folder, const std::string& Name)
{
    std::error_code ec;
    if (Folder.empty() || Name.empty() || !fs::is_directory(Folder, ec))
        return false;
    const std::string workingFolder = FolderOf(Target);
    const std::string text = DesktopEntryText(Name, Target, workingFolder, workingFolder + "Data/emblem.png");
    return WriteFileWhole(ShortcutFile(Folder, Name), text);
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
    if (!args || args->empty())
        return {};
    return args->front();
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

    const std::string wanted = AsciiUpper(Target);
    std::string folder = Folder;
    if (folder.back() != '/')
        folder += '/';
    for (const std::string& name : names) {
        const std::string file = folder + name;
        if (AsciiUpper(GetShortcutTarget(file)) == wanted)
            return file;
    }
    return {};
}
