// SPDX-License-Identifier: GPL-3.0-or-later
// The version dialog against a server of our own on 127.0.0.1: what it says, where it
// says it, what it asks the server, and that it never stops answering the user.
#include "fake_desktop_services.h"
#include "local_http_server.h"
#include "ui/bevel_label.h"
#include "ui/url_probe.h"
#include "ui/version_dialog.h"
#include "version/update_check.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using Answer = LocalHttpServer::Answer;

namespace {

// Shows a version dialog whose update check talks to a local server with scripted answers, then
// compares its label, button and recorded requests with what is expected. Routes and the time
// limit have to be set before the dialog is shown, because showing it starts the check. Tests
// interested only in the outcome let the fixture pump events until the check ends; those that act
// in the middle of a check pump the event loop themselves. Tests that need the check built in use
// a derived fixture that skips them otherwise, and the rest run in every build.
const QString kChecking = QStringLiteral("最新バージョンチェック中...");
const QString kUnreachable = QStringLiteral("作者のサイトに接続できません。");
const QString kLatest = QStringLiteral("最新バージョンです。");
const QString kNotLatest = QStringLiteral("最新バージョンではありません。");

// Keeps the event loop running until `done` or the deadline; true when done.
template <typename F>
bool RunUntil(F done, std::chrono::milliseconds deadline = 20s)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds succeeds without
    // delivering an event, and one met during the last pass still counts.
    while (!done()) {
        if (t.elapsed() > deadline.count())
            return false;
        // The 20 ms cap a pass that keeps finding events, so the deadline is looked at regularly.
        // With nothing pending the call returns at once, which makes this a polling loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Delivers events for the whole span whatever happens. It serves the checks that something does
// not happen, for which there is no condition to wait on.
void RunFor(std::chrono::milliseconds span)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < span.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class VersionDialog : public testing::Test {
protected:
    TFormVersion& make(const QString& site)
    {
        // A second call would replace the dialog of the first and leave its returned reference
        // dangling. The dialog is built but not shown, so the limit below is in place before a
        // check can start.
        dialog = std::make_unique<TFormVersion>(services, std::filesystem::path(), site);
        dialog->IdHTTP1->SetTimeLimit(timeLimit);
        return *dialog;
    }

    // Opens the dialog and waits for the check to end.
    TFormVersion& checked(const QString& site)
    {
        TFormVersion& d = make(site);
        d.show();
        // An ASSERT needs a function returning void, so a check that never ends is only recorded
        // here and the caller still gets the dialog.
        EXPECT_TRUE(RunUntil([&] { return !d.IsChecking(); })) << "the check never ended";
        return d;
    }

    // Where the outcome's text belongs.
    static int expectedLeft(const TFormVersion& d, const QString& text)
    {
        // Uses the label's present width, so it must be called after the text has been set. Two of
        // the three places are counted back from a right-hand edge: with a frame 400 wide and a
        // text 180 wide, the unreachable message starts at 400 - 180 - 20 = 200.
        const int width = d.LblCheckUpdate->width();
        if (text == kUnreachable)
            return d.frameGeometry().width() - width - 20;
        if (text == kNotLatest)
            return d.BtnDownLoad->x() - width - 10;
        return d.BevelLabel2->x();
    }

    // Read once by make(), so a test that wants another limit assigns it first. It lies far below
    // the 20 s of RunUntil, so a stuck request ends by this limit and not by the test's deadline.
    std::chrono::milliseconds timeLimit = 2s;
    FakeDesktopServices services;
    LocalHttpServer server;
    // Declared last and therefore destroyed first, while the services it reports to and the server
    // it asks still exist.
    std::unique_ptr<TFormVersion> dialog;
};

struct CheckCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    QHash<QByteArray, QList<Answer>> routes;
    // Besides the wording, this picks the expected position and whether the download button is
    // visible.
    QString text;
    QList<QByteArray> paths; // what the server is asked, in order
};

// What the dialog does when it asks the site: only where the build has the check (a
// distribution's package turns it off, and those tests then say so and are skipped).
class UpdateCheckingDialog : public VersionDialog {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the derived tests need no condition
        // of their own.
        if (!UpdateCheckBuiltIn())
            GTEST_SKIP() << "built without the update check (KURENAI_UPDATE_CHECK=OFF)";
    }
};

