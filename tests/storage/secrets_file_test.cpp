// SPDX-License-Identifier: GPL-3.0-or-later
// Secrets.ini beside Config.ini: readable by the user alone, whatever the umask or the
// mode it had, and the live view's token moved out of Config.ini on the first start.
#include "storage/secrets_file.h"
#include "storage/settings_file.h"
#include "../support/process_temp_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks that secrets stay in a file of their own, readable by its owner alone and looked up by
// section and key. The first tests call WriteSecret and ReadSecret directly; the later ones load
// and save the settings and then search the settings file's raw text, because a loaded value does
// not show which file it came from. Each test works on both paths in a fresh folder.
const std::string kToken = "0123456789abcdef0123456789abcdef";

class SecretsFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = ProcessTempPath("secrets") / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        config = folder / kConfigFileName;
        secrets = folder / kSecretsFileName;
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string Text(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The chmod sets the mode exactly; the mode at creation would have been cut down by the umask.
    static void Write(const fs::path& p, const std::string& text, mode_t mode)
    {
        std::ofstream(p, std::ios::binary) << text;
        ::chmod(p.c_str(), mode);
    }
    static mode_t Mode(const fs::path& p)
    {
        struct stat st {};
        // The mask drops the file type and keeps the permission bits. A missing file gives 0,
        // which cannot pass for 0600.
        return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    fs::path folder, config, secrets;
};

TEST_F(SecretsFileTest, OnlyTheUserCanReadItWhateverTheUmaskOrItsModeBefore)
{
    struct Case {
        const char* name;
        mode_t umask;
        mode_t before; // 0: no file yet
    };
    // A plainly created file would get 0644 under umask 022 and 0666 under 000, so neither new
    // case can reach 0600 by luck. The last two start from a file that is already too open.
    const std::vector<Case> cases = {
        {"new, umask 022", 022, 0},
        {"new, umask 000", 000, 0},
        {"was 0644", 022, 0644},
        {"was 0666", 000, 0666},
    };
    for (const Case& c : cases) {
        fs::remove(secrets);
        if (c.before)
            Write(secrets, "[Other]\nKey=1\n", c.before);
        // The umask belongs to the whole process, so it is put back before the assertions, one of
        // which can leave the test early.
        const mode_t saved = ::umask(c.umask);
        const FileError error = WriteSecret(secrets, "LiveView", "Token", kToken);
        ::umask(saved);
        ASSERT_FALSE(error) << c.name;
        EXPECT_EQ(Mode(secrets), 0600u) << c.name;
        EXPECT_EQ(ReadSecret(secrets, "LiveView", "Token"), kToken) << c.name;
    }
}

TEST_F(SecretsFileTest, SectionsAndKeysOfAnyFeatureLiveSideBySide)
{
    ASSERT_FALSE(WriteSecret(secrets, "LiveView", "Token", kToken));
    // The value holds both an equals sign and a space, so only the first equals sign on the line
    // may split key from value.
    ASSERT_FALSE(WriteSecret(secrets, "Broker", "Password", "p=ss word"));
    EXPECT_EQ(ReadSecret(secrets, "Broker", "Password"), "p=ss word");
    // Section and key are found whatever their case.
    EXPECT_EQ(ReadSecret(secrets, "liveview", "token"), kToken);
    // A key that is not there gives no value, which differs from an empty one.
    EXPECT_FALSE(ReadSecret(secrets, "Broker", "User").has_value());
    // Erasing one leaves the other.
    ASSERT_FALSE(WriteSecret(secrets, "LiveView", "Token", std::nullopt));
    EXPECT_FALSE(ReadSecret(secrets, "LiveView", "Token").has_value());
    EXPECT_EQ(ReadSecret(secrets, "Broker", "Password"), "p=ss word");
    // Nothing to erase and no file: no file is made.
    fs::remove(secrets);
    ASSERT_FALSE(WriteSecret(secrets, "LiveView", "Token", std::nullopt));
    EXPECT_FALSE(fs::exists(secrets));
}

TEST_F(SecretsFileTest, ATokenInConfigIniMovesOutOnTheFirstStart)
{
    // The token stands among ordinary settings in a file that others can read; the port and the
    // voice section have to survive its removal.
    Write(config, "[VoiceNo]\nValue=2\n[LiveView]\nEnabled=1\nPort=9000\nLan=1\nToken=" + kToken + "\n", 0644);
    GameFields g;
    WindowSettings window;
    ASSERT_FALSE(LoadSettingsFile(config, g, window));
    EXPECT_EQ(window.live.token, kToken);
    EXPECT_TRUE(window.live.lan);
    EXPECT_EQ(window.live.port, 9000);
    // The token is in the user's own file now, and nowhere in Config.ini.
    EXPECT_EQ(ReadSecret(secrets, "LiveView", "Token"), kToken);
    EXPECT_EQ(Mode(secrets), 0600u);
    const std::string after = Text(config);
    EXPECT_EQ(after.find(kToken), std::string::npos) << after;
    EXPECT_NE(after.find("Port=9000"), std::string::npos) << after;
    EXPECT_NE(after.find("[VoiceNo]"), std::string::npos) << after;
    // The next start reads it from there.
    WindowSettings again;
    // `again` starts from defaults, so its token can only come from the files.
    ASSERT_FALSE(LoadSettingsFile(config, g, again));
    EXPECT_EQ(again.live.token, kToken);
}

TEST_F(SecretsFileTest, SavingKeepsTheTokenOutOfConfigIni)
{
    GameFields g;
    WindowSettings window;
    window.live = {true, 8765, true, kToken};
    ASSERT_FALSE(SaveSettingsFile(config, g, window, {}));
    EXPECT_EQ(Text(config).find(kToken), std::string::npos);
    EXPECT_EQ(ReadSecret(secrets, "LiveView", "Token"), kToken);
    EXPECT_EQ(Mode(secrets), 0600u);
    WindowSettings read;
    ASSERT_FALSE(LoadSettingsFile(config, g, read));
    EXPECT_EQ(read.live, window.live);
    // This computer only: the token is not kept at all.
    window.live.lan = false;
    ASSERT_FALSE(SaveSettingsFile(config, g, window, {}));
    // The token is still set in `window`; saving with lan off must erase the stored one all the
    // same.
    EXPECT_FALSE(ReadSecret(secrets, "LiveView", "Token").has_value());
}

} // namespace
