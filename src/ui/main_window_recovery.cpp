// The recovery copy of the game under way, kept in the saved games' folder, and the offer to
// restore it when the last run ended without closing the window.
#include "main_window.h"

#include "../clock/time_source.h"
#include "../storage/background_writer.h"
#include "../storage/game_folder.h"
#include "../storage/recovery.h"
#include "../storage/user_folders.h"
#include "desktop_services.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>

namespace {

const QString kRecoverQuestion =
    QStringLiteral("前回の対局が正常に終了しませんでした。対局を再開できる状態に戻しますか?");

// The saved games' folder, wherever the folder rule puts it.
std::filesystem::path GameFolder(const QString& folda)
{
    return StorageFoldersFor(std::filesystem::path(folda.toStdString())).games / kGameFolderName;
}

// The copy's bytes, or nothing when there is no copy.
std::optional<std::string> ReadCopy(const std::filesystem::path& folder)
{
    const std::filesystem::path copy = folder / kRecoveryFileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(copy, ec))
        return std::nullopt;
    std::ifstream in(copy, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
}

} // namespace

void TFormMain::KeepRecoveryCopy()
{
    if (!recoveryWriter_ || closing_)
        return;
    lastRecoveryCopy_ = time_.tickCount();
    // Only the bytes are made here; the disk is the writer thread's business.
    recoveryWriter_->Write(RecoveryCopyBytes(*this, {windowTitle().toStdString(), PanelTime[kSente]->x() == PanelTimeLeftPos},
                                             Timer1->isActive(), time_.now(), static_cast<int>(::getpid())));
}

void TFormMain::DropRecoveryCopy()
{
    if (recoveryWriter_)
        recoveryWriter_->Remove();
}

void TFormMain::FlushRecoveryCopy()
{
    if (recoveryWriter_)
        recoveryWriter_->Flush();
}

void TFormMain::KeepRecoveryCopyWhileRunning()
{
    if (static_cast<std::uint32_t>(time_.tickCount() - lastRecoveryCopy_) >= static_cast<std::uint32_t>(kRecoveryIntervalMs))
        KeepRecoveryCopy();
}

std::unique_ptr<RecoveredGame> TFormMain::AskAboutRecoveryCopy()
{
    const std::filesystem::path folder = GameFolder(Folda);
    const std::optional<std::string> bytes = ReadCopy(folder);
    if (!bytes)
        return nullptr;
    auto recovered = std::make_unique<RecoveredGame>(ReadRecoveryCopy(*bytes, *this, windowTitle().toStdString()));
    // Another clock of this program is running with it: its game is not abandoned.
    recoveryKeptElsewhere_ = recovered->readable && WriterStillRuns(recovered->writer);
    if (recoveryKeptElsewhere_)
        return nullptr;
    if (!recovered->readable) {
        const std::filesystem::path aside = SetRecoveryCopyAside(folder, time_.now());
        services_.message(this, QStringLiteral("前回の対局の記録が壊れていたため戻せませんでした。%1")
                                    .arg(aside.empty() ? QString() : QStringLiteral("（%1 として残しました）")
                                                                         .arg(QString::fromStdString(aside.filename().string()))));
        return nullptr;
    }
    if (services_.question(this, kRecoverQuestion))
        return recovered;
    SetRecoveryCopyAside(folder, time_.now());
    return nullptr;
}

void TFormMain::StartRecoveryWriter()
{
    // Two clocks started side by side would overwrite each other's game: the second one
    // keeps no copy.
    if (recoveryKeptElsewhere_)
        return;
    recoveryWriter_ = std::make_unique<BackgroundWriter>(GameFolder(Folda) / kRecoveryFileName);
}

void TFormMain::RestoreRecoveredGame(const RecoveredGame& recovered)
{
    const GameFields& copy = recovered.game.fields;
    ApplyLoadedGame(recovered.game);
    // A game not started yet comes back through a reset, which would give both players
    // their main time again; after a replay the copy holds other times.
    if (Teban == kNoSide) {
        NokoriTime = copy.NokoriTime;
        KeikaTime = copy.KeikaTime;
        IsMaxTime0 = copy.IsMaxTime0;
        Tesu = copy.Tesu;
        for (int i : {kSente, kGote}) {
            ProgressBarSecond[i]->setVisible(IsNoNokoriSecond && NokoriTime[i] > 0);
            DrawTime(i);
        }
        LblTesu->setText(QString::number(Tesu) + QStringLiteral("手"));
    }
    // As after a pause: the players may change settings, save, load or replay.
    MenuConfig->setEnabled(true);
    MenuSaveData->setEnabled(true);
    MenuLoadData->setEnabled(true);
    MenuSennichite->setEnabled(Teban != kNoSide);
    KeepRecoveryCopy();
}
