// SPDX-License-Identifier: GPL-3.0-or-later
// Settings and game files on disk, as an ordinary user would meet them: a file that may
// not be read, may not be written, is far too large, is a link, or holds text that could
// not be kept. None of them is ever replaced by something that loses what it held.
#include "storage/game_file.h"
#include "storage/settings_file.h"

#include "ordinary_user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using std::string_literals::operator""s;

class FileKeeping : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("kurenai-keeping-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

    fs::path dir_;
};

const std::string kSettings = "[MaxTime]\nValue=5400\n[Taikyokusha]\nName0=羽生\n[Memo]\nText=大切なメモ\n";

struct SettingsCase {
    const char* name;
    FileProblem onLoad;  // None: the settings are read
    FileProblem onSave;  // None: the file is written
};

// Each case makes "Config.ini" in its own folder, as the ordinary user's.
void Prepare(const std::string& name, const fs::path& folder)
{
    const fs::path p = folder / "Config.ini";
    if (name == "Unreadable" || name == "ReadOnly") {
        std::ofstream(p) << kSettings;
        fs::permissions(p, name == "Unreadable" ? fs::perms::none
                                                : fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    } else if (name == "Oversized") {
        std::ofstream(p) << kSettings;
        fs::resize_file(p, 2u << 20); // zeros after the settings, twice the limit
    } else if (name == "LinkToDevice") {
        fs::create_symlink("/dev/zero", p);
    } else if (name == "LinkToFile") {
        fs::create_directories(folder / "real");
        std::ofstream(folder / "real" / "settings.ini") << kSettings;
        fs::create_symlink("real/settings.ini", p);
    } else if (name == "Utf16Damaged") {
        std::ofstream(p, std::ios::binary) << "\xFF\xFE[\0M\0a\0x\0T\0i\0m\0e\0]\0\n\0V\0a\0l\0u\0e\0=\0" "5\0004\0000\0000\0\n\0\x71"s;
    }
}

TEST_F(FileKeeping, ASettingsFileThatCannotBeReadOrWrittenIsKeptByteForByte)
{
    const SettingsCase cases[] = {
        {"Unreadable", FileProblem::NoReadPermission, FileProblem::NoReadPermission},
        {"ReadOnly", FileProblem::None, FileProblem::ReadOnly},
        {"Oversized", FileProblem::TooLarge, FileProblem::TooLarge},
        {"LinkToDevice", FileProblem::NotRegular, FileProblem::NotRegular},
        {"Utf16Damaged", FileProblem::None, FileProblem::Undecodable},
    };
    for (const SettingsCase& c : cases) {
        const fs::path folder = dir_ / c.name;
        fs::create_directories(folder);
        Prepare(c.name, folder);
        const fs::path p = folder / "Config.ini";
        const bool link = fs::is_symlink(p);
        const std::string before = link ? "" : Read(p);
        const auto mode = fs::symlink_status(p).permissions();
        GiveToOrdinaryUser(folder);

        const int result = RunAsOrdinaryUser([&] {
            GameFields g;
            WindowSettings window;
            const FileError load = LoadSettingsFile(p, g, window);
            if (load.problem != c.onLoad)
                return 10 + static_cast<int>(load.problem);
            if (c.onLoad == FileProblem::None && g.MaxTime[kSente] != 5400)
                return 2;
            if (c.onLoad != FileProblem::None && g.MaxTime[kSente] != 3600)
                return 3; // an unread file changes nothing
            g.MaxTime = {60, 60};
            const FileError save = SaveSettingsFile(p, g, window, {false, 800, 500});
            if (save.problem != c.onSave)
                return 40 + static_cast<int>(save.problem);
            return FileProblemText(save).empty() ? 4 : 0;
        });
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(fs::symlink_status(p).permissions(), mode) << c.name;
        if (link) {
            EXPECT_TRUE(fs::is_symlink(p)) << c.name;
        } else {
            if (::geteuid() != 0)
                fs::permissions(p, fs::perms::owner_read, fs::perm_options::add);
            EXPECT_EQ(Read(p), before) << c.name;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << c.name;
    }
}

// Through a link the target gets the settings and the link stays.
TEST_F(FileKeeping, ASettingsFileBehindALinkIsReadAndWrittenThroughIt)
{
    Prepare("LinkToFile", dir_);
    const fs::path p = dir_ / "Config.ini";
    GameFields g;
    WindowSettings window;
    ASSERT_FALSE(LoadSettingsFile(p, g, window));
    EXPECT_EQ(g.Taikyokusha[kSente], "羽生");
    g.MaxTime = {60, 60};
    ASSERT_FALSE(SaveSettingsFile(p, g, window, {false, 800, 500}));
    EXPECT_TRUE(fs::is_symlink(p));
    const std::string written = Read(dir_ / "real" / "settings.ini");
    EXPECT_NE(written.find("[MaxTime]\nValue=60\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Text=大切なメモ"), std::string::npos) << written;
}

// A read-only saved game: saving over it and the write-back of the raised first called
// second on loading both leave it as it was, and say so.
TEST_F(FileKeeping, AReadOnlySavedGameIsLoadedButNeverWritten)
{
    const fs::path folder = dir_ / "TaikyokuData";
    fs::create_directories(folder);
    const fs::path p = folder / "game.ini";
    const std::string game = "[Teban]\nValue=0\n[IsNoNokoriSecond]\nValue=1\n[SpeakNokoriSeconds]\nFirstSec0=25\n";
    Write(p, game);
    fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    GiveToOrdinaryUser(folder);
    const int result = RunAsOrdinaryUser([&] {
        const GameFileLoad load = LoadGameFile(p, GameFields{}, "");
        if (load.readError || !load.isSavedGame)
            return 1;
        if (load.game.fields.SpeakNokoriSeconds_FirstSec[kSente] != 30)
            return 2;
        if (load.writeBackError.problem != FileProblem::ReadOnly)
            return 10 + static_cast<int>(load.writeBackError.problem);
        const FileError save = SaveGameFile(p, load.game.fields, load.game.window);
        return save.problem == FileProblem::ReadOnly ? 0 : 40 + static_cast<int>(save.problem);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Read(p), game);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

} // namespace
