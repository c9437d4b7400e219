// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file and the saved games in "TaikyokuData" (beside the executable, or in
// the user's folders when that is read-only): the window's side of them. The formats and rules live in storage/; here they meet the
// widgets and the dialogs.
#include "main_window.h"

#include "../clock/time_display.h"
#include "../clock/time_source.h"
#include "../storage/game_file.h"
#include "../storage/atomic_write.h"
#include "../storage/game_folder.h"
#include "../storage/settings_file.h"
#include "../storage/user_folders.h"
#include "bevel_label.h"
#include "byte_paths.h"
#include "desktop_services.h"
#include "hint_texts.h"
#include "window_style.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

const QString kSaved = QStringLiteral("保存しました。");
const QString kNotSaved = QStringLiteral("保存できませんでした。");
const QString kNotASavedGame = QStringLiteral("選択したファイルは対局状態を保存したものではありません。");
const QString kOldDataExists = QStringLiteral("指定されたファイルは既に存在します");
const QString kSaveTitle = QStringLiteral("現在の対局状態を保存");
const QString kOpenTitle = QStringLiteral("保存された対局状態ファイルを開く");

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QString Reason(const FileError& e)
{
    return Q(FileProblemText(e));
}

// Saved games are ".ini" files; only their temporary files are ours to remove.
bool IsGameFileName(std::string_view name)
{
    constexpr std::string_view ext = ".ini";
    if (name.size() <= ext.size())
        return false;
    const std::string_view tail = name.substr(name.size() - ext.size());
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != ext[i])
            return false;
    return true;
}

std::filesystem::path ConfigFileName(const std::filesystem::path& folda)
{
    return StorageFoldersFor(folda).config / kConfigFileName;
}

std::filesystem::path GameFolderName(const std::filesystem::path& folda)
{
    return StorageFoldersFor(folda).games / kGameFolderName;
}

} // namespace

// --- settings file ---

bool TFormMain::ConfigFileExists() const
{
    std::error_code ec;
    return std::filesystem::exists(ConfigFileName(Folda), ec);
}

void TFormMain::ReadConfigFile()
{
    const std::filesystem::path name = ConfigFileName(Folda);
    WindowSettings settings = CurrentWindowSettings();
    const FileError error = LoadSettingsFile(name, Fields(), settings);
    if (error) {
        // Closing leaves such a file alone, so nothing in it is lost.
        if (error.problem != FileProblem::Missing)
            services_.message(this, QStringLiteral("設定ファイル %1 を読み込めませんでした。%2\n"
                                                   "既定の設定で始めます。このファイルは書き換えません。")
                                        .arg(ShownPath(name), Reason(error)));
        return;
    }
    setWindowTitle(Q(settings.caption));
    MenuIsTurnByClockClicked->setChecked(settings.isTurnByClockClicked);
    SetPlayerKeys(settings.playerKeys);
    SetSpeakEachMove(settings.speakEachMove);
    liveSettings_ = settings.live;
    tournamentSettings_ = settings.tournament;
}

WindowSettings TFormMain::CurrentWindowSettings() const
{
    WindowSettings settings;
    settings.caption = windowTitle().toStdString();
    settings.isTurnByClockClicked = MenuIsTurnByClockClicked->isChecked();
    settings.playerKeys = playerKeys_;
    settings.speakEachMove = SpeakEachMove();
    settings.live = liveSettings_;
    settings.tournament = tournamentSettings_;
    return settings;
}

