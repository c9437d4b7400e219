// SPDX-License-Identifier: GPL-3.0-or-later
// The menu's program commands on a real window: the desktop launcher (in a desktop
// folder of the test's own, as the XDG user dirs name it), the usage notes and the
// version dialog.
#include "shell/shortcut.h"
#include "ui/desktop_shortcut.h"
#include "ui/usage_window.h"
#include "ui/version_dialog.h"
#include "version/update_check.h"
#include "window_fixture.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QDir>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>

namespace {

const QString kFailed = QStringLiteral("ショートカットの作成に失敗しました。");

class ProgramCommands : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(config.isValid() && home.isValid());
        desktop = home.path() + "/デスク トップ";
        QDir().mkpath(desktop);
        oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        // A session's own desktop folder would win over the test's.
        oldDesktopDir = qEnvironmentVariable("XDG_DESKTOP_DIR");
        hadDesktopDir = qEnvironmentVariableIsSet("XDG_DESKTOP_DIR");
        qunsetenv("XDG_DESKTOP_DIR");
        pointDesktopTo(desktop);
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        qputenv("XDG_CONFIG_HOME", oldConfigHome);
        if (hadDesktopDir)
            qputenv("XDG_DESKTOP_DIR", oldDesktopDir.toUtf8());
        else
            qunsetenv("XDG_DESKTOP_DIR");
    }

    // The desktop's own setting, read by every program at start.
    void pointDesktopTo(const QString& folder)
    {
        QFile dirs(config.path() + "/user-dirs.dirs");
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dirs.write("XDG_DESKTOP_DIR=\"" + folder.toUtf8() + "\"\n");
    }

    QString launcher() const { return desktop + "/くれない.desktop"; }

    QTemporaryDir config, home;
    QString desktop;
    QByteArray oldConfigHome;
    QString oldDesktopDir;
    bool hadDesktopDir = false;
};

TEST_F(ProgramCommands, LauncherIsCreatedOnceAndFoundAtTheNextStart)
{
    ClockDriver w = shown();
    EXPECT_EQ(w.desktopFolderName(), desktop + "/");
    ASSERT_TRUE(w.enabled(Command::Shortcut));

    w.trigger(Command::Shortcut);
    EXPECT_TRUE(services.informations.filter(kFailed).isEmpty());
    ASSERT_TRUE(QFileInfo::exists(launcher()));
    EXPECT_EQ(GetShortcutTarget(launcher().toStdString()), ProgramFile());
    EXPECT_FALSE(w.enabled(Command::Shortcut));

    // Gone while the program runs: the item stays off until the next start looks.
    QFile::remove(launcher());
    EXPECT_FALSE(w.enabled(Command::Shortcut));
    ASSERT_TRUE(CreateShortcut(ProgramFile(), desktop.toStdString(), "くれない"));

    window.reset();
    EXPECT_FALSE(ClockDriver(shown()).enabled(Command::Shortcut)) << "a launcher is there at start";
}

// The desktop is searched after the first paint; a menu opened before that shows what
// the search finds, and the command never makes a second launcher.
TEST_F(ProgramCommands, MenuOpenedBeforeTheStartUpIsOverKnowsTheLauncher)
{
    ASSERT_TRUE(CreateShortcut(ProgramFile(), desktop.toStdString(), "くれない"));
    ClockDriver w = open();
    ASSERT_FALSE(w.startUpFinished());
    emit w.menu()->aboutToShow();
    EXPECT_FALSE(w.enabled(Command::Shortcut));

    window.reset();
    ClockDriver again = open();
    again.trigger(Command::Shortcut);
    EXPECT_FALSE(QFileInfo::exists(desktop + "/くれない (2).desktop"));
    EXPECT_FALSE(again.enabled(Command::Shortcut));
}

TEST_F(ProgramCommands, LauncherOfAnotherCopyLeavesTheItemOn)
{
    ASSERT_TRUE(CreateShortcut("/opt/elsewhere/kurenai", desktop.toStdString(), "くれない"));
    EXPECT_TRUE(ClockDriver(shown()).enabled(Command::Shortcut));
}

TEST_F(ProgramCommands, LauncherGoesBesideAFileOfTheUsersOfTheSameName)
{
    QFile mine(launcher());
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own file");
    mine.close();

    ClockDriver w = shown();
    ASSERT_TRUE(w.enabled(Command::Shortcut));
    w.trigger(Command::Shortcut);
    EXPECT_TRUE(services.informations.filter(kFailed).isEmpty());
    EXPECT_FALSE(w.enabled(Command::Shortcut));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "the user's own file");
    const QString beside = desktop + "/くれない (2).desktop";
    EXPECT_EQ(GetShortcutTarget(QFile::encodeName(beside).toStdString()), ProgramFile());
}

TEST_F(ProgramCommands, DesktopFolderSetInTheEnvironmentWins)
{
    const QString session = home.path() + "/セッションの desk";
    QDir().mkpath(session);
    qputenv("XDG_DESKTOP_DIR", session.toUtf8());
    ClockDriver w = shown();
    EXPECT_EQ(w.desktopFolderName(), session + "/");
    w.trigger(Command::Shortcut);
    EXPECT_TRUE(QFileInfo::exists(session + "/くれない.desktop"));
    EXPECT_FALSE(QFileInfo::exists(launcher())) << "the user dirs' folder is not the desktop now";
}

// A desktop folder the session names but nobody has made yet is made, as file managers
// do, and the launcher goes into it.
TEST_F(ProgramCommands, AMissingDesktopFolderIsMadeForTheLauncher)
{
    const QString missing = home.path() + "/まだない/Desktop";
    pointDesktopTo(missing);
    ClockDriver w = open();
    w.trigger(Command::Shortcut);
    EXPECT_TRUE(services.informations.isEmpty()) << services.informations.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(missing + "/くれない.desktop"));
    EXPECT_FALSE(w.enabled(Command::Shortcut));
}

