// SPDX-License-Identifier: GPL-3.0-or-later
// 棋譜に消費時間を書き込む… in the 消費時間 window: the game on the clock or a saved game,
// the record and its copy asked for, one message, and the clock left running.
#include "storage/game_file.h"
#include "storage/text_encoding.h"
#include "ui/move_log_window.h"
#include "log_builder.h"
#include "move_log_fixture.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <fstream>

namespace {

// Checks how move times from the clock get into a game record, taken from the game being played or
// from a saved one. A test writes a four-move record to the test folder, queues file names in
// nextFileNames, triggers the action, then reads the notices and, where a copy is made, its bytes.
// The names answer the file dialogs in turn: the saved game first when the action needs one, then
// the record, then the copy. A file that must stay as it was is read before and after and compared
// byte for byte.
class RecordWindow : public MoveLogFixture {
protected:
    // A record as a shogi program saves it: Shift_JIS, CRLF.
    QString writeRecord(const QString& name)
    {
        const QString path = folda + name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed on. Binary mode keeps the CRLF line ends as written
        // on any platform.
        std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary)
            << EncodeCp932("手合割：平手\r\n手数----指手---------消費時間--\r\n   1 ７六歩(77)\r\n"
                           "   2 ３四歩(33)\r\n   3 ２六歩(27)\r\n   4 ８四歩(83)\r\n");
        return path;
    }

    static std::string bytesOf(const QString& path)
    {
        std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
        // Takes raw characters, whitespace included. A file that can't be opened gives an empty
        // string, so a copy that was not written fails the searches made in it.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(RecordWindow, TheGameOnTheClockGoesIntoACopyWhileTheClockRuns)
{
    ClockDriver w = play({5, 12, 3});
    TFormMoveLog& f = openLog(w);
    ASSERT_NE(f.BtnRecord, nullptr);
    EXPECT_EQ(f.BtnRecord->accessibleName(), "棋譜に消費時間を書き込む");
    ASSERT_NE(f.BtnRecord->menu(), nullptr);
    EXPECT_EQ(f.BtnRecord->menu()->actions().size(), 2);

    const QString record = writeRecord("game.kif");
    const std::string before = bytesOf(record);
    const QString out = folda + "copy.kif";
    services.nextFileNames = {record, out};
    f.ActRecordFromGame->trigger();

    EXPECT_TRUE(w.gameTimerRuns());
    ASSERT_EQ(services.notices.size(), 1) << services.notices.join("\n").toStdString();
    EXPECT_TRUE(services.notices[0].contains("時計の記録と合った指し手: 1〜3手目（3手）")) << services.notices[0].toStdString();
    EXPECT_TRUE(services.notices[0].contains("時計の記録にないので時間を書き込まなかった指し手: 4手目"));
    EXPECT_TRUE(services.messages.isEmpty());
    // The copy is proposed beside the record, under a name of its own.
    EXPECT_EQ(services.proposedNames.last(), "game_消費時間.kif");
    const std::string copy = bytesOf(out);
    EXPECT_NE(copy.find("   1 \x82\x56\x98\x5A\x95\xE0(77)   ( 0:05/00:00:05)\r\n"), std::string::npos) << copy;
    // Move 3 is sente's second: 3 s for the move itself and 5 + 3 = 8 s for sente in total, with
    // gote's 12 s left out.
    EXPECT_NE(copy.find("( 0:03/00:00:08)\r\n"), std::string::npos) << copy;
    EXPECT_EQ(bytesOf(record), before);

    // The next record is asked for where the last one was.
    services.nextFileNames = {QString()};
    f.ActRecordFromGame->trigger();
    EXPECT_EQ(services.dialogFolders.last(), folda);
}

TEST_F(RecordWindow, ASavedGameGivesItsTimesAndStaysAsItWas)
{
    ClockDriver w = shown();
    TFormMoveLog& f = openLog(w);
    const QString saved = folda + "TaikyokuData/saved.ini";
    GameFields g;
    g.Taikyokusha = {"羽生", "谷川"};
    ASSERT_FALSE(SaveGameFile(QFile::encodeName(saved).toStdString(), g,
                              {"竜王戦", true, LogBuilder().Start().Moves({61, 2}).log}));
    const std::string savedBefore = bytesOf(saved);
    const QString record = writeRecord("game.kif"), out = folda + "copy.kif";
    services.nextFileNames = {saved, record, out};
    f.ActRecordFromSavedGame->trigger();

    ASSERT_EQ(services.notices.size(), 1);
    EXPECT_TRUE(services.notices[0].contains("1〜2手目（2手）")) << services.notices[0].toStdString();
    const std::string copy = bytesOf(out);
    // The 61 s of the first move read 1:01 for the move and 00:01:01 as the running total.
    EXPECT_NE(copy.find("( 1:01/00:01:01)"), std::string::npos) << copy;
    // The record written above has neither a 棋戦 nor a 先手 line, so both must have come from the
    // saved game.
    EXPECT_NE(copy.find(EncodeCp932("棋戦：竜王戦\r\n")), std::string::npos) << copy;
    EXPECT_NE(copy.find(EncodeCp932("先手：羽生\r\n")), std::string::npos) << copy;
    EXPECT_EQ(bytesOf(saved), savedBefore);
}

TEST_F(RecordWindow, AFileThatIsNoSavedGameIsSaidSo)
{
    ClockDriver w = shown();
    TFormMoveLog& f = openLog(w);
    const QString record = writeRecord("game.kif");
    // The file offered is a proper record, but this action asks for a saved game first.
    services.nextFileNames = {record};
    f.ActRecordFromSavedGame->trigger();
    ASSERT_EQ(services.notices.size(), 1);
    EXPECT_EQ(services.notices[0], "選択したファイルは対局状態を保存したものではありません。");
}

} // namespace
