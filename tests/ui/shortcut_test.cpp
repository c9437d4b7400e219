// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop launchers written, read back and searched for in temporary folders.
#include "shell/desktop_entry.h"
#include "shell/desktop_folder.h"
#include "shell/shortcut.h"
#include "../support/param_name.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <spawn.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "kurenai-shortcut-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string str() const { return path_.string(); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

private:
    fs::path path_;
};

std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kName = "くれない";

// --- writing and reading back ------------------------------------------------------

// Program folder names, each breaking a different step on the way from the launcher to
// the program: splitting at blanks, the quote and shell escapes, field codes (GLib finds
// the program by the line as written, before they are expanded), '=' (which env would
// take for a variable), the value escapes of the file, and bytes beyond ASCII.
const std::vector<std::string> kAwkwardFolders = {
    "plain", "two words", "  leading and trailing  ", "say \"hi\"", "it's", "100%", "%f %U %%", "a=b%",
    "$HOME", "`date`", "back\\slash", "back\\\\double", "tab\there", "line\nbreak", "将棋 時計", "将棋 100%",
    "#hash", "semi;colon&amp", "=equals=", "[Group]", "all \"'$`\\% of 将棋"};

std::string FolderCaseName(const testing::TestParamInfo<std::string>& info)
{
    return IndexedParamName(info.index, info.param);
}

class ShortcutRoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(ShortcutRoundTrip, TargetComesBackUnchanged)
{
    TempFolder desktop;
    const std::string target = "/opt/" + GetParam() + "/kurenai";
    const std::optional<std::string> made = CreateShortcut(target, desktop.str(), kName);
    ASSERT_TRUE(made);
    const std::string file = desktop / (kName + ".desktop");
    EXPECT_EQ(*made, file);
    EXPECT_EQ(GetShortcutTarget(file), target) << ReadAll(file);
    EXPECT_EQ(FindShortcut(target, desktop.str()), file);

    const std::optional<std::vector<std::string>> args = SplitExecLine(ExecLineFor(target));
    ASSERT_TRUE(args) << ExecLineFor(target);
    EXPECT_EQ(ProgramOfExecArguments(*args), target) << ExecLineFor(target);
}

INSTANTIATE_TEST_SUITE_P(Paths, ShortcutRoundTrip, testing::ValuesIn(kAwkwardFolders), FolderCaseName);

