// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy: everything a restore needs survives the file, a damaged copy is told
// apart, a copy is set aside as a saved game, and the writer keeps the newest state.
#include "storage/background_writer.h"
#include "storage/recovery.h"
#include "storage/recovery_copies.h"

#include "ordinary_user.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Builds recovery copies of sample games, reads them back, and follows copies on disk as they are
// claimed, offered, set aside or ended. The sample games feed both the byte-level tests and the
// disk tests, which each get an empty folder from the fixture. Tests with several clocks fork real
// processes, because a copy is offered only once the process holding its lock is gone. Permission
// tests make the checked call in a child that is not root. Writer tests wait with Flush or Settle
// before they look at the file, since writing happens in the background.
const LocalDateTime kAt{2026, 12, 15, 14, 3, 9, 0, 2};

// `what` ends up in the test's name, so it has to be unique and made of letters and spaces only.
struct Game {
    const char* what;
    GameFields fields;
    GameWindowState window;
    bool running;
};

// The base for the other samples and for most copies on disk. The two sides hold different times,
// names and readings, so a copy that swapped the sides would fail the comparison.
GameFields Running()
{
    GameFields g;
    g.Teban = kGote;
    g.Tesu = 41;
    g.NokoriTime = {1234, 2345};
    g.KeikaTime = {0, 77};
    g.Taikyokusha = {"羽生", "藤井"};
    g.TaiKyokushaYomi = {"はぶ", "ふじい"};
    return g;
}

// One side has no main time left, its flag set and 17 seconds used of a limit of 60, while the
// other still has 600 seconds.
GameFields UnderTheLimit()
{
    GameFields g = Running();
    g.Teban = kSente;
    g.NokoriTime = {0, 600};
    g.KeikaTime = {17, 0};
    g.IsMaxTime0 = {true, false};
    g.LimitTime = {60, 60};
    return g;
}

GameFields WholeMinutes()
{
    GameFields g = Running();
    g.IsNoNokoriSecond = true;
    // 600 and 1800 seconds are exactly 10 and 30 minutes, in keeping with the flag that leaves the
    // seconds out.
    g.NokoriTime = {600, 1800};
    g.SpeakNokoriSeconds_MaxMin = {10, 0};
    g.SpeakNokoriSeconds_FirstSec = {30, 0};
    g.IsNoSpeakNokoriTime = {false, true};
    g.IsSetTaikyokuTime = true;
    // The unset entry sits between two set ones, so it must come back in its own place and not be
    // skipped or closed up.
    g.TaikyokuStopTime = {TimeOfDay(12, 30), kUnsetTime, TimeOfDay(18, 0)};
    return g;
}

// Nobody is to move, the move count is back at zero, and names and remaining times have changed
// sides compared with the base sample.
GameFields AfterReplay()
{
    GameFields g = Running();
    g.Teban = kNoSide;
    g.Tesu = 0;
    g.Taikyokusha = {"藤井", "羽生"};
    g.NokoriTime = {2345, 1234};
    g.KeikaTime = {0, 0};
    return g;
}

class RecoveryCopy : public testing::TestWithParam<Game> {};

