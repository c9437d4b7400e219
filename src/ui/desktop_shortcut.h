// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own launcher on the user's desktop, between the window and the plain
// shortcut routines: which program, which name, which folder.
#pragma once
#include <QString>
#include <string>

// The running executable, which the launcher starts, as the file system names it.
std::string ProgramFile();

// The user's desktop folder with its trailing '/', by ChooseDesktopFolder from this
// process's environment and what the XDG user dirs name.
QString DesktopFolda();

// `desktopFolda` is the desktop folder with its trailing '/', or empty when the
// desktop does not tell it; then there is no launcher and none can be made.
bool DesktopShortcutExists(const QString& desktopFolda);
// Makes the desktop folder first when the session names one that does not exist yet, as
// file managers do. Empty when the launcher is there; otherwise why it is not, in Japanese.
QString CreateDesktopShortcut(const QString& desktopFolda);