void TFormMain::ReadWindowSize()
{
    ProfileLoad load = LoadProfileFile(ConfigFileName(Folda));
    if (!load.file)
        return;
    if (ReadWindowSizeSettings(*load.file, {}).isMaximized) {
        // Also right for a window not shown yet: it opens maximised.
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    // A missing Width or Height keeps the outer size, which is known only with the frame.
    storedOuterSize_ = [file = std::make_shared<const ProfileFile>(std::move(*load.file))](PixelSize current) {
        const WindowSize size = ReadWindowSizeSettings(*file, {false, current.width, current.height});
        return PixelSize{size.width, size.height};
    };
    if (frameGeometry().size() != size()) {
        ApplyStoredOuterSize();
        return;
    }
    // A window manager puts its frame around the window only after this moment. The size
    // is applied once the frame is known, or the window would grow by the frame at every
    // run; without a window manager no frame ever comes, and the size goes on as it is.
    static constexpr int kFrameWaitMs = 500;
    QTimer::singleShot(kFrameWaitMs, this, [this] { ApplyStoredOuterSize(); });
}

void TFormMain::WriteConfigFile()
{
    CreateUserFolders(StorageFoldersFor(Folda), Folda);
    const std::filesystem::path name = ConfigFileName(Folda);
    const QRect frame = frameGeometry();
    // The file knows no full screen; maximised is what comes nearest to it.
    const FileError error =
        SaveSettingsFile(name, Fields(), CurrentWindowSettings(),
                         {isMaximized() || isFullScreen(), frame.width(), frame.height()});
    if (error)
        services_.message(this, QStringLiteral("設定を保存できませんでした。設定ファイル %1 は元のままです。\n%2").arg(ShownPath(name), Reason(error)));
}

// --- saved games ---

void TFormMain::PrepareGameFolder()
{
    const StorageFolders folders = StorageFoldersFor(Folda);
    CreateUserFolders(folders, Folda);
    // A legacy Data.ini is looked for where the saved games go: beside the executable
    // whenever that folder can be written, which its move needs anyway.
    if (::PrepareGameFolder(folders.games) == LegacyFileMove::TargetExists)
        services_.message(this, kOldDataExists);
    // Writes killed before their rename leave hidden temporary files; nothing else would
    // ever remove them.
    RemoveStaleTemporaryFiles(folders.config, [](std::string_view n) { return n == kConfigFileName; });
    RemoveStaleTemporaryFiles(folders.games / kGameFolderName, IsGameFileName);
}

void TFormMain::MenuSaveDataClick()
{
    SaveGameWithDialog();
}

bool TFormMain::SaveGameWithDialog()
{
    const DialogFolder folder(GameFolderName(Folda));
    const QString name = services_.saveFileName(this, kSaveTitle, folder.Name(), Q(ProposedGameFileName(time_.now())));
    if (name.isEmpty())
        return false;
    const FileError error =
        SaveGameFile(folder.PathOf(name), Fields(), {game_.Title(), game_.SenteOnLeft(), GameLog});
    if (error)
        services_.information(this, kNotSaved + u'\n' + name + u'\n' + Reason(error));
    else
        services_.information(this, kSaved);
    return !error;
}

void TFormMain::MenuLoadDataClick()
{
    const DialogFolder folder(GameFolderName(Folda));
    const QString name = services_.openFileName(this, kOpenTitle, folder.Name());
    // The timers ran while the dialog was open: a game the timetable started or resumed
    // meanwhile goes on, and a paused game loaded over it would leave its clock running.
    if (name.isEmpty() || !MenuLoadData->isEnabled())
        return;
    const GameFileLoad file = LoadGameFile(folder.PathOf(name), Fields(), windowTitle().toStdString());
    if (file.readError) {
        services_.message(this, kNotASavedGame + u'\n' + name + u'\n' + Reason(file.readError));
        return;
    }
    if (!file.isSavedGame) {
        services_.message(this, kNotASavedGame);
        return;
    }
    // A paused game (with its corrections, say) is not replaced without a word.
    if (!ConfirmLosingGame(QStringLiteral("読み込むと、この対局の手数と残り時間は失われます。\n"
                                          "対局状態を読み込みますか?"),
                           QStringLiteral("読み込む(&L)")) ||
        !MenuLoadData->isEnabled())
        return;
    ApplyLoadedGame(file.game);
    if (Fields().Teban != kNoSide)
        KeepRecoveryCopy();

    // The loaded game uses the raised first called second either way; the message waits
    // until the game stands on the clock.
    if (file.writeBackError)
        services_.message(this, QStringLiteral("対局状態は読み込みましたが、切り上げた秒読みの開始秒をファイル %1 に書き込めませんでした。\n%2")
                                    .arg(name, Reason(file.writeBackError)));
}

void TFormMain::ApplyLoadedGame(const LoadedGame& loaded)
{
    CancelHallStart(); // the hall's start was for the game before
    game_.Load(loaded);
    ShowLoadedTimetable();
}

void TFormMain::ShowLoadedTimetable()
{
    DrawLblInfo();
    if (Fields().IsSetTaikyokuTime) {
        LblStartCountDown->show();
        ShowCountDown();
    } else {
        LblStartCountDown->hide();
    }
}