TEST_P(RecoveryCopy, HoldsEverythingARestoreNeeds)
{
    const Game& c = GetParam();
    const std::string bytes = RecoveryCopyBytes(c.fields, c.window, c.running, kAt);
    // Reads over default fields and a caption that the first four games do not have, so a changed
    // value missing from the copy cannot match merely because it was passed in.
    const RecoveredGame r = ReadRecoveryCopy(bytes, GameFields{}, "名人戦第1局");
    ASSERT_TRUE(r.readable);
    const GameFields& g = r.game.fields;
    EXPECT_EQ(g.Teban, c.fields.Teban);
    EXPECT_EQ(g.Tesu, c.fields.Tesu);
    EXPECT_EQ(g.NokoriTime, c.fields.NokoriTime);
    EXPECT_EQ(g.KeikaTime, c.fields.KeikaTime);
    EXPECT_EQ(g.IsMaxTime0, c.fields.IsMaxTime0);
    EXPECT_EQ(g.MaxTime, c.fields.MaxTime);
    EXPECT_EQ(g.LimitTime, c.fields.LimitTime);
    EXPECT_EQ(g.IsNoNokoriSecond, c.fields.IsNoNokoriSecond);
    EXPECT_EQ(g.SpeakNokoriSeconds_MaxMin, c.fields.SpeakNokoriSeconds_MaxMin);
    EXPECT_EQ(g.SpeakNokoriSeconds_FirstSec, c.fields.SpeakNokoriSeconds_FirstSec);
    EXPECT_EQ(g.IsNoSpeakNokoriTime, c.fields.IsNoSpeakNokoriTime);
    EXPECT_EQ(g.Taikyokusha, c.fields.Taikyokusha);
    EXPECT_EQ(g.TaiKyokushaYomi, c.fields.TaiKyokushaYomi);
    EXPECT_EQ(g.IsSetTaikyokuTime, c.fields.IsSetTaikyokuTime);
    // Stop times may be rounded on their way through the copy, so they are compared within 1e-6
    // and not exactly.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(g.TaikyokuStopTime[i], c.fields.TaikyokuStopTime[i], 1e-6) << i;
    EXPECT_EQ(r.game.window.caption, c.window.caption);
    EXPECT_EQ(r.game.window.isSentePosLeft, c.window.isSentePosLeft);
    EXPECT_EQ(r.clockRunning, c.running);
    EXPECT_EQ(r.madeAt, "2026/12/15 14:03:09");
    // True only when no side is to move: the sample with Gote to move expects false whether its
    // clock was running or not, and the one after a replay expects true. Whether the clock ran is
    // told by clockRunning instead.
    EXPECT_EQ(g.IsTurnEnable, c.fields.Teban == kNoSide) << "a game under way comes back paused";
}

