// SPDX-License-Identifier: GPL-3.0-or-later
// The three kinds of file under the faults a user's disk and other users can give them:
// an I/O error, a file far too large, a folder or a link in the file's place, a link
// another user made, a read-only folder and a full disk. Each comes back as a reason,
// never as a crash, and nothing outside the file is ever written.
#include "storage/atomic_write.h"
#include "storage/game_file.h"
#include "storage/recovery.h"
#include "storage/recovery_copies.h"
#include "storage/settings_file.h"

#include "ordinary_user.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

enum class Kind { RecoveryCopy, Settings, SavedGame };
enum class Fault { IoError, Oversize, Folder, DanglingLink, ForeignLink, ReadOnlyFolder, FullDisk };

const char* Name(Kind k)
{
    switch (k) {
    case Kind::RecoveryCopy:
        return "RecoveryCopy";
    case Kind::Settings:
        return "Settings";
    case Kind::SavedGame:
        return "SavedGame";
    }
    return "";
}

const char* Name(Fault f)
{
    switch (f) {
    case Fault::IoError:
        return "IoError";
    case Fault::Oversize:
        return "Oversize";
    case Fault::Folder:
        return "Folder";
    case Fault::DanglingLink:
        return "DanglingLink";
    case Fault::ForeignLink:
        return "ForeignLink";
    case Fault::ReadOnlyFolder:
        return "ReadOnlyFolder";
    case Fault::FullDisk:
        return "FullDisk";
    }
    return "";
}

fs::path FileOf(Kind k, const fs::path& folder)
{
    switch (k) {
    case Kind::RecoveryCopy:
        return RecoveryCopyPath(folder, 1);
    case Kind::Settings:
        return folder / kConfigFileName;
    case Kind::SavedGame:
        return folder / "TaikyokuData_202612151403.ini";
    }
    return {};
}

GameFields AGame()
{
    GameFields g;
    g.Teban = kGote;
    g.Tesu = 8;
    g.Taikyokusha = {"伊藤", "﨑山"};
    return g;
}

const LocalDateTime kAt{2026, 12, 15, 14, 3, 9, 0, 2};

// What the program itself would write in each kind of file.
std::string GoodBytes(Kind k)
{
    ProfileFile file;
    switch (k) {
    case Kind::RecoveryCopy:
        return RecoveryCopyBytes(AGame(), {"竜王戦", true}, true, kAt, 1);
    case Kind::Settings:
        WriteSettings(file, AGame(), {}, {false, 800, 500});
        return file.Serialize();
    case Kind::SavedGame:
        WriteGame(file, AGame(), {"竜王戦", true});
        return file.Serialize();
    }
    return {};
}

// Reads the file as the program does at start-up or from the load command.
FileError ReadAs(Kind k, const fs::path& path)
{
    switch (k) {
    case Kind::RecoveryCopy: {
        for (LeftoverCopy& left : FindLeftoverCopies(path.parent_path(), {}))
            if (left.path == path)
                return left.readError;
        return {FileProblem::Missing, 0, path};
    }
    case Kind::Settings: {
        GameFields g;
        WindowSettings w;
        return LoadSettingsFile(path, g, w);
    }
    case Kind::SavedGame:
        return LoadGameFile(path, GameFields{}, "x").readError;
    }
    return {};
}

FileError WriteAs(Kind k, const fs::path& path)
{
    switch (k) {
    case Kind::RecoveryCopy:
        return WriteFileAtomically(path, GoodBytes(k), LinkRule::NeverFollow);
    case Kind::Settings:
        return SaveSettingsFile(path, AGame(), {}, {false, 800, 500});
    case Kind::SavedGame:
        return SaveGameFile(path, AGame(), {"竜王戦", true});
    }
    return {};
}