TEST_F(ProgramCommands, LauncherThatCannotBeWrittenIsReportedWithItsReasonAndTheItemStaysOn)
{
    struct Case {
        const char* what;
        QString folder;
        QString reason;
    };
    const Case cases[] = {
        {"desktop folder on a read-only file system", "/proc", "/proc/ に書き込めません"},
        {"desktop folder that is a file", "/etc/hostname", "を作れませんでした"},
        {"desktop folder that cannot be made", "/proc/kurenai-desktop", "を作れませんでした"},
    };
    for (const Case& c : cases) {
        pointDesktopTo(c.folder);
        ClockDriver w = open();
        services.informations.clear();
        w.trigger(Command::Shortcut);
        ASSERT_EQ(services.informations.size(), 1) << c.what;
        EXPECT_TRUE(services.informations[0].startsWith(kFailed)) << c.what;
        EXPECT_TRUE(services.informations[0].contains(c.reason)) << c.what << ": " << services.informations[0].toStdString();
        EXPECT_TRUE(w.enabled(Command::Shortcut)) << c.what;
        window.reset();
    }

    // A desktop that names no folder at all.
    ClockDriver w = shown();
    w.desktopFolderName().clear();
    services.informations.clear();
    w.trigger(Command::Shortcut);
    ASSERT_EQ(services.informations.size(), 1);
    EXPECT_TRUE(services.informations[0].contains("デスクトップのフォルダーが分かりません"));
    EXPECT_TRUE(w.enabled(Command::Shortcut));
}

// The notes open in a window of the clock's own, without a program for text files, and
// the clock goes on beside it.
TEST_F(ProgramCommands, UsageNotesOpenInAWindowOfTheirOwnWithThisClocksFolders)
{
    QFile notes(folda + "ReadMe.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("くれない の使い方\n");
    notes.close();

    ClockDriver w = shown();
    w.key(Qt::Key_F1);
    ASSERT_TRUE(w.usageNotes());
    EXPECT_TRUE(w.usageNotes()->isVisible());
    EXPECT_FALSE(w.usageNotes()->isModal());
    EXPECT_EQ(w.usageNotes()->windowTitle(), "使い方");
    const QString text = w.usageNotes()->Text->toPlainText();
    EXPECT_TRUE(text.startsWith("くれない の使い方")) << text.toStdString();
    // This clock keeps its files beside it (the test's folder is writable).
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(QDir(folda).absolutePath()))) << text.toStdString();
    EXPECT_TRUE(services.openedUrls.isEmpty());
    EXPECT_TRUE(services.messages.isEmpty());

    // A press in the main window still starts the game while the notes are open.
    w.pressEnter();
    EXPECT_EQ(w.sideToMove(), kSente);

    // Closed and opened again: one window, read anew.
    w.usageNotes()->close();
    ASSERT_TRUE(QFile::remove(folda + "ReadMe.txt"));
    w.openHelp();
    EXPECT_EQ(w.window().findChildren<UsageWindow*>().size(), 1);
    const QString again = w.usageNotes()->Text->toPlainText();
    EXPECT_TRUE(again.startsWith("使い方の説明を読めませんでした。")) << again.toStdString();
    EXPECT_TRUE(again.contains("ファイルがありません。"));
}

TEST_F(ProgramCommands, TheUsageNotesColumnsLineUp)
{
    // The notes are written in columns: a full-width character takes two of a half-width
    // one's, so a title and the rule under it end together.
    UsageWindow notes(programFolder / "ReadMe.txt");
    const QFontMetricsF metrics(notes.Text->font());
    const double half = metrics.horizontalAdvance(QStringLiteral("="));
    for (const QString& wide : {QStringLiteral("く"), QStringLiteral("漢"), QStringLiteral("■"), QStringLiteral("―"),
                                QStringLiteral("「")})
        EXPECT_NEAR(metrics.horizontalAdvance(wide), 2 * half, 0.5) << wide.toStdString();
    for (const QString& narrow : {QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("["), QStringLiteral(" ")})
        EXPECT_NEAR(metrics.horizontalAdvance(narrow), half, 0.5) << narrow.toStdString();
}

TEST_F(ProgramCommands, VersionDialogOpensModallyOverTheWindow)
{
    qputenv("KURENAI_SITE_URL", "http://127.0.0.1:9/kurenai");
    ClockDriver w = shown();
    qunsetenv("KURENAI_SITE_URL");
    ASSERT_FALSE(w.hasVersionDialog()) << "made at its first opening";
    EXPECT_EQ(w.versionDialog().LblURL->text(), "http://127.0.0.1:9/kurenai/");

    bool wasModal = false;
    QTimer::singleShot(0, &w.versionDialog(), [&] {
        wasModal = w.versionDialog().isVisible() && QApplication::activeModalWidget() == &w.versionDialog();
        w.versionDialog().close();
    });
    w.trigger(Command::Version); // returns when the dialog is closed
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(w.versionDialog().isVisible());
    EXPECT_FALSE(w.versionDialog().IsChecking()) << "closing ended the check";
}

TEST_F(ProgramCommands, SiteFromTheEnvironmentMustBeAWebAddress)
{
    qputenv("KURENAI_SITE_URL", "file:///etc/");
    ClockDriver w = open();
    qunsetenv("KURENAI_SITE_URL");
    EXPECT_EQ(w.versionDialog().LblURL->text().toStdString(), std::string(BuiltInSiteAddress()));
}

} // namespace
