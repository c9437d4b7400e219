// SPDX-License-Identifier: GPL-3.0-or-later
// Why a settings or game file could not be read or written, told the user in Japanese.
#pragma once
#include <filesystem>
#include <string>

enum class FileProblem {
    None,
    Missing,           // the file does not exist
    NotRegular,        // a folder, a device, a pipe...
    TooLarge,          // over kMaxProfileFileBytes
    NoReadPermission,
    ReadOnly,          // the file, or the file system it is on, may not be written
    FolderNotWritable, // no new file may be made beside it
    NoFolder,          // its folder does not exist
    DiskFull,
    Undecodable,       // holds text that could not be kept if it were rewritten
    LinkLoop,          // symbolic links that lead nowhere or in a circle
    ForeignLink,       // a symbolic link another user made: never followed
    Other,             // anything else; `error` holds errno
};

struct FileError {
    FileProblem problem = FileProblem::None;
    int error = 0;
    std::filesystem::path path; // the file concerned; through a link, its target

    explicit operator bool() const { return problem != FileProblem::None; }
};

// What went wrong while reading, while checking the file about to be replaced, while
// making the new file beside it, and while writing and replacing: one errno means
// different things at each.
enum class FileStep { Read, CheckTarget, CreateBeside, Write };
FileError ErrorFromErrno(int error, FileStep step, const std::filesystem::path& path);

// One sentence, for example "書き込みが禁止されています（読み取り専用）。".
std::string FileProblemText(const FileError& error);
