// SPDX-License-Identifier: GPL-3.0-or-later
// File names between the file system and Qt. Qt holds a file name as text and turns it
// into UTF-8 bytes to open the file, so a name made of other bytes (a Shift_JIS folder
// unpacked from an archive) turns into U+FFFD on the way in and is never found again. The
// program therefore keeps its own files' names as bytes (std::filesystem::path), opens
// them itself and gives Qt their contents, a URL that carries the bytes, or a name Qt
// can carry.
#pragma once
#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <optional>

// The whole file, or nothing when it cannot be read.
std::optional<QByteArray> ReadFileBytes(const std::filesystem::path& file);

// The picture in `file`; a null pixmap when it cannot be read or holds no picture.
QPixmap LoadPicture(const std::filesystem::path& file);

// `file` as a message shows it to the user: each part of the name decoded like a line of
// a settings file (UTF-8, else Shift_JIS), so an unpacked Shift_JIS folder reads as the
// user named it. For the eye only; never opened again.
QString ShownPath(const std::filesystem::path& file);

// A file: URL of `file` whose path is its bytes percent-encoded, for the desktop's
// "open with the default application".
QUrl FileUrl(const std::filesystem::path& file);

// A folder to start Qt's file dialogs in. A folder whose name Qt can carry is given by
// that name. Another is given as /proc/self/fd/N, a link the kernel resolves to the open
// folder itself, while this object lives: the dialog shows the folder's files and its
// answer names a file in it, which PathOf turns back into the folder's own bytes.
class DialogFolder {
public:
    explicit DialogFolder(const std::filesystem::path& folder);
    ~DialogFolder();
    DialogFolder(const DialogFolder&) = delete;
    DialogFolder& operator=(const DialogFolder&) = delete;

    // The folder for the dialog, with its trailing '/'.
    const QString& Name() const { return name_; }
    // A file the dialog chose, as the file system names it.
    std::filesystem::path PathOf(const QString& chosen) const;

private:
    std::filesystem::path folder_;
    int fd_ = -1;
    QString name_;
};
