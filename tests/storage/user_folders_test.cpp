// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/user_folders.h"

#include "ordinary_user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An environment made of a table, so that no test depends on the one it runs in.
EnvironmentLookup Environment(std::map<std::string, std::string> values)
{
    return [values = std::move(values)](const char* name) -> const char* {
        const auto it = values.find(name);
        return it == values.end() ? nullptr : it->second.c_str();
    };
}

struct RuleCase {
    const char* name;
    bool writable;
    std::map<std::string, std::string> environment;
    const char* config;
    const char* games;
};

class FolderRule : public testing::TestWithParam<RuleCase> {};

TEST_P(FolderRule, PutsTheFilesWhereTheUserCanKeepThem)
{
    const RuleCase& c = GetParam();
    const StorageFolders folders = ChooseStorageFolders("/opt/kurenai/", c.writable, Environment(c.environment));
    EXPECT_EQ(folders.config, fs::path(c.config));
    EXPECT_EQ(folders.games, fs::path(c.games));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderRule,
    testing::Values(
        // Beside the program whenever it can write there, whatever the environment says.
        RuleCase{"WritableProgramFolder", true, {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", "/x/c"}, {"XDG_DATA_HOME", "/x/d"}},
                 "/opt/kurenai/", "/opt/kurenai/"},
        RuleCase{"ReadOnlyWithBothVariables", false, {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", "/x/c"}, {"XDG_DATA_HOME", "/x/d"}},
                 "/x/c/kurenai", "/x/d/kurenai"},
        RuleCase{"ReadOnlyWithoutVariables", false, {{"HOME", "/home/a"}},
                 "/home/a/.config/kurenai", "/home/a/.local/share/kurenai"},
        RuleCase{"ReadOnlyWithOnlyTheConfigVariable", false, {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", "/x/c"}},
                 "/x/c/kurenai", "/home/a/.local/share/kurenai"},
        RuleCase{"ReadOnlyWithOnlyTheDataVariable", false, {{"HOME", "/home/a"}, {"XDG_DATA_HOME", "/x/d"}},
                 "/home/a/.config/kurenai", "/x/d/kurenai"},
        // Empty and relative XDG values count as unset.
        RuleCase{"ReadOnlyWithEmptyVariables", false, {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}},
                 "/home/a/.config/kurenai", "/home/a/.local/share/kurenai"},
        RuleCase{"ReadOnlyWithRelativeVariables", false,
                 {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", "conf"}, {"XDG_DATA_HOME", "./data"}},
                 "/home/a/.config/kurenai", "/home/a/.local/share/kurenai"},
        // Nowhere else to go: the program folder, whose write then fails with its message.
        RuleCase{"ReadOnlyWithoutHome", false, {}, "/opt/kurenai/", "/opt/kurenai/"},
        RuleCase{"ReadOnlyWithARelativeHome", false, {{"HOME", "home"}}, "/opt/kurenai/", "/opt/kurenai/"},
        RuleCase{"ReadOnlyWithoutHomeButWithVariables", false, {{"XDG_CONFIG_HOME", "/x/c"}, {"XDG_DATA_HOME", "/x/d"}},
                 "/x/c/kurenai", "/x/d/kurenai"}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

class UserFolders : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() /
                ("kurenai-user-folders-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "program");
        fs::create_directories(root_ / "home");
        GiveToOrdinaryUser(root_);
    }
    void TearDown() override
    {
        fs::permissions(root_ / "program", fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root_);
    }
    fs::path root_;
};

// The whole chain as the program runs it: the folder's rights and the real environment.
// Exit codes: 0 beside the program, 1 in the user's folders, 2 anything else.
int WhereTheFilesGo(const fs::path& program, const fs::path& home)
{
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    const StorageFolders f = StorageFoldersFor(program);
    if (f.config == program && f.games == program)
        return 0;
    if (f.config == home / ".config" / "kurenai" && f.games == home / ".local" / "share" / "kurenai")
        return 1;
    return 2;
}

TEST_F(UserFolders, AWritableProgramFolderKeepsTheFiles)
{
    EXPECT_EQ(RunAsOrdinaryUser([&] { return WhereTheFilesGo(root_ / "program", root_ / "home"); }), 0);
}

TEST_F(UserFolders, AReadOnlyProgramFolderSendsThemToTheUsersFolders)
{
    fs::permissions(root_ / "program", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(RunAsOrdinaryUser([&] { return WhereTheFilesGo(root_ / "program", root_ / "home"); }), 1);
}

TEST_F(UserFolders, AFolderThatBecomesReadOnlyIsNoticedAtTheNextChoice)
{
    const fs::path program = root_ / "program";
    EXPECT_EQ(RunAsOrdinaryUser([&] {
                  const int before = WhereTheFilesGo(program, root_ / "home");
                  fs::permissions(program, fs::perms::owner_write, fs::perm_options::remove);
                  const int after = WhereTheFilesGo(program, root_ / "home");
                  return before * 10 + after;
              }),
              1); // 0 then 1
}

TEST_F(UserFolders, AMissingProgramFolderIsNotWritable)
{
    EXPECT_FALSE(FolderIsWritable(root_ / "nowhere"));
    EXPECT_EQ(RunAsOrdinaryUser([&] { return WhereTheFilesGo(root_ / "nowhere", root_ / "home"); }), 1);
}

TEST_F(UserFolders, AreCreatedOnFirstUseAndTheProgramFolderIsLeftAlone)
{
    const fs::path program = root_ / "program";
    const StorageFolders folders{root_ / "home" / ".config" / "kurenai", root_ / "home" / ".local" / "share" / "kurenai"};
    EXPECT_EQ(RunAsOrdinaryUser([&] { return CreateUserFolders(folders, program) ? 0 : 1; }), 0);
    EXPECT_TRUE(fs::is_directory(folders.config));
    EXPECT_TRUE(fs::is_directory(folders.games));
    EXPECT_TRUE(fs::is_empty(program));
    // Again: nothing to do, still fine.
    EXPECT_EQ(RunAsOrdinaryUser([&] { return CreateUserFolders(folders, program) ? 0 : 1; }), 0);
}

TEST_F(UserFolders, AFolderThatCannotBeMadeIsReported)
{
    fs::permissions(root_ / "home", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const StorageFolders folders{root_ / "home" / ".config" / "kurenai", root_ / "home" / ".local" / "share" / "kurenai"};
    EXPECT_EQ(RunAsOrdinaryUser([&] { return CreateUserFolders(folders, root_ / "program") ? 0 : 1; }), 1);
}

// Root may write anywhere, but a folder the package system installed is never written:
// the rule goes by where the folder is, not by the rights of whoever runs the clock.
TEST(PackageFolder, IsTheSystemsPartOfUsrOnly)
{
    const struct {
        const char* folder;
        bool packaged;
    } cases[] = {
        {"/usr/lib/kurenai", true},
        {"/usr/lib/kurenai/", true},
        {"/usr/games/kurenai", true},
        {"/usr/lib/../lib/kurenai", true},
        {"/usr/local/lib/kurenai", false},
        {"/usr/local", false},
        {"/usrlocal/kurenai", false},
        {"/opt/kurenai", false},
        {"/home/a/kurenai", false},
        {"/tmp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPackageFolder(c.folder), c.packaged) << c.folder;
}

TEST(PackageFolder, ALinkIntoUsrCountsAsWhereItLeads)
{
    const fs::path dir = fs::temp_directory_path() / ("kurenai-link-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::create_directory_symlink("/usr/lib", dir / "lib");
    EXPECT_TRUE(IsPackageFolder(dir / "lib"));
    EXPECT_FALSE(IsPackageFolder(dir));
    fs::remove_all(dir);
}

// Two users of one machine: the same installed program, two homes, two sets of files.
TEST(UserFoldersOfTwoUsers, AreTheirOwn)
{
    const auto a = ChooseStorageFolders("/usr/lib/kurenai/", false, Environment({{"HOME", "/home/a"}}));
    const auto b = ChooseStorageFolders("/usr/lib/kurenai/", false, Environment({{"HOME", "/home/b"}}));
    EXPECT_NE(a.config, b.config);
    EXPECT_NE(a.games, b.games);
}

} // namespace
