// Desktop launchers written, read back and searched for in temporary folders.
#include "shell/desktop_entry.h"
#include "shell/shortcut.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

class ShortcutRoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(ShortcutRoundTrip, TargetComesBackUnchanged)
{
    TempFolder desktop;
    const std::string target = "/opt/" + GetParam() + "/kurenai";
    ASSERT_TRUE(CreateShortcut(target, desktop.str(), kName));
    const std::string file = desktop / (kName + ".desktop");
    EXPECT_EQ(GetShortcutTarget(file), target) << ReadAll(file);
    EXPECT_EQ(FindShortcut(target, desktop.str()), file);
}

// Each one breaks a different step: splitting at blanks, the quote and shell escapes,
// field codes, the value escapes of the file, and bytes beyond ASCII.
INSTANTIATE_TEST_SUITE_P(Paths, ShortcutRoundTrip,
                         testing::Values("plain", "two words", "  leading and trailing  ", "say \"hi\"",
                                         "it's", "100%", "%f %U %%", "$HOME", "`date`", "back\\slash",
                                         "back\\\\double", "tab\there", "line\nbreak", "将棋 時計",
                                         "#hash", "semi;colon&amp", "=equals=", "[Group]"));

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

TEST(Shortcut, ReplacesAFileOfTheSameNameAndLeavesNoTemporaryFiles)
{
    TempFolder desktop;
    desktop.write("くれない.desktop", "something else entirely");
    ASSERT_TRUE(CreateShortcut("/opt/kurenai/kurenai", desktop.str(), kName));
    EXPECT_EQ(GetShortcutTarget(desktop / "くれない.desktop"), "/opt/kurenai/kurenai");
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(desktop.str()))
        ++files;
    EXPECT_EQ(files, 1);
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

TEST(Shortcut, FullDiskLeavesNoHalfWrittenLauncher)
{
    TempFolder desktop;
    // A file size limit makes writes fail the way a full disk does.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool created = CreateShortcut("/opt/kurenai/kurenai", desktop.str(), kName);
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

} // namespace
