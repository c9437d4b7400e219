#include "desktop_shortcut.h"

#include "../shell/shortcut.h"

#include <QCoreApplication>

namespace {

const std::string kShortcutName = "くれない";

// The routines take the folder without its separator; "/" stays the root.
std::string Folder(const QString& desktopFolda)
{
    QString folder = desktopFolda;
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder.toStdString();
}

} // namespace

QString ProgramFile()
{
    return QCoreApplication::applicationFilePath();
}

bool DesktopShortcutExists(const QString& desktopFolda)
{
    return !FindShortcut(ProgramFile().toStdString(), Folder(desktopFolda)).empty();
}

bool CreateDesktopShortcut(const QString& desktopFolda)
{
    return CreateShortcut(ProgramFile().toStdString(), Folder(desktopFolda), kShortcutName);
}
