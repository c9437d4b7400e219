// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/game_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(GameFileName, UsesTheLocalDateAndTimeToTheMinute)
{
    LocalDateTime t;
    t.year = 2017, t.month = 11, t.day = 9, t.hour = 13, t.minute = 5, t.second = 59;
    EXPECT_EQ(ProposedGameFileName(t), "TaikyokuData_201711091305.ini");
    t.year = 2024, t.month = 1, t.day = 1, t.hour = 0, t.minute = 0;
    EXPECT_EQ(ProposedGameFileName(t), "TaikyokuData_202401010000.ini");
}

class GameFolder : public testing::Test {
protected:
    void SetUp() override
    {
        folda_ = fs::temp_directory_path() /
                 ("kurenai-folder-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folda_);
        fs::create_directories(folda_);
    }
    void TearDown() override { fs::remove_all(folda_); }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path folda_;
};

TEST_F(GameFolder, IsCreatedWhenMissing)
{
    EXPECT_EQ(PrepareGameFolder(folda_), LegacyFileMove::NoLegacyFile);
    EXPECT_TRUE(fs::is_directory(folda_ / "TaikyokuData"));
    EXPECT_EQ(PrepareGameFolder(folda_), LegacyFileMove::NoLegacyFile); // again: nothing to do
}

TEST_F(GameFolder, TheLegacyFileMovesIn)
{
    std::ofstream(folda_ / "Data.ini") << "[Teban]\nValue=0\n";
    EXPECT_EQ(PrepareGameFolder(folda_), LegacyFileMove::Moved);
    EXPECT_FALSE(fs::exists(folda_ / "Data.ini"));
    EXPECT_EQ(Read(folda_ / "TaikyokuData" / "OldData.ini"), "[Teban]\nValue=0\n");
}

TEST_F(GameFolder, AnExistingOldDataStaysAndSoDoesTheLegacyFile)
{
    fs::create_directories(folda_ / "TaikyokuData");
    std::ofstream(folda_ / "TaikyokuData" / "OldData.ini") << "old";
    std::ofstream(folda_ / "Data.ini") << "new";
    EXPECT_EQ(PrepareGameFolder(folda_), LegacyFileMove::TargetExists);
    EXPECT_EQ(Read(folda_ / "TaikyokuData" / "OldData.ini"), "old");
    EXPECT_EQ(Read(folda_ / "Data.ini"), "new");
}

TEST_F(GameFolder, AFileInThePlaceOfTheFolderLeavesTheLegacyFile)
{
    std::ofstream(folda_ / "TaikyokuData") << "not a folder";
    std::ofstream(folda_ / "Data.ini") << "x";
    EXPECT_EQ(PrepareGameFolder(folda_), LegacyFileMove::Failed);
    EXPECT_EQ(Read(folda_ / "Data.ini"), "x");
}

} // namespace
