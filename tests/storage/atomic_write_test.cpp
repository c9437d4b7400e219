#include "storage/atomic_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <sys/resource.h>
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
    ASSERT_EQ(WriteFileAtomically(p, "new\n"), "");
    EXPECT_EQ(Read(p), "new\n");
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicWrite, KeepsThePermissionsOfTheOldFile)
{
    const fs::path p = dir_ / "a.ini";
    std::ofstream(p) << "x";
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(WriteFileAtomically(p, "y"), "");
    EXPECT_EQ(fs::status(p).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(AtomicWrite, AFailureNamesTheFileAndLeavesTheOldOne)
{
    const fs::path p = dir_ / "Config.ini";
    std::ofstream(p) << "old";
    const fs::path missing = dir_ / "no-such-folder" / "Config.ini";
    const std::string error = WriteFileAtomically(missing, "new");
    EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
    EXPECT_EQ(Read(p), "old");
}

TEST_F(AtomicWrite, AReadOnlyFolderFailsWithoutTouchingTheFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const fs::path p = dir_ / "Config.ini";
    std::ofstream(p) << "old";
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_NE(WriteFileAtomically(p, "new"), "");
    EXPECT_EQ(Read(p), "old");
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
    const std::string error = WriteFileAtomically(p, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(Read(p), "old settings");
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicWrite, AFailedRenameRemovesTheTemporaryFile)
{
    // A folder in the file's place makes the last step fail after everything was written.
    const fs::path p = dir_ / "sub";
    fs::create_directories(p / "keep");
    EXPECT_NE(WriteFileAtomically(p, "new"), "");
    EXPECT_TRUE(fs::is_directory(p / "keep"));
    EXPECT_EQ(FilesInDir(), 1u); // no temporary file left behind
}

} // namespace
