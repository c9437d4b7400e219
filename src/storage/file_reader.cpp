// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_reader.h"

#include "unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

FileError ReadAll(int fd, const fs::path& path, std::string& bytes)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return ErrorFromErrno(errno, FileStep::Read, path);
    if (!S_ISREG(st.st_mode))
        return {FileProblem::NotRegular, 0, path};
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxProfileFileBytes)
        return {FileProblem::TooLarge, 0, path};
    // Reading one byte more than the limit tells a file that grew since fstat, or one
    // of the kernel's that tells no size.
    bytes.assign(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > kMaxProfileFileBytes)
                return {FileProblem::TooLarge, 0, path};
            bytes.resize(std::min<std::size_t>(bytes.size() * 2, kMaxProfileFileBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bytes.clear();
            return ErrorFromErrno(errno, FileStep::Read, path);
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return {};
}

} // namespace

FileError FollowLinks(const fs::path& path, fs::path& target)
{
    // The kernel gives up after 40 links; so do we, which also ends a circle.
    static constexpr int kMaxLinks = 40;
    target = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return {}; // missing files are created; other errors show at the open
        if (st.st_uid != ::geteuid() && st.st_uid != 0)
            return {FileProblem::ForeignLink, 0, target};
        std::error_code ec;
        const fs::path link = fs::read_symlink(target, ec);
        if (ec)
            return ErrorFromErrno(ec.value(), FileStep::CheckTarget, target);
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return {FileProblem::LinkLoop, ELOOP, path};
}

FileError ReadSmallFile(const fs::path& path, LinkRule rule, std::string& bytes)
{
    bytes.clear();
    fs::path target = path;
    if (rule == LinkRule::FollowOwn) {
        if (FileError e = FollowLinks(path, target))
            return e;
    }
    // The links were checked above; a link put in the file's place since then is not
    // followed. Not blocking: a pipe in the file's place must not hang the program.
    const UniqueFd fd(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ELOOP) {
            struct stat st {};
            if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
                return {FileProblem::NotRegular, 0, target};
        }
        return ErrorFromErrno(errno, FileStep::Read, target);
    }
    return ReadAll(fd.get(), target, bytes);
}
