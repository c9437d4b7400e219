// SPDX-License-Identifier: GPL-3.0-or-later
// Where each running clock keeps its recovery copy, and which copies a start may offer.
//
// Every clock has a copy of its own: ".Recovery.ini" for the first, ".Recovery-2.ini",
// ".Recovery-3.ini"... for clocks started beside it in the same folder. A copy belongs to
// the clock that holds the lock (flock) on its lock file, ".Recovery.ini.lock" and so on.
// The kernel drops the lock when the process ends, however it ends, so a copy whose lock
// is free was left by a clock that is gone, and a copy whose lock is held is a running
// clock's game and is never touched.
#pragma once
#include "../clock/time_source.h"
#include "file_error.h"

#include <filesystem>
#include <string>
#include <vector>

// The lock on one copy's lock file, held for as long as this object lives. Released when its
// copy is gone (the game ended, or was set aside), it also removes the lock file, so a clean
// quit leaves nothing behind; a copy still there keeps its lock file.
class CopyLock {
public:
    CopyLock() = default;
    CopyLock(int fd, std::filesystem::path lockFile) : fd_(fd), lockFile_(std::move(lockFile)) {}
    ~CopyLock() { Release(); }
    CopyLock(CopyLock&& other) noexcept : fd_(other.fd_), lockFile_(std::move(other.lockFile_)) { other.fd_ = -1; }
    CopyLock& operator=(CopyLock&& other) noexcept;
    CopyLock(const CopyLock&) = delete;
    CopyLock& operator=(const CopyLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
    std::filesystem::path lockFile_;
};

// The copy of slot `slot` (1 and up) in `folder`, and its lock file.
std::filesystem::path RecoveryCopyPath(const std::filesystem::path& folder, int slot);
std::filesystem::path RecoveryLockPath(const std::filesystem::path& folder, int slot);

// A copy left behind by a clock that is gone, with its lock held while it is dealt with.
struct LeftoverCopy {
    int slot = 0;
    std::filesystem::path path;
    std::string bytes;   // when readError is None
    FileError readError; // the copy could not be read (a link, a folder, too large, an I/O error)
    bool legacy = false; // no lock file: made by a clock that kept none
    CopyLock lock;
};

// The copies in `folder` whose clocks are gone, newest first, each with its lock held.
// Copies that `isEnded` names are left out (see EndRecoveryCopy).
std::vector<LeftoverCopy> FindLeftoverCopies(const std::filesystem::path& folder,
                                             const std::filesystem::path& endedList);

// A slot for a new game: the first whose lock is free and that holds no copy. The lock
// is kept in `lock`. Without a lock (a folder that cannot be written), slot 1, whose
// writes then report why they fail.
int ClaimRecoverySlot(const std::filesystem::path& folder, CopyLock& lock);

// What became of a copy that was set aside.
struct SetAside {
    std::filesystem::path path; // the saved game it became; empty when it could not be kept
    FileError error;            // why not
};

// Moves `copy` aside as a saved game named for `now` ("Recovered_" + yyyymmddhhnn,
// with "_2", "_3"... when that name is taken), so the load dialog offers it. A link in
// the copy's place is only removed: it was never ours.
SetAside SetRecoveryCopyAside(const std::filesystem::path& copy, const LocalDateTime& now);

// A game that was reset or ended must never be offered again. The copy is removed; in a
// folder that no longer lets it go, it is emptied (an empty copy is a finished game);
// where even that fails, it is named in `endedList` (a small file of this user's) so
// that no start offers it. An error only when all three failed.
FileError EndRecoveryCopy(const std::filesystem::path& copy, const std::filesystem::path& endedList);

// Marks a copy that is kept (it could not be set aside) as not to be offered again.
FileError RememberEndedCopy(const std::filesystem::path& copy, const std::filesystem::path& endedList);