class VersionCheck : public UpdateCheckingDialog, public testing::WithParamInterface<CheckCase> {};

TEST_P(VersionCheck, ShowsTheOutcomeInItsPlace)
{
    const CheckCase& c = GetParam();
    for (auto it = c.routes.begin(); it != c.routes.end(); ++it)
        server.route(it.key(), it.value());
    TFormVersion& d = checked(server.base());

    EXPECT_EQ(d.LblCheckUpdate->text(), c.text);
    EXPECT_EQ(d.LblCheckUpdate->y(), 120);
    EXPECT_EQ(d.LblCheckUpdate->x(), expectedLeft(d, c.text));
    EXPECT_EQ(d.LblCheckUpdate->width(), d.LblCheckUpdate->sizeHint().width()) << "sized to its text";
    EXPECT_EQ(d.BtnDownLoad->isVisible(), c.text == kNotLatest);
    // Compares order and number as well as the addresses, so a repeated request or a needless one
    // for the archive fails too.
    EXPECT_EQ(server.paths(), c.paths);
    // Covers the requests made after a redirect as well as the first. The loop cannot pass for
    // want of requests, since every case expects at least "/".
    for (const LocalHttpServer::Request& r : server.requests) {
        EXPECT_EQ(r.method, "HEAD") << r.path.constData();
        EXPECT_EQ(r.headers.value("accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        EXPECT_EQ(r.headers.value("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
    }
}

// The requests of a redirect loop cut off after ten hops: "/" and then /a, /b in turn for i = 0 to
// 9, eleven in all and ending with /b. The redirect in that eleventh answer is not followed.
QList<QByteArray> Loop()
{
    QList<QByteArray> paths{"/"};
    for (int i = 0; i < 10; ++i)
        paths.append(i % 2 == 0 ? "/a" : "/b");
    return paths;
}

// The archive is asked for only once the site itself has answered well, directly or through
// redirects, so the path list ends early in every unreachable case. A path without a route stands
// for a missing page. The site's redirects are followed but the archive's is not: its target never
// appears among the paths.
INSTANTIATE_TEST_SUITE_P(
    Answers, VersionCheck,
    testing::Values(
        CheckCase{"SiteAndArchive", {{"/", {Answer{}}}, {"/Kurenai171.zip", {Answer{}}}}, kLatest,
                  {"/", "/Kurenai171.zip"}},
        CheckCase{"ArchiveMissing", {{"/", {Answer{}}}}, kNotLatest, {"/", "/Kurenai171.zip"}},
        CheckCase{"SiteFails", {{"/", {Answer{.status = 500}}}}, kUnreachable, {"/"}},
        CheckCase{"SiteMovedToAPageThatAnswers",
                  {{"/", {Answer{.status = 302, .location = "/home.html"}}},
                   {"/home.html", {Answer{}}},
                   {"/Kurenai171.zip", {Answer{}}}},
                  kLatest,
                  {"/", "/home.html", "/Kurenai171.zip"}},
        CheckCase{"SiteMovedToAPageThatIsMissing",
                  {{"/", {Answer{.status = 301, .location = "/gone.html"}}}},
                  kUnreachable,
                  {"/", "/gone.html"}},
        // The not-found page answers 200 here: only the refusal can make it missing.
        CheckCase{"ArchiveRedirectedToTheNotFoundPage",
                  {{"/", {Answer{}}},
                   {"/Kurenai171.zip", {Answer{.status = 302, .location = "/err/404.html"}}},
                   {"/err/404.html", {Answer{}}}},
                  kNotLatest,
                  {"/", "/Kurenai171.zip"}},
        CheckCase{"RedirectLoopStopsAtTheLimit",
                  {{"/", {Answer{.status = 302, .location = "/a"}}},
                   {"/a", {Answer{.status = 302, .location = "/b"}}},
                   {"/b", {Answer{.status = 302, .location = "/a"}}}},
                  kUnreachable,
                  Loop()},
        CheckCase{"RedirectWithoutTarget", {{"/", {Answer{.status = 302}}}}, kUnreachable, {"/"}},
        CheckCase{"RedirectAwayFromTheWeb",
                  {{"/", {Answer{.status = 302, .location = "file:///etc/hostname"}}}},
                  kUnreachable,
                  {"/"}},
        CheckCase{"CookieKeptAcrossTheRedirect",
                  {{"/", {Answer{.status = 302, .location = "/home.html", .setCookie = "visit=1; Path=/"}}},
                   {"/home.html", {Answer{.needsCookie = "visit=1"}}},
                   {"/Kurenai171.zip", {Answer{.needsCookie = "visit=1"}}}},
                  kLatest,
                  {"/", "/home.html", "/Kurenai171.zip"}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// Here no HTTP status arrives at all, unlike the case with status 500, yet both must end in the
// same text at the same place.
TEST_F(UpdateCheckingDialog, ClosedPortMeansTheSiteCannotBeReached)
{
    TFormVersion& d = checked(LocalHttpServer::closedPortBase());
    EXPECT_EQ(d.LblCheckUpdate->text(), kUnreachable);
    EXPECT_EQ(d.LblCheckUpdate->x(), expectedLeft(d, kUnreachable));
    EXPECT_FALSE(d.BtnDownLoad->isVisible());
}

TEST_F(UpdateCheckingDialog, SilentServerIsEndedByTheTimeLimitWhileTheDialogAnswers)
{
    timeLimit = 1500ms;
    server.route("/", Answer{.never = true});
    TFormVersion& d = make(server.base());
    d.show();
    // The dialog is on screen and checking at once, not after the probe.
    EXPECT_TRUE(d.isVisible());
    // No event has been processed since show(), so the text must have been set during that call.
    EXPECT_EQ(d.LblCheckUpdate->text(), kChecking);
    EXPECT_EQ(d.LblCheckUpdate->x(), d.BevelLabel2->x());
    // Waits for the request to arrive, so that the click below falls in the middle of the probe
    // and not before it.
    ASSERT_TRUE(RunUntil([&] { return !server.requests.isEmpty(); }));

    // Input is handled while the server keeps silent.
    QTest::mouseClick(d.LblURL, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(services.openedUrls, QList<QUrl>{QUrl(server.base())});
    EXPECT_TRUE(d.IsChecking());

    // The shorter deadline of 10 s still leaves ample room above the 1.5 s limit.
    ASSERT_TRUE(RunUntil([&] { return !d.IsChecking(); }, 10s));
    EXPECT_EQ(d.LblCheckUpdate->text(), kUnreachable);
}

TEST_F(UpdateCheckingDialog, LateAnswerOfAnEarlierOpeningChangesNothing)
{
    // The first opening's answer comes while the second opening still waits for its own.
    server.route("/", QList<Answer>{Answer{.delayMs = 300}, Answer{.status = 500, .delayMs = 1200}});
    // The archive would answer well, so a late first answer wrongly taken up would show as an
    // extra request and a different text.
    server.route("/Kurenai171.zip", Answer{});
    TFormVersion& d = make(server.base());
    d.show();
    // The second opening must not start before this request is in, because the answers are handed
    // out in the order of the requests.
    ASSERT_TRUE(RunUntil([&] { return server.requests.size() == 1; }));
    d.close();
    d.show();
    ASSERT_TRUE(RunUntil([&] { return server.requests.size() == 2; }));
    // 600 ms after the second request the first answer, due at 300 ms, has come, while the second,
    // due at 1200 ms, has not.
    RunFor(600ms);
    EXPECT_EQ(d.LblCheckUpdate->text(), kChecking);
    ASSERT_TRUE(RunUntil([&] { return !d.IsChecking(); }));
    // Leaves time for a stray result to overwrite the text after the check has ended.
    RunFor(200ms);
    EXPECT_EQ(d.LblCheckUpdate->text(), kUnreachable);
    EXPECT_EQ(server.paths(), (QList<QByteArray>{"/", "/"})) << "the archive was never asked for";
}

TEST_F(UpdateCheckingDialog, EachOpeningChecksAgainFromTheStart)
{
    server.route("/", Answer{});
    // One answer for each opening: the archive is missing at first and present the second time, so
    // the two outcomes must differ.
    server.route("/Kurenai171.zip", QList<Answer>{Answer{.status = 404}, Answer{}});
    TFormVersion& d = checked(server.base());
    EXPECT_EQ(d.LblCheckUpdate->text(), kNotLatest);
    d.close();
    d.show();
    // Checked before any event is processed: the old outcome and its button must be gone as soon
    // as the dialog is shown again.
    EXPECT_EQ(d.LblCheckUpdate->text(), kChecking);
    EXPECT_FALSE(d.BtnDownLoad->isVisible());
    ASSERT_TRUE(RunUntil([&] { return !d.IsChecking(); }));
    EXPECT_EQ(d.LblCheckUpdate->text(), kLatest);
    // The first outcome had moved the label next to the button, so this also proves that the
    // position is set anew.
    EXPECT_EQ(d.LblCheckUpdate->x(), d.BevelLabel2->x());
    EXPECT_FALSE(d.BtnDownLoad->isVisible());
}

TEST_F(UpdateCheckingDialog, DownloadButtonOpensTheDownloadPageAndCloses)
{
    server.route("/", Answer{}); // the site answers, the archive is missing: the button shows
    TFormVersion& d = checked(server.base());
    ASSERT_TRUE(d.BtnDownLoad->isVisible());
    QTest::mouseClick(d.BtnDownLoad, Qt::LeftButton);
    EXPECT_EQ(services.openedUrls, QList<QUrl>{QUrl(server.base() + "page007.html#lcn002")});
    // value(0) gives an empty address when nothing was opened, so a failure above does not turn
    // into a crash here.
    EXPECT_EQ(services.openedUrls.value(0).fragment(), "lcn002");
    EXPECT_FALSE(d.isVisible());
}

TEST_F(VersionDialog, LinkTurnsRedUnderThePointerAndOpensTheSite)
{
    TFormVersion& d = make(LocalHttpServer::closedPortBase());
    d.show();
    const auto colour = [&] { return d.LblURL->palette().color(QPalette::WindowText); };
    EXPECT_EQ(colour(), QColor(Qt::white));
    // The events are sent straight to the label, so the result does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), d.LblURL->mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(d.LblURL, &enter);
    EXPECT_EQ(colour(), QColor(255, 0, 0));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(d.LblURL, &leave);
    EXPECT_EQ(colour(), QColor(Qt::white));

    QTest::mouseClick(d.LblURL, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(d.LblURL, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(services.openedUrls, QList<QUrl>{QUrl(d.LblURL->text())}) << "a left click only";
    EXPECT_TRUE(d.isVisible());
}

TEST_F(VersionDialog, ShowsNameVersionAndEveryControlIsNamed)
{
    // Never shown, so no check starts and the texts are those the dialog is built with.
    TFormVersion& d = make(LocalHttpServer::closedPortBase());
    EXPECT_EQ(d.windowTitle(), "くれないのバージョン情報");
    EXPECT_EQ(d.size(), QSize(392, 210));
    EXPECT_EQ(d.BevelLabel1->text(), "くれない");
    EXPECT_EQ(d.BevelLabel2->text(), "Ver 1.71  ");
    EXPECT_EQ(d.BtnDownLoad->text(), "最新バージョンを\nダウンロード");
    // The search goes through nested children too, so a control added later without an accessible
    // name fails here, with its class in the message.
    for (QWidget* w : d.findChildren<QWidget*>())
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
}

} // namespace

namespace {

// A distribution's build: the package system brings updates, so no site is asked.
TEST_F(VersionDialog, PackagedBuildAsksNoSiteAndSaysWhereUpdatesComeFrom)
{
    server.route("/", Answer{});
    server.route("/Kurenai171.zip", Answer{});
    // Built directly because make() leaves the last argument at its default. The false turns the
    // check off whatever the build has, so this test runs in every build.
    dialog = std::make_unique<TFormVersion>(services, std::filesystem::path(), server.base(), nullptr, false);
    TFormVersion& d = *dialog;
    d.show();
    // A request that is never made cannot be waited for, so the dialog gets half a second in which
    // to make one.
    RunFor(500ms);
    EXPECT_TRUE(server.requests.isEmpty()) << "asked " << server.paths().size() << " addresses";
    EXPECT_FALSE(d.IsChecking());
    EXPECT_EQ(d.LblCheckUpdate->text(), "更新はパッケージ管理から届きます。");
    EXPECT_EQ(d.LblCheckUpdate->accessibleName(), d.LblCheckUpdate->text());
    EXPECT_FALSE(d.BtnDownLoad->isVisible());
    EXPECT_LE(d.LblCheckUpdate->geometry().right(), d.width()) << "the text fits in the dialog";
}

// Made as the program makes it, the dialog asks the site exactly when the build has the check.
TEST_F(VersionDialog, AsksTheSiteOnlyWhenTheBuildHasTheCheck)
{
    server.route("/", Answer{});
    server.route("/Kurenai171.zip", Answer{});
    dialog = std::make_unique<TFormVersion>(services, std::filesystem::path(), server.base());
    TFormVersion& d = *dialog;
    d.show();
    if (UpdateCheckBuiltIn()) {
        // The check runs with the dialog's own time limit here, since make() and its shorter one
        // are not used.
        ASSERT_TRUE(RunUntil([&] { return !d.IsChecking(); }));
        EXPECT_EQ(server.paths(), (QList<QByteArray>{"/", "/Kurenai171.zip"}));
        EXPECT_EQ(d.LblCheckUpdate->text(), kLatest);
    } else {
        RunFor(500ms);
        EXPECT_TRUE(server.requests.isEmpty()) << "asked " << server.paths().size() << " addresses";
        EXPECT_EQ(d.LblCheckUpdate->text(), "更新はパッケージ管理から届きます。");
    }
}

TEST_F(VersionDialog, LicenceButtonShowsTheLicenceAndEveryVoicesCredits)
{
    TFormVersion& d = make(LocalHttpServer::closedPortBase());
    d.show();
    ASSERT_TRUE(d.BtnLicence->isVisible());
    QTest::mouseClick(d.BtnLicence, Qt::LeftButton);
    // Must stop the test on failure, because first() below may not be called on an empty list.
    ASSERT_EQ(services.informations.size(), 1);
    const QString text = services.informations.first();
    // The licence, and for each voice the data it speaks with and the terms of that data.
    for (const char* part : {"GPL", "バージョン 3 またはそれ以降", "男声1", "女声1", "女声2", "男声2", "ロボット",
                             "nitech-jp-atr503-m001", "CC BY 3.0", "jp1", "jp2", "jp3", "Yoram Meron",
                             "Tomohisa Tachiki", "non-free", "HTS Engine API", "AGPL"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open behind the licence";
    // Nothing of the dialog's own controls is covered by the new button.
    for (QWidget* other : {static_cast<QWidget*>(d.Image1), static_cast<QWidget*>(d.BevelLabel3),
                           static_cast<QWidget*>(d.LblURL), static_cast<QWidget*>(d.LblCheckUpdate)})
        EXPECT_FALSE(d.BtnLicence->geometry().intersects(other->geometry())) << other->accessibleName().toStdString();
}

} // namespace
