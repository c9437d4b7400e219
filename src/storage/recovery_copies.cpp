// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery_copies.h"

#include "atomic_write.h"
#include "file_reader.h"
#include "recovery.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Far more clocks than one screen holds; the bound keeps a scan cheap.
constexpr int kMaxSlots = 99;

// An ended list keeps this many copies; older entries are dropped.
constexpr std::size_t kMaxEndedEntries = 64;

enum class LockOutcome { Taken, HeldElsewhere, NoLockFile };

// Whether `fd` is the file `path` names now.
bool StillNamed(int fd, const fs::path& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Takes the lock of `slot` without waiting. `create` makes a missing lock file.
LockOutcome TakeLock(const fs::path& folder, int slot, bool create, CopyLock& lock)
{
    const fs::path path = RecoveryLockPath(folder, slot);
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // A clock that ends removes its lock file while it holds the lock. A lock taken on a file
    // removed meanwhile would guard nothing (the next clock makes a new file and locks that),
    // so it is taken again on the file the name gives now.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(path.c_str(), (create ? O_RDWR | O_CREAT : O_RDWR) | flags, 0600);
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = ::open(path.c_str(), O_RDONLY | flags); // a read-only folder: the file may be there
        if (fd < 0)
            return LockOutcome::NoLockFile;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return LockOutcome::NoLockFile;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? LockOutcome::HeldElsewhere : LockOutcome::NoLockFile;
        }
        if (!StillNamed(fd, path)) {
            ::close(fd);
            continue;
        }
        lock = CopyLock(fd, path);
        return LockOutcome::Taken;
    }
    return LockOutcome::NoLockFile;
}

struct Fingerprint {
    unsigned long long device = 0, inode = 0, size = 0, seconds = 0, nanoseconds = 0;

    bool operator==(const Fingerprint&) const = default;
};

bool FingerprintOf(const fs::path& copy, Fingerprint& f)
{
    struct stat st {};
    if (::lstat(copy.c_str(), &st) != 0)
        return false;
    f = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
         static_cast<unsigned long long>(st.st_size), static_cast<unsigned long long>(st.st_mtim.tv_sec),
         static_cast<unsigned long long>(st.st_mtim.tv_nsec)};
    return true;
}

std::vector<Fingerprint> ReadEndedList(const fs::path& list)
{
    std::string bytes;
    std::vector<Fingerprint> entries;
    if (list.empty() || ReadSmallFile(list, LinkRule::NeverFollow, bytes))
        return entries;
    std::istringstream in(bytes);
    Fingerprint f;
    while (in >> f.device >> f.inode >> f.size >> f.seconds >> f.nanoseconds)
        entries.push_back(f);
    return entries;
}

bool IsEnded(const fs::path& copy, const std::vector<Fingerprint>& ended)
{
    Fingerprint f;
    return FingerprintOf(copy, f) && std::find(ended.begin(), ended.end(), f) != ended.end();
}

} // namespace

CopyLock& CopyLock::operator=(CopyLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        lockFile_ = std::move(other.lockFile_);
        other.fd_ = -1;
    }
    return *this;
}

void CopyLock::Release()
{
    if (fd_ < 0)
        return;
    // Removed while still locked, and only when it is still ours and guards no copy: a clock
    // that opened it meanwhile finds, once it has the lock, that the name is gone, and takes
    // a new one. A copy still there keeps its lock file: it tells a later start that the copy's
    // clock kept a lock, and is gone.
    const std::string lockName = lockFile_.native();
    const std::string copy = lockName.ends_with(".lock") ? lockName.substr(0, lockName.size() - 5) : std::string();
    struct stat st {};
    if (!copy.empty() && ::lstat(copy.c_str(), &st) != 0 && errno == ENOENT && StillNamed(fd_, lockFile_))
        ::unlink(lockFile_.c_str());
    ::close(fd_); // closing the last descriptor drops the lock
    fd_ = -1;
}

fs::path RecoveryCopyPath(const fs::path& folder, int slot)
{
    if (slot <= 1)
        return folder / kRecoveryFileName;
    return folder / (".Recovery-" + std::to_string(slot) + ".ini");
}

fs::path RecoveryLockPath(const fs::path& folder, int slot)
{
    return fs::path(RecoveryCopyPath(folder, slot).string() + ".lock");
}

