// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_shortcut.h"

#include "../shell/desktop_folder.h"
#include "../shell/program_folder.h"
#include "../shell/shortcut.h"

#include "../storage/file_error.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <stdlib.h>
#include <filesystem>
#include <unistd.h>

namespace {

const std::string kShortcutName = "くれない";

// File names in the system's own encoding, so a path is written and compared as the
// file system holds it.
std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The routines take the folder without its separator; "/" stays the root.
std::string Folder(const QString& desktopFolda)
{
    QString folder = desktopFolda;
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return Native(folder);
}

} // namespace

std::string ProgramFile()
{
    return ExecutableFile().native();
}

QString DesktopFolda()
{
    const std::string configured = Native(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    const auto environment = [](const char* name) -> const char* { return std::getenv(name); };
    QString folder = QFile::decodeName(ChooseDesktopFolder(environment, configured).c_str());
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

bool DesktopShortcutExists(const QString& desktopFolda)
{
    return !FindShortcut(ProgramFile(), Folder(desktopFolda)).empty();
}

QString CreateDesktopShortcut(const QString& desktopFolda)
{
    if (desktopFolda.isEmpty())
        return QStringLiteral("デスクトップのフォルダーが分かりません（ホームフォルダーが設定されていません）。");
    const std::string folder = Folder(desktopFolda);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return QStringLiteral("デスクトップのフォルダー %1 を作れませんでした。%2")
                .arg(desktopFolda, QString::fromStdString(FileProblemText(ErrorFromErrno(ec.value(), FileStep::CreateBeside, folder))));
    }
    if (CreateShortcut(ProgramFile(), folder, kShortcutName))
        return {};
    // Why a file cannot be made there: a trial file says it, whoever runs the clock.
    std::string trial = folder + "/.kurenai-XXXXXX";
    const int fd = ::mkstemp(trial.data());
    if (fd < 0)
        return QStringLiteral("デスクトップのフォルダー %1 に書き込めません。%2")
            .arg(desktopFolda, QString::fromStdString(FileProblemText(ErrorFromErrno(errno, FileStep::CreateBeside, folder))));
    ::close(fd);
    ::unlink(trial.c_str());
    return QStringLiteral("デスクトップのフォルダー %1 にショートカットを書き込めませんでした"
                          "（同じ名前のファイルが多すぎるか、ディスクがいっぱいです）。")
        .arg(desktopFolda);
}
