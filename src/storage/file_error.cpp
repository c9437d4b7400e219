// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_error.h"

#include <cerrno>

FileError ErrorFromErrno(int error, FileStep step, const std::filesystem::path& path)
{
    FileProblem p = FileProblem::Other;
    switch (error) {
    case EACCES:
    case EPERM:
        p = step == FileStep::Read          ? FileProblem::NoReadPermission
            : step == FileStep::CheckTarget ? FileProblem::ReadOnly
                                            : FileProblem::FolderNotWritable;
        break;
    case EROFS:
        p = FileProblem::ReadOnly;
        break;
    case ENOENT:
        p = step == FileStep::Read ? FileProblem::Missing : FileProblem::NoFolder;
        break;
    case ENOTDIR:
        p = FileProblem::NoFolder;
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        p = FileProblem::DiskFull;
        break;
    case EISDIR:
    case ENXIO:
    case ENODEV:
        p = FileProblem::NotRegular;
        break;
    case ELOOP:
        p = FileProblem::LinkLoop;
        break;
    default:
        break;
    }
    return {p, error, path};
}

std::string FileProblemText(const FileError& e)
{
    switch (e.problem) {
    case FileProblem::None:
        return {};
    case FileProblem::Missing:
        return "ファイルがありません。";
    case FileProblem::NotRegular:
        return "通常のファイルではありません。";
    case FileProblem::TooLarge:
        return "ファイルが大きすぎます（1 MB まで）。";
    case FileProblem::NoReadPermission:
        return "ファイルを読み取る権限がありません。";
    case FileProblem::ReadOnly:
        return "書き込みが禁止されています（読み取り専用）。";
    case FileProblem::FolderNotWritable:
        return "フォルダに書き込む権限がありません。";
    case FileProblem::NoFolder:
        return "フォルダがありません。";
    case FileProblem::DiskFull:
        return "ディスクの空きが足りません。";
    case FileProblem::Undecodable:
        return "読み取れない文字を含むため、書き換えません。";
    case FileProblem::LinkLoop:
        return "シンボリックリンクをたどれません。";
    case FileProblem::ForeignLink:
        return "他のユーザーが作ったシンボリックリンクなので、たどりません。";
    case FileProblem::Other:
        break;
    }
    return "入出力エラーが起きました（エラー番号 " + std::to_string(e.error) + "）。";
}
