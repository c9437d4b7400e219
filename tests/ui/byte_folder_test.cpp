// SPDX-License-Identifier: GPL-3.0-or-later
// A program folder whose name is not UTF-8: 将棋 in Shift_JIS bytes, as an archive made on
// Windows unpacks it. Qt cannot name such a folder, so everything the window finds
// beside the program (pictures, voices, settings, saved games, the recovery copy, the
// usage notes) must be reached by the folder's own bytes.
#include "ui/byte_paths.h"
#include "ui/config_dialog.h"
#include "ui/image_widget.h"
#include "ui/picture_prefetch.h"
#include "ui/usage_window.h"
#include "ui/version_dialog.h"
#include "window_fixture.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 将棋 in code page 932: no well-formed UTF-8.
constexpr const char* kShiftJisName = "\x8f\xab\x8a\xfb";

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

// The fixture's program folder moved one level down, into the Shift_JIS-named folder,
// with every picture the window and its dialogs show.
class ByteNamedFolder : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Where the settings would go if the program folder were not found: the test's own.
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            savedVariables.push_back({variable, qEnvironmentVariableIsSet(variable), qgetenv(variable)});
            qputenv(variable, QFile::encodeName(folda + "home/" + variable));
        }
        for (const char* name : {"menu.png", "teban.png", "emblem.png", "歩(表).png", "歩(裏).png"}) {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::darkRed);
            ASSERT_TRUE(picture.save(folda + "Data/" + QString::fromUtf8(name)));
        }
        voice.reset();
        const fs::path moved = programFolder / kShiftJisName;
        fs::create_directory(moved);
        for (const char* part : {"f1", "f2", "Data"})
            fs::rename(programFolder / part, moved / part);
        WriteAll(moved / "ReadMe.txt", "使い方\n");
        programFolder = moved;
        voice = std::make_unique<FakeVoice>((programFolder / "f1" / "libkoe.so").native());
        ASSERT_FALSE(QFileInfo::exists(QFile::decodeName(programFolder.c_str())))
            << "Qt must not be able to name the folder, or this test shows nothing";
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        voice.reset();
        // QTemporaryDir cannot name it either.
        fs::remove_all(programFolder);
        for (const SavedVariable& v : savedVariables) {
            if (v.set)
                qputenv(v.name, v.value);
            else
                qunsetenv(v.name);
        }
    }

    // Nothing was made in the user's folders.
    bool userFoldersUntouched() const { return !fs::exists(QFile::encodeName(folda + "home").toStdString()); }

    struct SavedVariable {
        const char* name;
        bool set;
        QByteArray value;
    };
    std::vector<SavedVariable> savedVariables;

    // A settings file beside the program that names the game.
    void placeSettings(const std::string& game) { WriteAll(programFolder / "Config.ini", "[TaikyokuName]\nValue=" + game + "\n"); }

    // Every file dialog answers with `file` in the folder it was opened in, and notes the
    // files it would list there.
    void answerDialogsWith(const QString& file)
    {
        services.whileDialogOpen = [this, file] {
            listed = QDir(services.dialogFolders.last()).entryList(QDir::Files);
            services.nextFileName = services.dialogFolders.last() + file;
        };
    }
    QStringList listed;
};

TEST_F(ByteNamedFolder, StartUpFindsSettingsVoicePicturesAndMakesTheGameFolderThere)
{
    placeSettings("竜王戦第3局");
    ClockDriver w = shown();
    const ClockWidgets ui = w.widgets();

    EXPECT_EQ(w.window().windowTitle(), "竜王戦第3局");
    EXPECT_TRUE(w.speech().HasEngine());
    for (const TImage* picture : {ui.ImgMenu, ui.ImgTeban, ui.ImgBack[kSente], ui.ImgBack[kGote]})
        EXPECT_FALSE(picture->Picture().isNull()) << picture->FileName().toStdString();
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
    EXPECT_TRUE(services.notices.isEmpty()) << services.notices.join('\n').toStdString();
    EXPECT_TRUE(fs::is_directory(programFolder / "TaikyokuData"));
    EXPECT_TRUE(userFoldersUntouched());

    w.window().setWindowTitle("竜王戦第4局");
    EXPECT_TRUE(w.window().close());
    const std::string written = ReadAll(programFolder / "Config.ini");
    EXPECT_NE(written.find("Value=竜王戦第4局"), std::string::npos) << written;
    EXPECT_TRUE(userFoldersUntouched());
}

TEST_F(ByteNamedFolder, TheRecoveryCopyIsKeptInTheGameFolderThere)
{
    ClockDriver w = shown();
    w.pressEnter();
    ASSERT_NE(w.sideToMove(), kNoSide) << "the game did not start";
    w.flushRecovery();
    EXPECT_TRUE(fs::is_regular_file(programFolder / "TaikyokuData" / ".Recovery.ini"));
    EXPECT_TRUE(userFoldersUntouched());
}

