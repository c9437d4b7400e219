// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Qt's generic options that take the next argument as their value (also as -name=value).
constexpr std::array<std::string_view, 13> kQtOptionsWithValue{
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon",
    "-qwindowtitle", "-session", "-display", "-geometry", "-style", "-stylesheet", "-qmljsdebugger"};
constexpr std::array<std::string_view, 5> kQtFlags{"-reverse", "-widgetcount", "-sync", "-nograb", "-dograb"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    const auto unknown = [&line](std::string_view arg) {
        line.action = CommandLineAction::Unknown;
        line.unknown = arg;
        line.files.clear();
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        // Help and version win wherever they stand, as in other desktop programs.
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            CommandLine only;
            only.action = arg == "--version" ? CommandLineAction::Version : CommandLineAction::Help;
            return only;
        }
        if (line.action == CommandLineAction::Unknown)
            continue;
        if (arg == "--merge-times") {
            // Exactly three files follow; anything missing is no command at all.
            if (i + 3 >= arguments.size()) {
                unknown(arg);
                continue;
            }
            line.action = CommandLineAction::MergeTimes;
            line.files = {arguments[i + 1], arguments[i + 2], arguments[i + 3]};
            i += 3;
            continue;
        }
        if (arg == "--hall") {
            line.action = CommandLineAction::Hall;
            continue;
        }
        const std::string_view name = arg.substr(0, arg.find('='));
        if (name == "--speech-log") {
            // The next argument is the file, whatever it looks like; a later one wins.
            if (name == arg && i + 1 < arguments.size())
                line.speechLog = arguments[++i];
            else if (name != arg && arg.size() > name.size() + 1)
                line.speechLog = arg.substr(name.size() + 1);
            else
                unknown(arg);
            continue;
        }
        if (Contains(kQtOptionsWithValue, name)) {
            if (name == arg) {
                if (i + 1 == arguments.size()) {
                    unknown(arg);
                    continue;
                }
                ++i; // its value
            }
            continue;
        }
        if (Contains(kQtFlags, arg))
            continue;
        // The clock takes no file or other argument.
        unknown(arg);
    }
    return line;
}

std::string CommandLineHelp()
{
    return "使い方: kurenai [オプション]\n"
           "声で時間を知らせる将棋の対局時計を開きます。\n"
           "\n"
           "  -h, --help     この説明を表示して終了する\n"
           "      --version  バージョンを表示して終了する\n"
           "      --merge-times 対局ファイル 棋譜 写し\n"
           "                 保存した対局の消費時間を棋譜（.kif、.kifu、.csa）に書き込んだ写しを作る\n"
           "      --speech-log ファイル\n"
           "                 声に渡したすべての文を、時刻（単調時計の秒）と受け付けられたかどうかとともに\n"
           "                 ファイルに追記する\n"
           "      --hall     大会本部を開く（設定の大会のすべての盤を一画面に表示し、開始・停止・再開を指示する）\n"
           "\n"
           "Qt の共通オプション（-platform、-display、-style など）も使えます。\n"
           "設定と対局の保存先は、画面のメニューの［使い方］に書かれています。\n";
}
