// SPDX-License-Identifier: GPL-3.0-or-later
// Permission checks mean nothing to root, and the tests run as root on CI: such a check
// runs in a child process that has become the user nobody, with its files in a folder
// that user owns.
#pragma once
#include <cstdio>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr uid_t kNobody = 65534;

// Hands `path` (a folder and everything in it) to nobody when running as root.
inline void GiveToOrdinaryUser(const std::filesystem::path& path)
{
    if (::geteuid() != 0)
        return;
    [[maybe_unused]] const int a = ::lchown(path.c_str(), kNobody, kNobody);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec) && !std::filesystem::is_symlink(path, ec))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec))
            [[maybe_unused]] const int b = ::lchown(entry.path().c_str(), kNobody, kNobody);
}

// Runs `check` in a child as nobody (or as the current user when that is not root) and
// returns its result: what `check` returned, or 100 when the child could not drop root.
inline int RunAsOrdinaryUser(const std::function<int()>& check)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(100);
        ::_exit(check());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return 101;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