INSTANTIATE_TEST_SUITE_P(Games, RecoveryCopy,
                         testing::Values(Game{"running", Running(), {"竜王戦第7局", true}, true},
                                         Game{"paused", Running(), {"竜王戦第7局", false}, false},
                                         Game{"under the limit", UnderTheLimit(), {"王将戦", true}, true},
                                         Game{"whole minutes", WholeMinutes(), {"棋聖戦", true}, true},
                                         Game{"after a replay", AfterReplay(), {"名人戦第1局", false}, false}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, so "under the limit" becomes "under_the_limit".
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

TEST(RecoveryCopyDamage, ACopyCutShortOrForeignIsNotTakenForAGame)
{
    const std::string whole = RecoveryCopyBytes(Running(), {"竜王戦", true}, true, kAt);
    // Covers an empty file as well as cuts at a third and at half of the copy.
    for (const std::size_t keep : {std::size_t{0}, whole.size() / 3, whole.size() / 2})
        EXPECT_FALSE(ReadRecoveryCopy(whole.substr(0, keep), GameFields{}, "x").readable) << keep;
    EXPECT_FALSE(ReadRecoveryCopy("[MaxTime]\nValue=60\n", GameFields{}, "x").readable);
    // The explicit length of 10 keeps the zero byte and the seven letters after it; without it the
    // string would end after two bytes.
    EXPECT_FALSE(ReadRecoveryCopy(std::string("\xff\xfe\x00garbage", 10), GameFields{}, "x").readable);
}

class RecoveryFolder : public testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep test programs running side by side out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("kurenai-recovery-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // This remove_all throws when it fails, so a test that takes away the folder's write
    // permission has to give it back before it ends.
    void TearDown() override { fs::remove_all(folder); }

    // A missing file reads as an empty string, so tests that care about the difference ask
    // fs::exists or fs::file_size too.
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Replaces what was there. The temporary stream closes at the end of the statement, so the
    // bytes are in the file when this returns.
    static void Put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

    fs::path folder;
};

TEST_F(RecoveryFolder, ACopySetAsideBecomesASavedGameWithAFreeName)
{
    EXPECT_TRUE(SetRecoveryCopyAside(folder / kRecoveryFileName, kAt).path.empty()) << "nothing to set aside";
    const std::string bytes = RecoveryCopyBytes(Running(), {"竜王戦", true}, true, kAt);
    Put(folder / kRecoveryFileName, bytes);
    // Takes the name that kAt gives to the minute, 2026-12-15 14:03, so the copy has to move on to
    // the name ending in _2 and leave this file as it is.
    Put(folder / "Recovered_202612151403.ini", "taken");
    const fs::path aside = SetRecoveryCopyAside(folder / kRecoveryFileName, kAt).path;
    EXPECT_EQ(aside, folder / "Recovered_202612151403_2.ini");
    EXPECT_EQ(Read(aside), bytes);
    EXPECT_FALSE(fs::exists(folder / kRecoveryFileName));
    EXPECT_EQ(Read(folder / "Recovered_202612151403.ini"), "taken");
    EXPECT_TRUE(IsSavedGame(ProfileFile::Parse(Read(aside)))) << "the load command takes it";
}

TEST_F(RecoveryFolder, TheWriterKeepsTheNewestStateAndRemovesOnRequest)
{
    const fs::path file = folder / kRecoveryFileName;
    {
        BackgroundWriter writer(file);
        // Requests may come faster than the disk takes them. Only the last one, "copy 199", is
        // promised after Flush; the test does not ask whether earlier ones were ever written.
        for (int i = 0; i < 200; ++i)
            writer.Write("copy " + std::to_string(i));
        writer.Flush();
        EXPECT_EQ(Read(file), "copy 199");
        writer.Remove();
        writer.Flush();
        EXPECT_FALSE(fs::exists(file));
        // No Flush follows these two requests: leaving the scope has to carry them out, and the
        // later write must win over the removal before it.
        writer.Remove();
        writer.Write("after a removal");
    } // the destructor finishes what was asked
    EXPECT_EQ(Read(file), "after a removal");
}

// A running clock's copy of every second is renamed into place at once, but flushed to the
// disk only every ten seconds; a move, a pause or any other change is flushed at once, and
// Flush (at the window's close) flushes what is owed.
TEST_F(RecoveryFolder, RoutineCopiesAreFlushedEveryTenSecondsAndEveryOtherAtOnce)
{
    using namespace std::chrono_literals;
    // Time stands still unless the test moves it, so ten seconds pass without waiting. The lambda
    // shares ownership and stays valid for as long as the writer keeps its rules.
    auto clock = std::make_shared<std::chrono::steady_clock::time_point>();
    WriterRules rules;
    rules.routineSyncEvery = 10s;
    rules.now = [clock] { return *clock; };
    const fs::path file = folder / kRecoveryFileName;
    BackgroundWriter writer(file, rules);
    struct Step {
        const char* bytes;
        bool routine;
        std::chrono::seconds later;
        int syncs; // flushes to the disk so far
    };
    // The steps fall at 0, 1, 2, 3, 4, 12, 13 and 14 seconds. The move at 3 is flushed and
    // restarts the interval, so the routine copy at 12 is not flushed, the one at 13 is, being
    // exactly ten seconds later, and the one at 14 is still owed at the end.
    const Step steps[] = {
        {"the start", false, 0s, 1},
        {"a second", true, 1s, 1},
        {"another", true, 1s, 1},
        {"a move", false, 1s, 2},
        {"a second after it", true, 1s, 2},
        {"nine seconds after the move", true, 8s, 2},
        {"ten seconds after the move", true, 1s, 3},
        {"the next second", true, 1s, 3},
    };
    for (const Step& s : steps) {
        *clock += s.later;
        writer.Write(s.bytes, s.routine);
        // Settle waits for the write without forcing a flush; Flush here would add to the count
        // being checked.
        writer.Settle();
        EXPECT_EQ(Read(file), s.bytes) << "in place at once, flushed or not";
        EXPECT_EQ(writer.Syncs(), s.syncs) << s.bytes;
    }
    writer.Flush();
    EXPECT_EQ(writer.Syncs(), 4) << "the last second's copy flushed for the close";
    EXPECT_EQ(Read(file), "the next second");
    writer.Flush();
    EXPECT_EQ(writer.Syncs(), 4) << "nothing owed any more";
}

TEST_F(RecoveryFolder, TheWriterReportsAFolderThatIsGone)
{
    BackgroundWriter writer(folder / "gone" / kRecoveryFileName);
    writer.Write("x");
    // The folder "gone" was never made. The error can be asked for only after the background
    // attempt has been made, which Flush waits for.
    writer.Flush();
    EXPECT_TRUE(writer.LastError());
}

} // namespace

namespace {

TEST(RecoveryCopyDamage, OnlyACopyWithItsLastLineIsWhole)
{
    const std::string whole = RecoveryCopyBytes(Running(), {"竜王戦", true}, true, kAt, 4321);
    ASSERT_TRUE(ReadRecoveryCopy(whole, GameFields{}, "x").readable);
    // Every cut after the copy's own section has begun, where the old check saw a whole game.
    const std::size_t section = whole.find("[Recovery]");
    ASSERT_NE(section, std::string::npos);
    // "[Recovery]" is 10 characters long, so the cuts start right behind the heading and go on
    // until only the last byte is missing. Even that one has to make the copy unreadable.
    for (std::size_t keep = section + 10; keep < whole.size(); ++keep)
        EXPECT_FALSE(ReadRecoveryCopy(whole.substr(0, keep), GameFields{}, "x").readable) << whole.substr(0, keep);
}

TEST(RecoveryCopyDamage, ACopyOfTheEarlierFormatStillComesBack)
{
    // What the clock wrote before its copies had a last line: ending with the writer.
    std::string older = RecoveryCopyBytes(Running(), {"竜王戦", true}, true, kAt, 4321);
    // Taking these two lines out of a present copy gives the earlier form; the check below
    // confirms that the Writer line is then the last.
    for (const std::string line : {"Format=2\n", "Complete=1\n"}) {
        const std::size_t at = older.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        older.erase(at, line.size());
    }
    ASSERT_TRUE(older.ends_with("Writer=4321\n"));
    EXPECT_TRUE(ReadRecoveryCopy(older, GameFields{}, "x").readable);
    // Dropping three bytes leaves "Writer=43", which still looks like a number; the missing line
    // end is what gives the cut away.
    EXPECT_FALSE(ReadRecoveryCopy(older.substr(0, older.size() - 3), GameFields{}, "x").readable);
}

// A clock in another process: it claims a slot, writes its copy and waits to be killed.
pid_t StartClock(const fs::path& folder, int& slot)
{
    // The child sends its slot number through this pipe, which also makes the parent wait until
    // the copy is written.
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        // Stays held while the child sits in pause(). The kill runs no destructor, so the lock
        // goes only because the process does, as in a crash.
        CopyLock lock;
        const int mine = ClaimRecoverySlot(folder, lock);
        std::ofstream(RecoveryCopyPath(folder, mine), std::ios::binary)
            << RecoveryCopyBytes(Running(), {"子の対局", true}, true, kAt, static_cast<int>(::getpid()));
        // Comes after the copy's stream has closed, so a parent that has read the number finds a
        // whole copy on disk.
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &mine, sizeof mine);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    // The parent closes its own write end first; otherwise a child that died early would leave
    // this read waiting for ever. With no number received the slot is 0.
    if (::read(ready[0], &slot, sizeof slot) != static_cast<ssize_t>(sizeof slot))
        slot = 0;
    ::close(ready[0]);
    // The caller has to pass a positive pid to Kill; a failed pipe or fork gives -1.
    return pid;
}

// Waiting for the child makes sure it has ended, and its lock with it, before the test looks at
// the folder again. Never call this with -1, which kill takes as every process it may signal;
// callers assert a positive pid first.
void Kill(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST_F(RecoveryFolder, EachClockKeepsACopyOfItsOwnAndOnlyCopiesOfClocksGoneAreOffered)
{
    int first = 0, second = 0;
    const pid_t a = StartClock(folder, first);
    const pid_t b = StartClock(folder, second);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2) << "a second clock never takes the first one's copy";
    EXPECT_TRUE(FindLeftoverCopies(folder, {}).empty()) << "both clocks still run";

    CopyLock mine;
    EXPECT_EQ(ClaimRecoverySlot(folder, mine), 3);
    mine.Release();

    Kill(a);
    // The result holds the lock of each copy found, so slot 1 stays taken while `left` has it.
    // With slot 2 still running, the next claim gets 3.
    std::vector<LeftoverCopy> left = FindLeftoverCopies(folder, {});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].path, RecoveryCopyPath(folder, 1));
    EXPECT_TRUE(left[0].lock.Held()) << "held while the start deals with it";
    EXPECT_TRUE(ReadRecoveryCopy(left[0].bytes, GameFields{}, "x").readable);
    EXPECT_EQ(ClaimRecoverySlot(folder, mine), 3) << "a copy being dealt with is nobody else's";
    mine.Release();
    // Gives up the lock on the first copy, so that the next search can find it along with the
    // second.
    left.clear();

    Kill(b);
    left = FindLeftoverCopies(folder, {});
    EXPECT_EQ(left.size(), 2u) << "both games are offered";
    // A new game never lands in the slot of a copy that still waits to be offered.
    left.clear();
    // Neither slot is locked now, yet the claim still gives 3: a copy lying in a slot is enough to
    // keep it taken.
    EXPECT_EQ(ClaimRecoverySlot(folder, mine), 3);
}

