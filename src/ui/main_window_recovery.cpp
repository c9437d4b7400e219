// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy of the game under way, kept in the saved games' folder, and the offer to
// restore it when the last run ended without closing the window.
#include "main_window.h"

#include "../clock/time_source.h"
#include "../storage/background_writer.h"
#include "../storage/game_folder.h"
#include "../storage/recovery.h"
#include "../storage/recovery_copies.h"
#include "../storage/user_folders.h"
#include "byte_paths.h"
#include "desktop_services.h"

#include <QFile>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QTimer>
#include <filesystem>
#include <unistd.h>

namespace {

const QString kRecoverQuestion =
    QStringLiteral("前回の対局が正常に終了しませんでした。対局を再開できる状態に戻しますか?");

// The saved games' folder, wherever the folder rule puts it.
std::filesystem::path GameFolder(const std::filesystem::path& folda)
{
    return StorageFoldersFor(folda).games / kGameFolderName;
}

// The copies that must not be offered again although they could not be removed. Beside
// the settings: a folder of this user's, and seldom the one that refused the removal.
std::filesystem::path EndedList(const std::filesystem::path& folda)
{
    return StorageFoldersFor(folda).config /
           ".RecoveryEnded.txt";
}

QString Reason(const FileError& e)
{
    return QString::fromStdString(FileProblemText(e));
}

QString FileName(const std::filesystem::path& p)
{
    return ShownPath(p);
}

// Which game a question is about, when there are several to choose from.
QString GameSummary(const RecoveredGame& r)
{
    const GameFields& g = r.game.fields;
    return QStringLiteral("%1（%2手、先手 %3、後手 %4、%5）")
        .arg(QString::fromStdString(r.game.window.caption))
        .arg(g.Tesu)
        .arg(QString::fromStdString(g.Taikyokusha[kSente]), QString::fromStdString(g.Taikyokusha[kGote]),
             QString::fromStdString(r.madeAt));
}

} // namespace

std::unique_ptr<RecoveredGame> TFormMain::AskAboutRecoveryCopy()
{
    const std::filesystem::path ended = EndedList(Folda);
    std::vector<LeftoverCopy> leftovers = FindLeftoverCopies(GameFolder(Folda), ended);
    const bool several = leftovers.size() > 1;
    // One game can come back into this window; the others stay for the next clock started.
    for (LeftoverCopy& left : leftovers) {
        if (!left.readError && left.bytes.empty()) {
            // A game that ended where its copy could not be removed, only emptied.
            EndRecoveryCopy(left.path, ended);
            continue;
        }
        const RecoveredGame recovered =
            left.readError ? RecoveredGame{} : ReadRecoveryCopy(left.bytes, Fields(), windowTitle().toStdString());
        // A clock of an earlier version, which kept no lock, may still be running with it.
        if (left.legacy && recovered.readable && WriterStillRuns(recovered.writer))
            continue;
        if (!recovered.readable) {
            const SetAside aside = SetRecoveryCopyAside(left.path, time_.now());
            QString kept;
            if (!aside.path.empty())
                kept = QStringLiteral("（%1 として残しました）").arg(FileName(aside.path.filename()));
            else if (aside.error) {
                RememberEndedCopy(left.path, ended);
                kept = QStringLiteral("（%1 を削除できません。%2）").arg(FileName(left.path), Reason(aside.error));
            }
            services_.message(this, QStringLiteral("前回の対局の記録が%1ため戻せませんでした。%2%3")
                                        .arg(left.readError ? QStringLiteral("読み取れなかった") : QStringLiteral("壊れていた"),
                                             left.readError ? Reason(left.readError) : QString(), kept));
            continue;
        }
        const QString question = several ? kRecoverQuestion + u'\n' + GameSummary(recovered) : kRecoverQuestion;
        if (services_.question(this, question)) {
            // The game goes on in its own copy, under the lock taken for it.
            recoverySlot_ = left.slot;
            recoveryLock_ = std::move(left.lock);
            return std::make_unique<RecoveredGame>(recovered);
        }
        const SetAside aside = SetRecoveryCopyAside(left.path, time_.now());
        if (aside.error) {
            const FileError notRemembered = RememberEndedCopy(left.path, ended);
            services_.message(this, QStringLiteral("前回の対局の記録を保存された対局として残せませんでした。%1\n"
                                                   "記録は %2 にそのまま残っています。%3")
                                        .arg(Reason(aside.error), FileName(left.path),
                                             notRemembered ? QString() : QStringLiteral("次回からは尋ねません。")));
        }
    }
    return nullptr;
}

void TFormMain::StartRecoveryWriter()
{
    const std::filesystem::path folder = GameFolder(Folda);
    if (!recoveryLock_.Held())
        recoverySlot_ = ClaimRecoverySlot(folder, recoveryLock_);
    WriterRules rules;
    // The copy is the program's own hidden file: a link in its place is replaced, never
    // followed to a file of the user's.
    rules.links = LinkRule::NeverFollow;
    // A crash keeps each second's copy; a power cut costs at most the last ten seconds of
    // the move under way, and one wait for the disk every ten seconds is all a running
    // clock asks of it.
    rules.routineSyncEvery = std::chrono::seconds(10);
    rules.remove = [ended = EndedList(Folda)](const std::filesystem::path& copy) {
        return EndRecoveryCopy(copy, ended);
    };
    rules.outcomeChanged = [this](const FileError& error) {
        // From the writer's thread: the window hears of it among its other events.
        QMetaObject::invokeMethod(this, [this, error] { ShowRecoveryOutcome(error); }, Qt::QueuedConnection);
    };
    game_.SetRecoveryWriter(std::make_unique<BackgroundWriter>(RecoveryCopyPath(folder, recoverySlot_), std::move(rules)));
}

void TFormMain::ShowRecoveryOutcome(const FileError& error)
{
    if (closing_)
        return;
    LblUnprotected->setVisible(static_cast<bool>(error));
    if (error) {
        const QString text = QStringLiteral("対局の復元用の記録 %1 を保存できません。%2\n"
                                            "このままプログラムが異常終了すると、この対局は戻せません。")
                                 .arg(FileName(error.path), Reason(error));
        LblUnprotected->setToolTip(text);
        if (recoveryRestoredBox_)
            recoveryRestoredBox_->close();
        if (recoveryProblemBox_)
            recoveryProblemBox_->close();
        NoticeAfterTick(recoveryProblemBox_, text);
    } else {
        if (recoveryProblemBox_)
            recoveryProblemBox_->close();
        NoticeAfterTick(recoveryRestoredBox_,
                        QStringLiteral("対局の復元用の記録を、また保存できるようになりました。"));
    }
}

void TFormMain::RestoreRecoveredGame(const RecoveredGame& recovered)
{
    CancelHallStart(); // the hall's start was for the game before
    game_.Restore(recovered);
    ShowLoadedTimetable();
}
