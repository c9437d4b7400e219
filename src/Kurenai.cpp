// SPDX-License-Identifier: GPL-3.0-or-later
// くれない: a talking game clock for shogi.
#include "clock/time_source.h"
#include "hall/hall_window.h"
#include "shell/command_line.h"
#include "shell/program_folder.h"
#include "speech/speech_log.h"
#include "storage/game_record.h"
#include "storage/settings_file.h"
#include "storage/user_folders.h"
#include "ui/byte_paths.h"
#include "ui/main_window.h"
#include "ui/qt_desktop_services.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Qt's messages while it connects to the screen: kept back, so that a start without a screen
// ends in one line of ours instead of Qt's warnings and an abort.
QStringList& HeldMessages()
{
    static QStringList held;
    return held;
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtFatalMsg) {
        HeldMessages() << text;
        return;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        std::fputs("kurenai: 画面がないので起動できません（DISPLAY も WAYLAND_DISPLAY も設定されていません）\n", stderr);
    else
        std::fprintf(stderr, "kurenai: 画面に接続できないので起動できません（%s）\n", qPrintable(text.simplified()));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char* argv[])
{
    const CommandLine line = ReadCommandLine({argv + 1, argv + argc});
    switch (line.action) {
    case CommandLineAction::Help:
        std::fputs(CommandLineHelp().c_str(), stdout);
        return 0;
    case CommandLineAction::Version:
        std::printf("kurenai %s\n", KURENAI_VERSION);
        return 0;
    case CommandLineAction::MergeTimes: {
        // No window: the saved game and the record are only read, the copy written.
        const RecordMergeResult result = MergeSavedGameTimes(line.files[0], line.files[1], line.files[2]);
        const std::string text = MergeMessage(result, line.files[1], line.files[2]) + "\n";
        const bool written = result.outcome == RecordMergeResult::Outcome::Written;
        std::fputs(text.c_str(), written ? stdout : stderr);
        return written ? 0 : 1;
    }
    case CommandLineAction::Unknown:
        std::fprintf(stderr, "kurenai: 知らないオプションです: %s\n詳しくは kurenai --help を見てください。\n",
                     line.unknown.c_str());
        return 2;
    case CommandLineAction::Run:
    case CommandLineAction::Hall:
        break;
    }
    // Opened before the window, so that a log asked for and not kept is known at once.
    std::unique_ptr<SpeechLog> speechLog;
    if (!line.speechLog.empty()) {
        speechLog = std::make_unique<SpeechLog>(line.speechLog);
        if (!speechLog->IsOpen()) {
            std::fprintf(stderr, "kurenai: 声の記録のファイルを開けません: %s\n", speechLog->error().c_str());
            return 1;
        }
    }

    const QtMessageHandler usual = qInstallMessageHandler(HoldStartMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(usual);
    for (const QString& text : std::as_const(HeldMessages()))
        qWarning().noquote() << text;
    HeldMessages().clear();
    ApplyDarkStyle(app);
    // The standard dialogs (files, Yes/No) speak Japanese like the rest of the clock.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // Not QApplication::applicationDirPath(): Qt decodes it as UTF-8, and a folder named in
    // another encoding would be lost.
    const std::filesystem::path folda = ProgramFolder();
    if (line.action == CommandLineAction::Hall) {
        HallSettings settings;
        const QString problem = HallSettingsFrom(StorageFoldersFor(folda).config / kConfigFileName, settings);
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "kurenai: %s\n", qPrintable(problem));
            return 1;
        }
        HallWindow hall(settings);
        hall.setWindowIcon(QIcon(LoadPicture(folda / "Data" / "emblem.png")));
        hall.show();
        return app.exec();
    }
    QtDesktopServices services(folda / "Data" / "decision2.mp3");
    TFormMain window(services, SystemTimeSource(), folda);
    window.Speech().SetLog(speechLog.get());
    window.setWindowIcon(QIcon(LoadPicture(folda / "Data" / "emblem.png")));
    window.show();
    return app.exec();
}