// A clock that ends cleanly leaves no lock file beside the saved games; one whose copy is
// still there keeps it, and another clock's lock is never touched.
TEST_F(RecoveryFolder, ReleasingTheLockOfAnEndedGameRemovesItsLockFile)
{
    struct Case {
        const char* what;
        bool copyStays;
    };
    for (const Case& c : {Case{"the game ended", false}, Case{"the copy is still there", true}}) {
        SCOPED_TRACE(c.what);
        int other = 0;
        // The running clock has slot 1, which leaves slot 2 for this process and lets the test see
        // that releasing 2 does not touch the lock file of 1.
        const pid_t running = StartClock(folder, other);
        ASSERT_GT(running, 0);
        ASSERT_EQ(other, 1);

        CopyLock mine;
        ASSERT_EQ(ClaimRecoverySlot(folder, mine), 2);
        const fs::path copy = RecoveryCopyPath(folder, 2);
        Put(copy, RecoveryCopyBytes(Running(), {"竜王戦", true}, true, kAt));
        if (!c.copyStays) {
            ASSERT_FALSE(EndRecoveryCopy(copy, {}));
        }
        // Has to come after the copy was ended: the lock file goes only if its copy is already
        // gone.
        mine.Release();
        EXPECT_EQ(fs::exists(RecoveryLockPath(folder, 2)), c.copyStays);
        EXPECT_TRUE(fs::exists(RecoveryLockPath(folder, 1))) << "the running clock's lock file stays";

        // Slot 2 is free again for a new game once its copy has been dealt with.
        fs::remove(copy);
        CopyLock next;
        EXPECT_EQ(ClaimRecoverySlot(folder, next), 2);
        EXPECT_TRUE(fs::exists(RecoveryLockPath(folder, 2)));
        EXPECT_TRUE(FindLeftoverCopies(folder, {}).empty());
        next.Release();
        Kill(running);
        // The killed clock leaves its copy in slot 1, which would push the next round's clock to
        // another slot.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
}

// A copy dealt with at a start (set aside as a saved game) takes its lock file along.
TEST_F(RecoveryFolder, ACopySetAsideLeavesNoLockFile)
{
    int slot = 0;
    const pid_t gone = StartClock(folder, slot);
    ASSERT_GT(gone, 0);
    Kill(gone);
    std::vector<LeftoverCopy> left = FindLeftoverCopies(folder, {});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0].legacy);
    EXPECT_FALSE(SetRecoveryCopyAside(left[0].path, kAt).path.empty());
    // Dropping the entry releases its lock, and with the copy already moved away the lock file
    // goes too.
    left.clear();
    EXPECT_FALSE(fs::exists(RecoveryLockPath(folder, slot)));
    EXPECT_TRUE(FindLeftoverCopies(folder, {}).empty());
}