TEST_F(ByteNamedFolder, SavedGamesGoToTheGameFolderThroughTheDialogAndComeBack)
{
    placeSettings("竜王戦第5局");
    ClockDriver w = shown();
    WriteAll(programFolder / "TaikyokuData" / "前の対局.ini", "");
    answerDialogsWith("対局.ini");

    w.save();
    ASSERT_EQ(services.dialogFolders.size(), 1);
    // Through the name it was given, the dialog shows the games already there.
    EXPECT_EQ(listed, QStringList{"前の対局.ini"}) << services.dialogFolders.last().toStdString();
    EXPECT_EQ(services.informations.last(), "保存しました。");
    EXPECT_TRUE(fs::is_regular_file(programFolder / "TaikyokuData" / "対局.ini"));

    w.window().setWindowTitle("別の対局");
    w.load();
    EXPECT_EQ(listed, (QStringList{"前の対局.ini", "対局.ini"}));
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
    EXPECT_EQ(w.window().windowTitle(), "竜王戦第5局");
}

TEST_F(ByteNamedFolder, UsageNotesEmblemAndPawnsAreFoundThere)
{
    ClockDriver w = shown();

    w.openHelp();
    ASSERT_TRUE(w.usageNotes());
    const QString notes = w.usageNotes()->Text->toPlainText();
    EXPECT_TRUE(notes.startsWith("使い方\n")) << notes.toStdString();

    EXPECT_FALSE(w.versionDialog().Image1->pixmap().isNull());

    w.settingsDialog().BtnFurigomaClick();
    for (const TImage* pawn : w.settingsDialog().ImgFu)
        EXPECT_FALSE(pawn->Picture().isNull());
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
}

TEST_F(ByteNamedFolder, AMissingPictureIsReportedWithTheFolderAsTheUserNamedIt)
{
    fs::remove(programFolder / "Data" / "Blue0.png");
    fs::remove(programFolder / "Data" / "Blue1.png");
    shown();
    QCoreApplication::processEvents();
    ASSERT_EQ(services.notices.size(), 1);
    EXPECT_TRUE(services.notices[0].contains("/将棋/Data/Blue")) << services.notices[0].toStdString();
}

// A file the user chose in the dialog, named back as the file system names it.
TEST(DialogFolder, NamesTheChosenFileByTheFoldersBytes)
{
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const fs::path utf8 = fs::path(top.path().toStdString()) / "対局";
    const fs::path shiftJis = fs::path(top.path().toStdString()) / kShiftJisName;
    fs::create_directory(utf8);
    fs::create_directory(shiftJis);

    struct Case {
        const char* what;
        fs::path folder;
        QString chosen; // relative to the dialog's folder unless absolute
        fs::path expected;
    };
    const Case cases[] = {
        {"a UTF-8 folder is given by its name", utf8, "a.ini", utf8 / "a.ini"},
        {"a Shift_JIS folder, a file in it", shiftJis, "a.ini", shiftJis / "a.ini"},
        {"a Shift_JIS folder, a file in a folder below", shiftJis, "下/a.ini", shiftJis / "下" / "a.ini"},
        {"a Shift_JIS folder, a file elsewhere", shiftJis, top.path() + "/b.ini", fs::path(top.path().toStdString()) / "b.ini"},
    };
    for (const Case& c : cases) {
        const DialogFolder folder(c.folder);
        const QString chosen = c.chosen.startsWith(u'/') ? c.chosen : folder.Name() + c.chosen;
        EXPECT_EQ(folder.PathOf(chosen), c.expected) << c.what;
        EXPECT_TRUE(QFileInfo(folder.Name()).isDir()) << c.what << ": " << folder.Name().toStdString();
    }
    fs::remove_all(shiftJis);
}

} // namespace

// Pictures read ahead on another thread, as the window does with its start's pictures:
// each is the picture of its file, taken once; a missing file gives no picture, and a
// file nobody read ahead is read when asked for.
TEST(PicturePrefetch, EachPictureIsItsFilesAndTakenOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = fs::path(QFile::encodeName(dir.path()).toStdString()) / kShiftJisName;
    fs::create_directory(folder);
    std::vector<fs::path> files;
    for (const QColor colour : {Qt::red, Qt::green}) {
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
        files.push_back(folder / (colour.name().mid(1).toStdString() + ".png"));
        WriteAll(files.back(), bytes.toStdString());
    }
    const fs::path missing = folder / "none.png";

    PrefetchPictures({files[0], missing, files[1]});
    const std::optional<QImage> red = TakePrefetchedPicture(files[0]);
    const std::optional<QImage> green = TakePrefetchedPicture(files[1]);
    const std::optional<QImage> none = TakePrefetchedPicture(missing);
    ASSERT_TRUE(red && green && none);
    EXPECT_EQ(red->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(green->pixelColor(5, 3), QColor(Qt::green));
    EXPECT_TRUE(none->isNull());
    EXPECT_FALSE(TakePrefetchedPicture(files[0])) << "taken once";

    PrefetchPictures({files[1]});
    EXPECT_EQ(LoadPicture(files[1]).toImage(), LoadPicture(files[1]).toImage()) << "prefetched, then read from the file";
    EXPECT_FALSE(TakePrefetchedPicture(files[1]));

    // Both panels may show the same picture: named twice, it is there for both.
    PrefetchPictures({files[0], files[0]});
    for (int take = 0; take < 2; ++take) {
        const std::optional<QImage> again = TakePrefetchedPicture(files[0]);
        ASSERT_TRUE(again) << "take " << take;
        EXPECT_EQ(again->pixelColor(2, 2), QColor(Qt::red));
    }
    EXPECT_FALSE(TakePrefetchedPicture(files[0]));
}
