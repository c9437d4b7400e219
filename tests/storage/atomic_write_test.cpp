// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/atomic_write.h"

#include "ordinary_user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class AtomicWrite : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("kurenai-atomic-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::size_t FilesInDir() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    fs::path dir_;
};

TEST_F(AtomicWrite, ReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
    const fs::path p = dir_ / "Config.ini";
    std::ofstream(p) << "a much longer old content than the new one\n";
    ASSERT_FALSE(WriteFileAtomically(p, "new\n"));
    EXPECT_EQ(Read(p), "new\n");
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicWrite, KeepsThePermissionsOfTheOldFile)
{
    const fs::path p = dir_ / "a.ini";
    std::ofstream(p) << "x";
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_FALSE(WriteFileAtomically(p, "y"));
    EXPECT_EQ(fs::status(p).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(AtomicWrite, AFailureNamesTheFileAndLeavesTheOldOne)
{
    const fs::path p = dir_ / "Config.ini";
    std::ofstream(p) << "old";
    const fs::path missing = dir_ / "no-such-folder" / "Config.ini";
    const FileError error = WriteFileAtomically(missing, "new");
    EXPECT_EQ(error.problem, FileProblem::NoFolder);
    EXPECT_EQ(error.path, missing);
    EXPECT_EQ(FileProblemText(error), "フォルダがありません。");
    EXPECT_EQ(Read(p), "old");
}

// As an ordinary user: a file made read-only in a writable folder, and a writable file
// in a folder that is not. The rename would replace the first; the user asked otherwise.
TEST_F(AtomicWrite, WhatTheUserMayNotWriteStaysAsItWas)
{
    const struct {
        const char* name;
        fs::perms file;
        fs::perms folder;
        FileProblem problem;
    } cases[] = {
        {"ReadOnlyFile", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, fs::perms::owner_all,
         FileProblem::ReadOnly},
        {"ReadOnlyFolder", fs::perms::owner_read | fs::perms::owner_write, fs::perms::owner_read | fs::perms::owner_exec,
         FileProblem::FolderNotWritable},
    };
    for (const auto& c : cases) {
        const fs::path folder = dir_ / c.name;
        fs::create_directories(folder);
        const fs::path p = folder / "Config.ini";
        std::ofstream(p) << "old";
        fs::permissions(p, c.file);
        GiveToOrdinaryUser(folder);
        fs::permissions(folder, c.folder);
        const int result = RunAsOrdinaryUser([&] {
            const FileError e = WriteFileAtomically(p, "new");
            return e.problem == c.problem ? 0 : 1 + static_cast<int>(e.problem);
        });
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(Read(p), "old") << c.name;
        EXPECT_EQ(fs::status(p).permissions(), c.file) << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << c.name;
    }
}

// The link stays a link; its target gets the new text, written in the target's folder.
TEST_F(AtomicWrite, WritesThroughASymbolicLinkToItsTarget)
{
    fs::create_directories(dir_ / "elsewhere");
    const fs::path target = dir_ / "elsewhere" / "real.ini";
    std::ofstream(target) << "old";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("elsewhere/real.ini", dir_ / "hop.ini");
    fs::create_symlink("hop.ini", dir_ / "Config.ini"); // two links deep, both relative
    ASSERT_FALSE(WriteFileAtomically(dir_ / "Config.ini", "new"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "Config.ini"));
    EXPECT_EQ(fs::read_symlink(dir_ / "Config.ini"), "hop.ini");
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "elsewhere"), fs::directory_iterator()), 1);

    // A link to a file not there yet creates it, as a write in place would.
    fs::create_symlink("elsewhere/new.ini", dir_ / "game.ini");
    ASSERT_FALSE(WriteFileAtomically(dir_ / "game.ini", "made"));
    EXPECT_EQ(Read(dir_ / "elsewhere" / "new.ini"), "made");
    EXPECT_TRUE(fs::is_symlink(dir_ / "game.ini"));
}

TEST_F(AtomicWrite, RefusesWhatIsNoRegularFileAndLinksInACircle)
{
    fs::create_symlink("/dev/zero", dir_ / "zero.ini");
    fs::create_directories(dir_ / "folder.ini");
    fs::create_symlink("b.ini", dir_ / "a.ini");
    fs::create_symlink("a.ini", dir_ / "b.ini");
    const struct {
        const char* name;
        FileProblem problem;
    } cases[] = {{"zero.ini", FileProblem::NotRegular}, {"folder.ini", FileProblem::NotRegular}, {"a.ini", FileProblem::LinkLoop}};
    for (const auto& c : cases) {
        const FileError e = WriteFileAtomically(dir_ / c.name, "new");
        EXPECT_EQ(e.problem, c.problem) << c.name;
        EXPECT_EQ(FileProblemText(e).find("Permission"), std::string::npos);
    }
    EXPECT_EQ(fs::read_symlink(dir_ / "zero.ini"), "/dev/zero");
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.ini"));
    EXPECT_EQ(FilesInDir(), 4u); // no temporary file beside any of them
}

// A new file never gets more than the umask allows; an old file's set-id bits go.
TEST_F(AtomicWrite, NewFilesFollowTheUmask)
{
    const mode_t saved = ::umask(077);
    const FileError e = WriteFileAtomically(dir_ / "new.ini", "x");
    ::umask(saved);
    ASSERT_FALSE(e);
    EXPECT_EQ(fs::status(dir_ / "new.ini").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    const fs::path p = dir_ / "setid.ini";
    std::ofstream(p) << "x";
    ASSERT_EQ(::chmod(p.c_str(), 06640), 0);
    ASSERT_FALSE(WriteFileAtomically(p, "y"));
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// What a write killed before its rename leaves behind goes at the next start; a write
// still going on in another copy of the program keeps its file, and so does anything
// that only looks alike.
TEST_F(AtomicWrite, StaleTemporaryFilesAreRemoved)
{
    const auto make = [&](const char* name) { std::ofstream(dir_ / name) << "half a file"; };
    make(".Config.ini.Ab12Cd");  // killed write
    make(".Config.ini.Zz99Yy");  // a write going on
    make("Config.ini.Ab12Cd");   // not hidden
    make(".Config.ini.Ab12");    // not a temporary name
    make(".Config.ini.Ab12C-");
    make(".Other.ini.Ab12Cd");   // another file's
    make("outside");
    fs::create_symlink("outside", dir_ / ".Config.ini.Qw12Er");
    const int held = ::open((dir_ / ".Config.ini.Zz99Yy").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir_, [](std::string_view n) { return n == "Config.ini"; }), 1);
    ::close(held);
    EXPECT_FALSE(fs::exists(dir_ / ".Config.ini.Ab12Cd"));
    for (const char* kept : {".Config.ini.Zz99Yy", "Config.ini.Ab12Cd", ".Config.ini.Ab12", ".Config.ini.Ab12C-",
                             ".Other.ini.Ab12Cd", "outside"})
        EXPECT_TRUE(fs::exists(dir_ / kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(dir_ / ".Config.ini.Qw12Er"));
}

TEST_F(AtomicWrite, AFullDiskLeavesTheOldFileWhole)
{
    const fs::path p = dir_ / "Config.ini";
    std::ofstream(p) << "old settings";
    // A file size limit fails writes past it with EFBIG, as a full disk fails them with
    // ENOSPC, and it works for root too.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileError error = WriteFileAtomically(p, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error.problem, FileProblem::DiskFull);
    EXPECT_EQ(FileProblemText(error), "ディスクの空きが足りません。");
    EXPECT_EQ(Read(p), "old settings");
    EXPECT_EQ(FilesInDir(), 1u);
}

} // namespace