TEST_F(RecoveryFolder, AGameEndedWhereItsCopyCannotBeRemovedIsNeverOfferedAgain)
{
    const fs::path copy = RecoveryCopyPath(folder, 1);
    // The list lies beside the folder and not in it, because the folder is about to refuse new
    // files.
    const fs::path ended = folder.parent_path() / (folder.filename().string() + "-ended.txt");
    Put(copy, RecoveryCopyBytes(Running(), {"竜王戦", true}, true, kAt));
    GiveToOrdinaryUser(folder);
    // Without write permission on the folder nothing in it can be removed, renamed or added,
    // though a file that is itself writable can still be changed.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);

    // The folder lets nothing go, but the copy may still be written: it is emptied.
    EXPECT_EQ(RunAsOrdinaryUser([&] { return EndRecoveryCopy(copy, ended) ? 1 : 0; }), 0);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::file_size(copy), 0u) << "an empty copy is a finished game";

    // Not even that: its name goes into the list, and no start offers it.
    Put(copy, RecoveryCopyBytes(Running(), {"竜王戦", true}, true, kAt));
    fs::permissions(copy, fs::perms::owner_read);
    // Shows that the copy is offered before it is ended, so the empty result further down must
    // come from the list.
    ASSERT_EQ(FindLeftoverCopies(folder, ended).size(), 1u);
    // The child writes the list and this process reads it later, so the entry has to reach the
    // file and not just the child's memory.
    EXPECT_EQ(RunAsOrdinaryUser([&] { return EndRecoveryCopy(copy, ended) ? 1 : 0; }), 0);
    EXPECT_EQ(fs::file_size(copy), Read(copy).size());
    EXPECT_FALSE(Read(copy).empty());
    EXPECT_TRUE(FindLeftoverCopies(folder, ended).empty());
    EXPECT_EQ(FindLeftoverCopies(folder, {}).size(), 1u) << "only the list keeps it back";

    fs::permissions(folder, fs::perms::owner_all);
    // TearDown removes only the folder, and the list is outside it.
    fs::remove(ended);
}

