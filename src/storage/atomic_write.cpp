// SPDX-License-Identifier: GPL-3.0-or-later
#include "atomic_write.h"

#include "unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// mkstemp's suffix.
constexpr std::size_t kSuffixLength = 6;

std::string TemporaryTemplate(const fs::path& target)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    return (folder / ("." + target.filename().string() + "." + std::string(kSuffixLength, 'X'))).string();
}

bool IsSuffixChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

FileError SyncFile(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return ErrorFromErrno(errno, FileStep::Write, path);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    return synced == 0 ? FileError{} : ErrorFromErrno(error, FileStep::Write, path);
}

FileError OwnerOnly(const fs::path& path)
{
    if (::chmod(path.c_str(), 0600) != 0)
        return ErrorFromErrno(errno, FileStep::Write, path);
    return {};
}

FileError WriteFileAtomically(const fs::path& path, std::string_view bytes, LinkRule rule, FileMode fileMode,
                              Durability durability)
{
    fs::path target = path;
    if (rule == LinkRule::FollowOwn) {
        if (FileError e = FollowLinks(path, target))
            return e;
    }

    mode_t mode = 0;
    struct stat old {};
    const bool found = ::lstat(target.c_str(), &old) == 0;
    if (!found && errno != ENOENT)
        return ErrorFromErrno(errno, FileStep::CreateBeside, target);
    // The rename below replaces a link itself, never its target.
    const bool exists = found && !(rule == LinkRule::NeverFollow && S_ISLNK(old.st_mode));
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return {FileProblem::NotRegular, 0, target};
        // Opening for writing without truncating asks exactly what a write in place
        // would: permission bits, a read-only file system, an immutable file.
        const UniqueFd probe(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (probe.get() < 0)
            return ErrorFromErrno(errno, FileStep::CheckTarget, target);
        mode = old.st_mode & 0777;
    } else {
        mode = NewFileMode();
    }
    // mkostemp makes the temporary file 0600 from the start, so a secret is never
    // readable by others, not even for a moment.
    if (fileMode == FileMode::OwnerOnly)
        mode = 0600;

    std::string tempName = TemporaryTemplate(target);
    UniqueFd fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return ErrorFromErrno(errno, FileStep::CreateBeside, target);
    // Held until the file is renamed or removed: start-up leaves a temporary file alone
    // while a write in another running copy of the program still holds it.
    ::flock(fd.get(), LOCK_EX);

    const auto fail = [&] {
        const int error = errno;
        ::unlink(tempName.c_str());
        return ErrorFromErrno(error, FileStep::Write, target);
    };
    if (!WriteAll(fd.get(), bytes))
        return fail();
    if (::fchmod(fd.get(), mode) != 0)
        return fail();
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Root editing a user's file leaves it the user's; others may fail, which only
        // leaves the new file theirs.
        [[maybe_unused]] const int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    if (durability == Durability::Synced && ::fsync(fd.get()) != 0)
        return fail();
    // The folder is not flushed after the rename: a crash before the system writes it
    // leaves the old file, which is whole, and saves a second wait for the disk.
    if (::rename(tempName.c_str(), target.c_str()) != 0)
        return fail();
    if (fd.close() != 0)
        return ErrorFromErrno(errno, FileStep::Write, target); // written and flushed already
    return {};
}

int RemoveStaleTemporaryFiles(const fs::path& folder, const std::function<bool(std::string_view)>& isOurs)
{
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 3 + kSuffixLength || name.front() != '.')
            continue;
        const std::size_t dot = name.size() - kSuffixLength - 1;
        if (name[dot] != '.')
            continue;
        bool suffix = true;
        for (std::size_t i = dot + 1; i < name.size(); ++i)
            suffix = suffix && IsSuffixChar(name[i]);
        if (!suffix || !isOurs(std::string_view(name).substr(1, dot - 1)))
            continue;
        const UniqueFd fd(::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue; // a write is going on
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}