TEST(Shortcut, EntryStartsTheProgramFromItsFolderWithTheEmblem)
{
    TempFolder desktop;
    ASSERT_TRUE(CreateShortcut("/home/u/将棋 clock/kurenai", desktop.str(), kName));
    const std::string text = ReadAll(desktop / "くれない.desktop");
    EXPECT_EQ(text, "[Desktop Entry]\n"
                    "Type=Application\n"
                    "Version=1.0\n"
                    "Name=くれない\n"
                    "Exec=\"/home/u/将棋 clock/kurenai\"\n"
                    "Path=/home/u/将棋 clock/\n"
                    "Icon=/home/u/将棋 clock/Data/emblem.png\n"
                    "Terminal=false\n");
    struct stat st {};
    ASSERT_EQ(::stat((desktop / "くれない.desktop").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR) << "desktops that ask for it start only executable launchers";
}

TEST(Shortcut, TrailingSeparatorIsNotDoubled)
{
    TempFolder desktop;
    ASSERT_TRUE(CreateShortcut("/opt/kurenai/kurenai", desktop.str() + "/", kName));
    EXPECT_TRUE(fs::exists(desktop / "くれない.desktop"));
    EXPECT_EQ(ShortcutFile("/d/", kName), "/d/くれない.desktop");
    EXPECT_EQ(ShortcutFile("/d", kName), "/d/くれない.desktop");
    EXPECT_EQ(FindShortcut("/opt/kurenai/kurenai", desktop.str() + "/"), desktop / "くれない.desktop");
}

// --- names already taken -------------------------------------------------------------

// Every way of taking a name, as the file system in use allows.
class ShortcutNaming : public testing::TestWithParam<NamingMethod> {};

INSTANTIATE_TEST_SUITE_P(Methods, ShortcutNaming,
                         testing::Values(NamingMethod::Rename, NamingMethod::Link, NamingMethod::Create),
                         [](const testing::TestParamInfo<NamingMethod>& info) {
                             switch (info.param) {
                             case NamingMethod::Rename: return "Rename";
                             case NamingMethod::Link: return "Link";
                             case NamingMethod::Create: return "Create";
                             }
                             return "";
                         });

std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whatever holds the name stays exactly as it was, and the new launcher goes beside it.
TEST_P(ShortcutNaming, NeverReplacesWhatHoldsTheName)
{
    const std::string ours = "/opt/kurenai/kurenai";
    const std::string ownLauncher = "[Desktop Entry]\nType=Application\nName=mine\nExec=" + ours + " %U\n";
    struct Case {
        const char* what;
        std::function<void(const TempFolder& desktop, const TempFolder& home)> before;
        std::string expected; // the launcher's name afterwards
        std::vector<std::string> listing;
    };
    const std::string k = "くれない.desktop", k2 = "くれない (2).desktop", k3 = "くれない (3).desktop";
    const Case cases[] = {
        {"free name", [](auto&, auto&) {}, k, {k}},
        {"the user's own file",
         [&](const TempFolder& d, auto&) { d.write(k, "my notes, not a launcher"); }, k2, {k, k2}},
        {"a launcher of another copy",
         [&](const TempFolder& d, auto&) { ASSERT_TRUE(CreateShortcut("/opt/other/kurenai", d.str(), kName)); }, k2,
         {k, k2}},
        {"a folder",
         [&](const TempFolder& d, auto&) {
             fs::create_directory(d / k);
             d.write(k + "/inside", "kept");
         },
         k2, {k, k2}},
        {"a link to another file of the user's",
         [&](const TempFolder& d, const TempFolder& home) {
             home.write("notes.txt", "the user's notes");
             fs::create_symlink(home / "notes.txt", d / k);
         },
         k2, {k, k2}},
        {"a dangling link",
         [&](const TempFolder& d, const TempFolder& home) { fs::create_symlink(home / "not yet", d / k); }, k2,
         {k, k2}},
        {"the user's own launcher to this program",
         [&](const TempFolder& d, auto&) { d.write(k, ownLauncher); }, k, {k}},
        {"a link to a launcher of this program",
         [&](const TempFolder& d, const TempFolder& home) {
             home.write("kept.desktop", ownLauncher);
             fs::create_symlink(home / "kept.desktop", d / k);
         },
         k, {k}},
        {"two names taken",
         [&](const TempFolder& d, auto&) {
             d.write(k, "one");
             d.write(k2, "two");
         },
         k3, {k, k2, k3}},
        {"a launcher of this program beside a file of the user's",
         [&](const TempFolder& d, auto&) {
             d.write(k, "one");
             d.write(k2, ownLauncher);
         },
         k2, {k, k2}},
    };
    for (const Case& c : cases) {
        TempFolder desktop, home;
        c.before(desktop, home);
        std::map<std::string, std::string> was;
        for (const std::string& name : Listing(desktop.str()))
            was[name] = fs::is_symlink(desktop / name)     ? "link to " + fs::read_symlink(desktop / name).string()
                        : fs::is_directory(desktop / name) ? "folder"
                                                           : ReadAll(desktop / name);
        const std::map<std::string, std::string> homeWas = [&] {
            std::map<std::string, std::string> files;
            for (const std::string& name : Listing(home.str()))
                files[name] = ReadAll(home / name);
            return files;
        }();

        const std::optional<std::string> made = CreateShortcut(ours, desktop.str(), kName, GetParam());
        ASSERT_TRUE(made) << c.what;
        EXPECT_EQ(*made, desktop / c.expected) << c.what;
        EXPECT_EQ(GetShortcutTarget(*made), ours) << c.what;
        std::vector<std::string> listing = c.listing;
        std::sort(listing.begin(), listing.end());
        EXPECT_EQ(Listing(desktop.str()), listing) << c.what << ": no other file, temporary files included";
        for (const auto& [name, before] : was) {
            if (fs::is_symlink(desktop / name))
                EXPECT_EQ("link to " + fs::read_symlink(desktop / name).string(), before) << c.what;
            else if (fs::is_directory(desktop / name))
                EXPECT_EQ(ReadAll(desktop / (name + "/inside")), "kept") << c.what;
            else
                EXPECT_EQ(ReadAll(desktop / name), before) << c.what << ": " << name;
        }
        for (const auto& [name, before] : homeWas)
            EXPECT_EQ(ReadAll(home / name), before) << c.what << ": the link's target " << name;
        EXPECT_EQ(Listing(home.str()).size(), homeWas.size()) << c.what << ": nothing written through a link";
        EXPECT_EQ(FindShortcut(ours, desktop.str()), *made) << c.what;
    }
}

TEST_P(ShortcutNaming, NewLauncherIsExecutableAndWhole)
{
    TempFolder desktop;
    desktop.write("くれない.desktop", "taken");
    const std::optional<std::string> made = CreateShortcut("/home/u/将棋 clock/kurenai", desktop.str(), kName, GetParam());
    ASSERT_TRUE(made);
    EXPECT_EQ(ReadAll(*made), DesktopEntryText(kName, "/home/u/将棋 clock/kurenai", "/home/u/将棋 clock/",
                                               "/home/u/将棋 clock/Data/emblem.png"));
    struct stat st {};
    ASSERT_EQ(::stat(made->c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
}

TEST_P(ShortcutNaming, GivesUpWhenEveryNameIsTaken)
{
    TempFolder desktop;
    for (int copy = 1; copy <= 99; ++copy)
        desktop.write(fs::path(ShortcutFile(desktop.str(), kName, copy)).filename().string(), "taken");
    EXPECT_FALSE(CreateShortcut("/opt/kurenai/kurenai", desktop.str(), kName, GetParam()));
    EXPECT_EQ(Listing(desktop.str()).size(), 99u) << "no temporary file stays";
}

TEST(Shortcut, NamesOfLaterCopies)
{
    EXPECT_EQ(ShortcutFile("/d", kName, 1), "/d/くれない.desktop");
    EXPECT_EQ(ShortcutFile("/d/", kName, 2), "/d/くれない (2).desktop");
    EXPECT_EQ(ShortcutFile("/d", kName, 10), "/d/くれない (10).desktop");
}

// --- failing to write ---------------------------------------------------------------

TEST(Shortcut, FailsWithoutAWritableFolder)
{
    TempFolder desktop;
    desktop.write("a file", "x");
    struct Case {
        const char* what;
        std::string folder;
    };
    const Case cases[] = {
        {"no folder at all", ""},
        {"missing folder", desktop / "missing"},
        {"a file, not a folder", desktop / "a file"},
        // Read-only even for root, so the case holds whoever runs the tests.
        {"read-only file system", "/proc"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CreateShortcut("/opt/kurenai/kurenai", c.folder, kName)) << c.what;
        EXPECT_FALSE(fs::exists(ShortcutFile(c.folder, kName))) << c.what;
    }
}

TEST_P(ShortcutNaming, FullDiskLeavesNoHalfWrittenLauncher)
{
    TempFolder desktop;
    // A file size limit makes writes fail the way a full disk does.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool created = CreateShortcut("/opt/kurenai/kurenai", desktop.str(), kName, GetParam()).has_value();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(created);
    EXPECT_TRUE(fs::is_empty(desktop.str())) << "neither the launcher nor its temporary file stays";
}

// --- searching ----------------------------------------------------------------------

TEST(Shortcut, FindsALauncherOfAnyNameWhoseProgramMatchesInAnyLetterCase)
{
    TempFolder desktop;
    desktop.write("aaa.txt", "[Desktop Entry]\nType=Application\nExec=/Opt/Kurenai/kurenai\n");
    desktop.write("other.desktop", "[Desktop Entry]\nType=Application\nExec=/usr/bin/gedit %U\n");
    desktop.write("My Clock.DESKTOP", "[Desktop Entry]\nType=Application\nName=x\nExec=/OPT/KURENAI/KURENAI\n");
    EXPECT_EQ(FindShortcut("/opt/kurenai/kurenai", desktop.str()), desktop / "My Clock.DESKTOP");
}

TEST(Shortcut, FindsNothingForACopyElsewhereOrInASubfolder)
{
    TempFolder desktop;
    ASSERT_TRUE(CreateShortcut("/opt/copy/kurenai", desktop.str(), kName));
    fs::create_directory(desktop / "sub");
    ASSERT_TRUE(CreateShortcut("/opt/kurenai/kurenai", desktop / "sub", kName));
    // The program started is env, not ours.
    desktop.write("env.desktop", "[Desktop Entry]\nType=Application\nExec=env /opt/kurenai/kurenai\n");
    // A folder with the ending is not a launcher either.
    fs::create_directory(desktop / "dir.desktop");
    EXPECT_EQ(FindShortcut("/opt/kurenai/kurenai", desktop.str()), "");
    EXPECT_EQ(FindShortcut("/opt/kurenai/kurenai", desktop / "missing"), "");
    EXPECT_EQ(FindShortcut("/opt/kurenai/kurenai", ""), "");
}

TEST(Shortcut, FirstMatchByNameWins)
{
    TempFolder desktop;
    const std::string entry = "[Desktop Entry]\nType=Application\nExec=/opt/kurenai/kurenai\n";
    desktop.write("b.desktop", entry);
    desktop.write("a.desktop", entry);
    EXPECT_EQ(FindShortcut("/opt/kurenai/kurenai", desktop.str()), desktop / "a.desktop");
}

// Each file would match if its broken part were read loosely.
TEST(Shortcut, UnreadableAndMalformedFilesDoNotMatch)
{
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"no group", "Type=Application\nExec=/opt/kurenai/kurenai\n"},
        {"another group first", "[Other]\nX=1\n[Desktop Entry]\nType=Application\nExec=/opt/kurenai/kurenai\n"},
        {"Exec in another group", "[Desktop Entry]\nType=Application\n[Desktop Action x]\nExec=/opt/kurenai/kurenai\n"},
        {"no Exec", "[Desktop Entry]\nType=Application\nTryExec=/opt/kurenai/kurenai\n"},
        {"not an application", "[Desktop Entry]\nType=Link\nExec=/opt/kurenai/kurenai\nURL=x\n"},
        {"no type", "[Desktop Entry]\nExec=/opt/kurenai/kurenai\n"},
        {"unfinished quote", "[Desktop Entry]\nType=Application\nExec=\"/opt/kurenai/kurenai\n"},
        {"unknown escape", "[Desktop Entry]\nType=Application\nExec=/opt/kurenai/kurenai\\q\n"},
        {"lone percent at the end", "[Desktop Entry]\nType=Application\nExec=/opt/kurenai/kurenai%\n"},
        {"line without '='", "[Desktop Entry]\nType=Application\nExec /opt/kurenai/kurenai\n"},
        {"broken group line", "[Desktop Entry\nType=Application\nExec=/opt/kurenai/kurenai\n"},
        {"localised Exec only", "[Desktop Entry]\nType=Application\nExec[ja]=/opt/kurenai/kurenai\n"},
    };
    for (const Case& c : cases) {
        TempFolder desktop;
        desktop.write("k.desktop", c.text);
        EXPECT_EQ(GetShortcutTarget(desktop / "k.desktop"), "") << c.what;
        EXPECT_EQ(FindShortcut("/opt/kurenai/kurenai", desktop.str()), "") << c.what;
    }
}

TEST(Shortcut, ReadsLaunchersWrittenByHandAndByOtherTools)
{
    struct Case {
        const char* what;
        std::string exec;
        std::string target;
    };
    const Case cases[] = {
        {"bare path with a field code", "/opt/kurenai/kurenai %U", "/opt/kurenai/kurenai"},
        {"blanks around '='", " /opt/kurenai/kurenai", "/opt/kurenai/kurenai"},
        {"escaped blank", "/opt/my\\\\ clock/kurenai", "/opt/my clock/kurenai"},
        {"single quotes", "'/opt/my clock/kurenai' --x", "/opt/my clock/kurenai"},
        {"value escape for a leading blank", "\\s/opt/kurenai/kurenai", "/opt/kurenai/kurenai"},
        {"four backslashes in quotes", "\"/opt/a\\\\\\\\b/kurenai\"", "/opt/a\\b/kurenai"},
    };
    for (const Case& c : cases) {
        TempFolder desktop;
        desktop.write("k.desktop", "# made by hand\n\n[Desktop Entry]\nName[ja]=くれない\nType=Application\nExec =" +
                                       c.exec + "\n");
        EXPECT_EQ(GetShortcutTarget(desktop / "k.desktop"), c.target) << c.what;
    }
}

TEST(Shortcut, UnreadableFileIsNotAShortcut)
{
    TempFolder desktop;
    EXPECT_EQ(GetShortcutTarget(desktop / "missing.desktop"), "");
    // Too large to be a launcher we wrote; reading it would only slow the start.
    desktop.write("big.desktop", "[Desktop Entry]\nType=Application\nExec=/opt/kurenai/kurenai\n#" +
                                     std::string(70 * 1024, 'x') + "\n");
    EXPECT_EQ(GetShortcutTarget(desktop / "big.desktop"), "");
}

// --- the quoting rules themselves -----------------------------------------------------

TEST(DesktopEntry, QuotingMatchesTheRulesDesktopsApply)
{
    EXPECT_EQ(QuoteExecArgument("/a b/c"), "\"/a b/c\"");
    EXPECT_EQ(QuoteExecArgument("a\"b`c$d\\e"), "\"a\\\"b\\`c\\$d\\\\e\"");
    EXPECT_EQ(QuoteExecArgument("50%"), "\"50%%\"");
    // In the file the backslash of a quoted argument is escaped once more.
    EXPECT_EQ(EscapeEntryValue(QuoteExecArgument("a\\b")), "\"a\\\\\\\\b\"");
    EXPECT_EQ(EscapeEntryValue(" x\ny"), "\\sx\\ny");
}

TEST(DesktopEntry, PathWithPercentIsStartedThroughTheShell)
{
    EXPECT_EQ(ExecLineFor("/opt/a b/kurenai"), "\"/opt/a b/kurenai\"");
    EXPECT_EQ(ExecLineFor("/opt/100%/kurenai"), "/bin/sh -c \"exec \\\"\\$0\\\"\" \"/opt/100%%/kurenai\"");

    // Only the very form written is read as the program it hands on: anything else
    // starts some other program.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::optional<std::string> program;
    };
    const Case cases[] = {
        {"the form written", {"/bin/sh", "-c", "exec \"$0\"", "/x/kurenai"}, "/x/kurenai"},
        {"a program alone", {"/x/kurenai"}, "/x/kurenai"},
        {"another script", {"/bin/sh", "-c", "rm \"$0\"", "/x/kurenai"}, "/bin/sh"},
        {"more arguments", {"/bin/sh", "-c", "exec \"$0\"", "/x/kurenai", "y"}, "/bin/sh"},
        {"another shell", {"/bin/bash", "-c", "exec \"$0\"", "/x/kurenai"}, "/bin/bash"},
        {"no arguments", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramOfExecArguments(c.args), c.program) << c.what;
}

// --- what the desktop's own tools make of the launcher ----------------------------------

std::optional<std::string> ProgramOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

struct Finished {
    int status = -1;
    std::string output; // standard output and error together
};

Finished RunToEnd(const std::vector<std::string>& args, const std::string& outputFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Finished finished;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    finished.output = ReadAll(outputFile);
    return finished;
}

class DesktopTools : public testing::TestWithParam<std::string> {};

INSTANTIATE_TEST_SUITE_P(Paths, DesktopTools, testing::ValuesIn(kAwkwardFolders), FolderCaseName);

TEST_P(DesktopTools, ValidatorFindsNothingToSay)
{
    const std::optional<std::string> validator = ProgramOnPath("desktop-file-validate");
    if (!validator)
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    TempFolder desktop, scratch;
    const std::optional<std::string> made = CreateShortcut("/opt/" + GetParam() + "/kurenai", desktop.str(), kName);
    ASSERT_TRUE(made);
    const Finished run = RunToEnd({*validator, *made}, scratch / "output");
    EXPECT_EQ(run.status, 0) << ReadAll(*made);
    EXPECT_EQ(run.output, "") << ReadAll(*made);
}

// GLib's own loading and starting of a launcher, as GNOME does it: the program, a
// script that notes how it was started, runs from its folder.
TEST_P(DesktopTools, GioStartsTheProgramInItsFolder)
{
    const std::optional<std::string> gio = ProgramOnPath("gio");
    if (!gio)
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    TempFolder root, desktop;
    const std::string folder = root / GetParam();
    fs::create_directories(folder);
    const std::string program = folder + "/kurenai";
    {
        std::ofstream(program, std::ios::binary) << "#!/bin/sh\n"
                                                    "printf '%s\\n' \"$0\" > \"$KURENAI_LAUNCH_MARK.part\"\n"
                                                    "pwd -P >> \"$KURENAI_LAUNCH_MARK.part\"\n"
                                                    "mv \"$KURENAI_LAUNCH_MARK.part\" \"$KURENAI_LAUNCH_MARK\"\n";
    }
    fs::permissions(program, fs::perms::owner_all);
    const std::string mark = root / "started";
    ASSERT_EQ(::setenv("KURENAI_LAUNCH_MARK", mark.c_str(), 1), 0);

    const std::optional<std::string> made = CreateShortcut(program, desktop.str(), kName);
    ASSERT_TRUE(made);
    const Finished run = RunToEnd({*gio, "launch", *made}, root / "output");
    ::unsetenv("KURENAI_LAUNCH_MARK");
    EXPECT_EQ(run.status, 0) << run.output << ReadAll(*made);
    // gio returns once the program is on its way.
    for (int i = 0; i < 100 && !fs::exists(mark); ++i)
        ::usleep(50'000);
    EXPECT_EQ(ReadAll(mark), program + "\n" + folder + "\n") << ReadAll(*made);
}

// --- which folder is the desktop ----------------------------------------------------------

TEST(DesktopFolder, EnvironmentWinsWhenItNamesAnAbsoluteFolder)
{
    struct Case {
        const char* what;
        const char* value; // of XDG_DESKTOP_DIR
        std::string configured;
        std::string expected;
    };
    const Case cases[] = {
        {"unset", nullptr, "/home/u/Desktop", "/home/u/Desktop"},
        {"empty", "", "/home/u/Desktop", "/home/u/Desktop"},
        {"relative", "Desktop", "/home/u/Desktop", "/home/u/Desktop"},
        {"a tilde, which only a shell expands", "~/Desktop", "/home/u/Desktop", "/home/u/Desktop"},
        {"the user dirs file's form, which only that file expands", "$HOME/Desktop", "/home/u/Desktop",
         "/home/u/Desktop"},
        {"absolute", "/srv/desk", "/home/u/Desktop", "/srv/desk"},
        {"absolute, Japanese, with a trailing separator", "/home/u/デスクトップ/", "/home/u/Desktop",
         "/home/u/デスクトップ/"},
        {"absolute where the settings name none", "/srv/desk", "", "/srv/desk"},
        {"neither", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        const EnvironmentLookup environment = [&](const char* name) -> const char* {
            // Any other variable gives a folder that must not come back.
            return std::string_view(name) == "XDG_DESKTOP_DIR" ? c.value : "/wrong";
        };
        EXPECT_EQ(ChooseDesktopFolder(environment, c.configured), c.expected) << c.what;
    }
}

} // namespace
