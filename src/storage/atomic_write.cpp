#include "atomic_write.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Failure(const std::filesystem::path& path, const char* what, int error)
{
    return path.string() + ": " + what + ": " + std::strerror(error);
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting the error a delayed write may only show here.
    int close()
    {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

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

} // namespace

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string tempName = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    Fd fd(::mkstemp(tempName.data()));
    if (fd.get() < 0)
        return Failure(path, "cannot create a temporary file", errno);

    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();

    const auto fail = [&](const char* what) {
        const int error = errno;
        ::unlink(tempName.c_str());
        return Failure(path, what, error);
    };
    if (!WriteAll(fd.get(), bytes))
        return fail("cannot write");
    if (::fchmod(fd.get(), mode) != 0)
        return fail("cannot set permissions");
    if (::fsync(fd.get()) != 0)
        return fail("cannot flush to disk");
    if (fd.close() != 0)
        return fail("cannot close");
    // The folder is not flushed after the rename: a crash before the system writes it
    // leaves the old file, which is whole, and saves a second wait for the disk.
    if (::rename(tempName.c_str(), path.c_str()) != 0)
        return fail("cannot replace");
    return {};
}