std::vector<LeftoverCopy> FindLeftoverCopies(const fs::path& folder, const fs::path& endedList)
{
    const std::vector<Fingerprint> ended = ReadEndedList(endedList);
    std::vector<std::pair<long long, LeftoverCopy>> found;
    for (int slot = 1; slot <= kMaxSlots; ++slot) {
        const fs::path copy = RecoveryCopyPath(folder, slot);
        struct stat st {};
        if (::lstat(copy.c_str(), &st) != 0)
            continue;
        LeftoverCopy left;
        const LockOutcome lock = TakeLock(folder, slot, false, left.lock);
        if (lock == LockOutcome::HeldElsewhere)
            continue; // a running clock's game
        if (IsEnded(copy, ended))
            continue;
        left.slot = slot;
        left.path = copy;
        left.legacy = lock == LockOutcome::NoLockFile;
        left.readError = ReadSmallFile(copy, LinkRule::NeverFollow, left.bytes);
        const long long made = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        found.emplace_back(made, std::move(left));
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<LeftoverCopy> copies;
    copies.reserve(found.size());
    for (auto& [made, copy] : found)
        copies.push_back(std::move(copy));
    return copies;
}

int ClaimRecoverySlot(const fs::path& folder, CopyLock& lock)
{
    for (int slot = 1; slot <= kMaxSlots; ++slot) {
        CopyLock candidate;
        const LockOutcome outcome = TakeLock(folder, slot, true, candidate);
        if (outcome == LockOutcome::NoLockFile)
            break; // no lock can be made here; the writes will say why
        if (outcome == LockOutcome::HeldElsewhere)
            continue;
        // A copy still there belongs to a game not yet dealt with: a later start offers it.
        struct stat st {};
        if (::lstat(RecoveryCopyPath(folder, slot).c_str(), &st) == 0)
            continue;
        lock = std::move(candidate);
        return slot;
    }
    lock.Release();
    return 1;
}

SetAside SetRecoveryCopyAside(const fs::path& copy, const LocalDateTime& now)
{
    SetAside result;
    struct stat st {};
    if (::lstat(copy.c_str(), &st) != 0)
        return result;
    if (S_ISLNK(st.st_mode)) {
        if (::unlink(copy.c_str()) != 0)
            result.error = ErrorFromErrno(errno, FileStep::CreateBeside, copy);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = {FileProblem::NotRegular, 0, copy};
        return result;
    }
    const fs::path folder = copy.parent_path();
    const std::string name = RecoveredFileName(now);
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 1; n < 1000; ++n) {
        const fs::path target = folder / (n == 1 ? name : stem + "_" + std::to_string(n) + ".ini");
        // A hard link then an unlink never replaces a file that appeared meanwhile.
        if (::link(copy.c_str(), target.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            result.error = ErrorFromErrno(errno, FileStep::CreateBeside, target);
            return result;
        }
        if (::unlink(copy.c_str()) != 0) {
            // Both names would stay: the copy would be offered again beside its saved game.
            result.error = ErrorFromErrno(errno, FileStep::CreateBeside, copy);
            ::unlink(target.c_str());
            return result;
        }
        result.path = target;
        return result;
    }
    result.error = {FileProblem::FolderNotWritable, EEXIST, folder};
    return result;
}

FileError RememberEndedCopy(const fs::path& copy, const fs::path& endedList)
{
    Fingerprint f;
    if (!FingerprintOf(copy, f))
        return {};
    if (endedList.empty())
        return {FileProblem::NoFolder, 0, copy};
    std::vector<Fingerprint> entries = ReadEndedList(endedList);
    if (std::find(entries.begin(), entries.end(), f) != entries.end())
        return {};
    entries.push_back(f);
    if (entries.size() > kMaxEndedEntries)
        entries.erase(entries.begin(), entries.end() - kMaxEndedEntries);
    std::string text;
    for (const Fingerprint& e : entries) {
        char line[128];
        std::snprintf(line, sizeof line, "%llu %llu %llu %llu %llu\n", e.device, e.inode, e.size, e.seconds,
                      e.nanoseconds);
        text += line;
    }
    return WriteFileAtomically(endedList, text, LinkRule::NeverFollow);
}

FileError EndRecoveryCopy(const fs::path& copy, const fs::path& endedList)
{
    if (::unlink(copy.c_str()) == 0 || errno == ENOENT)
        return {};
    const FileError removeError = ErrorFromErrno(errno, FileStep::CreateBeside, copy);
    const int fd = ::open(copy.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        const bool emptied = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
        ::close(fd);
        if (emptied)
            return {};
    }
    if (!RememberEndedCopy(copy, endedList))
        return {};
    return removeError;
}