TEST_F(RecoveryFolder, ACopyThatCannotBeSetAsideSaysWhy)
{
    const fs::path copy = RecoveryCopyPath(folder, 1);
    Put(copy, RecoveryCopyBytes(Running(), {"竜王戦", true}, true, kAt));
    GiveToOrdinaryUser(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // A child can hand back only a small exit status, so the reason travels as the enum's number
    // and is cast back below.
    const int problem = RunAsOrdinaryUser([&] { return static_cast<int>(SetRecoveryCopyAside(copy, kAt).error.problem); });
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(static_cast<FileProblem>(problem), FileProblem::FolderNotWritable);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1) << "no half-made saved game";

    // A link in the copy's place is not ours to keep: only the link goes.
    const fs::path diary = folder / "diary.txt";
    Put(diary, "mine");
    fs::remove(copy);
    fs::create_symlink(diary, copy);
    const SetAside aside = SetRecoveryCopyAside(copy, kAt);
    EXPECT_FALSE(aside.error);
    EXPECT_TRUE(aside.path.empty());
    // Asks about the link itself; plain exists would follow it to the diary.
    EXPECT_FALSE(fs::exists(fs::symlink_status(copy)));
    EXPECT_EQ(Read(diary), "mine");
}

TEST_F(RecoveryFolder, TheWriterTellsWhenCopiesFailAndWhenTheyWorkAgain)
{
    std::vector<FileProblem> told;
    // Declared with `told` before the writer, so both outlive it; the writer may still call back
    // while it is being destroyed.
    std::mutex m;
    WriterRules rules;
    rules.links = LinkRule::NeverFollow;
    // Called from the writer's side while the test may be reading `told`, hence the lock.
    rules.outcomeChanged = [&](const FileError& e) {
        const std::lock_guard lock(m);
        told.push_back(e.problem);
    };
    const fs::path copy = folder / kRecoveryFileName;
    BackgroundWriter writer(copy, rules);
    writer.Write("1");
    writer.Flush();
    fs::remove(copy);
    fs::create_directory(copy); // something took the copy's place
    // Three failures in a row for the same reason must be told once. The first good write is not
    // told at all, since nothing had changed.
    for (int i = 0; i < 3; ++i) {
        writer.Write("again");
        writer.Flush();
    }
    fs::remove(copy);
    writer.Write("2");
    writer.Flush();
    // Declared after the writer, so it is let go before the writer's destructor runs and cannot
    // block a last callback.
    const std::lock_guard lock(m);
    EXPECT_EQ(told, (std::vector<FileProblem>{FileProblem::NotRegular, FileProblem::None})) << "once, and once again";
    EXPECT_EQ(Read(copy), "2");
}

} // namespace