std::string Contents(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

struct Case {
    Kind kind;
    Fault fault;
    FileProblem onRead;
    FileProblem onWrite;
};

// Settings and saved games follow the user's own links and keep a file they could not
// read whole; the recovery copy is the program's own and simply replaces what is in its
// place, but never writes through a link.
const Case kCases[] = {
    {Kind::RecoveryCopy, Fault::IoError, FileProblem::NotRegular, FileProblem::None},
    {Kind::Settings, Fault::IoError, FileProblem::Other, FileProblem::Other},
    {Kind::SavedGame, Fault::IoError, FileProblem::Other, FileProblem::Other},
    {Kind::RecoveryCopy, Fault::Oversize, FileProblem::TooLarge, FileProblem::None},
    {Kind::Settings, Fault::Oversize, FileProblem::TooLarge, FileProblem::TooLarge},
    {Kind::SavedGame, Fault::Oversize, FileProblem::TooLarge, FileProblem::TooLarge},
    {Kind::RecoveryCopy, Fault::Folder, FileProblem::NotRegular, FileProblem::NotRegular},
    {Kind::Settings, Fault::Folder, FileProblem::NotRegular, FileProblem::NotRegular},
    {Kind::SavedGame, Fault::Folder, FileProblem::NotRegular, FileProblem::NotRegular},
    {Kind::RecoveryCopy, Fault::DanglingLink, FileProblem::NotRegular, FileProblem::None},
    {Kind::Settings, Fault::DanglingLink, FileProblem::Missing, FileProblem::None},
    {Kind::SavedGame, Fault::DanglingLink, FileProblem::Missing, FileProblem::None},
    {Kind::RecoveryCopy, Fault::ForeignLink, FileProblem::NotRegular, FileProblem::None},
    {Kind::Settings, Fault::ForeignLink, FileProblem::ForeignLink, FileProblem::ForeignLink},
    {Kind::SavedGame, Fault::ForeignLink, FileProblem::ForeignLink, FileProblem::ForeignLink},
    {Kind::RecoveryCopy, Fault::ReadOnlyFolder, FileProblem::None, FileProblem::FolderNotWritable},
    {Kind::Settings, Fault::ReadOnlyFolder, FileProblem::None, FileProblem::FolderNotWritable},
    {Kind::SavedGame, Fault::ReadOnlyFolder, FileProblem::None, FileProblem::FolderNotWritable},
    {Kind::RecoveryCopy, Fault::FullDisk, FileProblem::None, FileProblem::DiskFull},
    {Kind::Settings, Fault::FullDisk, FileProblem::None, FileProblem::DiskFull},
    {Kind::SavedGame, Fault::FullDisk, FileProblem::None, FileProblem::DiskFull},
};

// Both outcomes in one exit status, for the cases that run in a child process.
int Pack(FileProblem read, FileProblem write)
{
    return static_cast<int>(read) * 16 + static_cast<int>(write);
}

// Runs `check` in a child with a 64 KiB tmpfs of its own at `mountPoint`, filled to the
// last block but for the files `check` finds there. The exit status of `check`, or -1
// when no file system can be mounted here (not root, or no mount namespace).
int OnAFullDisk(const fs::path& mountPoint, const std::function<void(const fs::path&)>& prepare,
                const std::function<int(const fs::path&)>& check)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(255);
        prepare(mountPoint);
        // Fill what is left, so that the next block anybody asks for is refused.
        const int fd = ::open((mountPoint / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string block(1024, 'f');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        while (fd >= 0 && ::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
        ::_exit(check(mountPoint));
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

class FileFaults : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        const Case& c = GetParam();
        root_ = fs::temp_directory_path() /
                ("kurenai-faults-" + std::to_string(::getpid()) + "-" + Name(c.kind) + "-" + Name(c.fault));
        fs::remove_all(root_);
        folder_ = root_ / "TaikyokuData";
        fs::create_directories(folder_);
        victim_ = root_ / "diary.txt";
        Put(victim_, "the user's own file\n");
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(folder_, fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }

    fs::path root_, folder_, victim_;
};

TEST_P(FileFaults, EndAsAReasonAndTouchNothingElse)
{
    const Case& c = GetParam();
    const fs::path file = FileOf(c.kind, folder_);
    FileProblem read = FileProblem::None;
    FileProblem write = FileProblem::None;

    switch (c.fault) {
    case Fault::IoError:
        // The kernel's file refuses a read of one byte, as a failing disk refuses a sector.
        fs::create_symlink("/proc/self/pagemap", file);
        read = ReadAs(c.kind, file).problem;
        write = WriteAs(c.kind, file).problem;
        break;
    case Fault::Oversize: {
        // Sparse: 100 MB on the screen, nothing on the disk.
        Put(file, "[Teban]\nValue=0\n");
        fs::resize_file(file, 100u * 1024 * 1024);
        read = ReadAs(c.kind, file).problem;
        write = WriteAs(c.kind, file).problem;
        break;
    }
    case Fault::Folder:
        fs::create_directory(file);
        read = ReadAs(c.kind, file).problem;
        write = WriteAs(c.kind, file).problem;
        EXPECT_TRUE(fs::is_directory(file));
        break;
    case Fault::DanglingLink: {
        const fs::path target = root_ / "made-by-the-link.ini";
        fs::create_symlink(target, file);
        read = ReadAs(c.kind, file).problem;
        write = WriteAs(c.kind, file).problem;
        if (c.kind == Kind::RecoveryCopy) {
            EXPECT_FALSE(fs::exists(target)) << "a link in the copy's place is never followed";
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        } else {
            EXPECT_TRUE(fs::is_symlink(file)) << "the user's own link stays";
            EXPECT_NE(Contents(target).find("[Taikyokusha]"), std::string::npos) << "written where it leads";
        }
        break;
    }
    case Fault::ForeignLink:
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link owned by another user can only be made by root";
        fs::create_symlink(victim_, file);
        ASSERT_EQ(::lchown(file.c_str(), kNobody, kNobody), 0);
        read = ReadAs(c.kind, file).problem;
        write = WriteAs(c.kind, file).problem;
        break;
    case Fault::ReadOnlyFolder: {
        Put(file, GoodBytes(c.kind));
        GiveToOrdinaryUser(root_);
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        const int packed = RunAsOrdinaryUser([&] { return Pack(ReadAs(c.kind, file).problem, WriteAs(c.kind, file).problem); });
        read = static_cast<FileProblem>(packed / 16);
        write = static_cast<FileProblem>(packed % 16);
        fs::permissions(folder_, fs::perms::owner_all);
        EXPECT_EQ(Contents(file), GoodBytes(c.kind));
        break;
    }
    case Fault::FullDisk: {
        const std::string old = GoodBytes(c.kind);
        const int packed = OnAFullDisk(
            folder_, [&](const fs::path& disk) { Put(FileOf(c.kind, disk), old); },
            [&](const fs::path& disk) {
                const fs::path f = FileOf(c.kind, disk);
                // A write as long as a real game's, after the old file is read.
                const FileProblem r = ReadAs(c.kind, f).problem;
                FileProblem w = WriteAs(c.kind, f).problem;
                if (Contents(f) != old)
                    w = FileProblem::Undecodable; // marks "the old file was lost"
                return Pack(r, w);
            });
        if (packed < 0)
            GTEST_SKIP() << "no tmpfs can be mounted here (needs root and a mount namespace)";
        read = static_cast<FileProblem>(packed / 16);
        write = static_cast<FileProblem>(packed % 16);
        break;
    }
    }

    EXPECT_EQ(read, c.onRead);
    EXPECT_EQ(write, c.onWrite);
    EXPECT_EQ(Contents(victim_), "the user's own file\n") << "nothing outside the file is written";
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfFile, FileFaults, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(Name(info.param.kind)) + "_" + Name(info.param.fault);
                         });

} // namespace
