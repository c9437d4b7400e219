// SPDX-License-Identifier: GPL-3.0-or-later
// The live view from the window's side: the state served follows every change of the
// window, the settings group and the menu item start and show it, and a port in use is
// told without stopping the clock. Clients connect to 127.0.0.1 only.
#include "live/request_rules.h"
#include "ui/bevel_label.h"
#include "ui/config_dialog.h"
#include "ui/live_address_window.h"
#include "ui/live_view_group.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <fstream>

namespace {

int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class LiveViewWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        QDir(folda).mkpath("Data/live");
        for (const char* name : {"index.html", "overlay.html", "live.js", "live.css"})
            std::ofstream((folda + "Data/live/" + name).toStdString()) << name;
        port = FreePort();
    }

    void WriteConfig(bool enabled, bool lan = false)
    {
        std::ofstream((folda + "Config.ini").toStdString())
            << "[LiveView]\nEnabled=" << enabled << "\nPort=" << port << "\nLan=" << lan << "\n";
    }

    // What /state serves once the window has let its events run.
    QJsonObject State(const QByteArray& query = {})
    {
        QCoreApplication::processEvents();
        QTest::qWait(30);
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        if (!s.waitForConnected(3000))
            return {};
        s.write("GET /state" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray all;
        while (s.waitForReadyRead(2000)) {
            all += s.readAll();
            const int end = all.indexOf("\r\n\r\n");
            if (end >= 0 && all.endsWith('}'))
                break;
        }
        return QJsonDocument::fromJson(all.mid(all.indexOf("\r\n\r\n") + 4)).object();
    }

    static QJsonObject Side(const QJsonObject& state, int side) { return state["sides"].toArray()[side].toObject(); }

    int port = 0;
};

TEST_F(LiveViewWindow, TheStateFollowsEveryChangeOfTheWindow)
{
    WriteConfig(true);
    ClockDriver w = shown();
    ASSERT_TRUE(w.enabled(Command::LiveView));
    QJsonObject s = State();
    EXPECT_EQ(s["phase"].toString(), "ready");
    EXPECT_EQ(s["title"].toString(), w.window().windowTitle());
    EXPECT_EQ(Side(s, kSente)["caption"].toString(), w.nameCaption(kSente));
    EXPECT_EQ(Side(s, kGote)["caption"].toString(), w.nameCaption(kGote));

    w.pressEnter();
    s = State();
    EXPECT_EQ(s["phase"].toString(), "running");
    EXPECT_EQ(s["teban"].toInt(), kSente);
    EXPECT_TRUE(Side(s, kSente)["toMove"].toBool());

    for (int i = 0; i < 3; ++i)
        w.tick();
    s = State();
    EXPECT_EQ(Side(s, kSente)["figures"].toString(), w.figures(kSente));
    EXPECT_EQ(Side(s, kSente)["usedLine"].toString(), w.usedTime(kSente));
    EXPECT_EQ(Side(s, kSente)["figures"].toString(), "00:59:57");

    w.pressEnter();
    s = State();
    EXPECT_EQ(s["tesuText"].toString(), w.moveCountText());
    EXPECT_EQ(s["teban"].toInt(), kGote);
    EXPECT_FALSE(Side(s, kSente)["toMove"].toBool());

    w.stopButton();
    EXPECT_EQ(State()["phase"].toString(), "paused");
    w.stopButton();
    EXPECT_EQ(State()["phase"].toString(), "running");

    w.window().setWindowTitle(QStringLiteral("竜王戦第7局"));
    EXPECT_EQ(State()["title"].toString(), "竜王戦第7局");
    w.fields().Taikyokusha[kGote] = "渡辺";
    w.showNameCaptions();
    EXPECT_EQ(Side(State(), kGote)["caption"].toString(), "後手 渡辺");

    EXPECT_TRUE(State()["senteOnLeft"].toBool());
    w.swapPanels(); // the players swapped seats
    EXPECT_FALSE(State()["senteOnLeft"].toBool());
    w.swapPanels();
    EXPECT_TRUE(State()["senteOnLeft"].toBool());

    w.reset();
    s = State();
    EXPECT_EQ(s["phase"].toString(), "ready");
    EXPECT_EQ(s["tesu"].toInt(), 0);
}

TEST_F(LiveViewWindow, ANewTokenTurnsTheOldAddressAwayAndIsKept)
{
    WriteConfig(true, true);
    ClockDriver w = shown();
    const std::string first = w.liveSettings().token;
    ASSERT_EQ(State("?token=" + QByteArray::fromStdString(first))["phase"].toString(), "ready");
    w.openLiveView();
    auto* window = w.window().findChild<TLiveAddressWindow*>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->BtnNewToken->isVisibleTo(window));
    EXPECT_FALSE(window->BtnNewToken->accessibleName().isEmpty());

    // キャンセル, the default of the question: nothing changes.
    window->BtnNewToken->click();
    ASSERT_EQ(services.confirmations.size(), 1);
    EXPECT_EQ(services.proceedButtons[0], QStringLiteral("新しくする"));
    EXPECT_EQ(w.liveSettings().token, first);

    services.proceedAnswers.push_back(true);
    window->BtnNewToken->click();
    const std::string renewed = w.liveSettings().token;
    ASSERT_TRUE(IsWellFormedToken(renewed));
    EXPECT_NE(renewed, first);
    EXPECT_TRUE(State("?token=" + QByteArray::fromStdString(first)).isEmpty()); // 403
    EXPECT_EQ(State("?token=" + QByteArray::fromStdString(renewed))["phase"].toString(), "ready");
    EXPECT_TRUE(window->LblFullAddress->text().endsWith(QString::fromStdString("?token=" + renewed)));

    // Kept in the user's own secrets file, never in Config.ini.
    std::ifstream in((folda + "Config.ini").toStdString());
    const std::string config{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(config.find(renewed), std::string::npos) << config;
    EXPECT_EQ(config.find(first), std::string::npos) << config;
    std::ifstream secretsIn((folda + "Secrets.ini").toStdString());
    const std::string secrets{std::istreambuf_iterator<char>(secretsIn), std::istreambuf_iterator<char>()};
    EXPECT_NE(secrets.find("Token=" + renewed), std::string::npos) << secrets;
    EXPECT_EQ(secrets.find(first), std::string::npos) << secrets;
}

TEST_F(LiveViewWindow, NoTokenToRenewOnThisComputerOnly)
{
    WriteConfig(true, false);
    ClockDriver w = shown();
    w.openLiveView();
    auto* window = w.window().findChild<TLiveAddressWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->BtnNewToken->isVisibleTo(window));
}

TEST_F(LiveViewWindow, OffWithoutTheSection)
{
    ClockDriver w = shown();
    EXPECT_FALSE(w.enabled(Command::LiveView));
    EXPECT_TRUE(w.livePageAddress(QStringLiteral("/")).isEmpty());
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    EXPECT_FALSE(s.waitForConnected(500) && s.state() == QAbstractSocket::ConnectedState);
}

TEST_F(LiveViewWindow, APortInUseIsToldAndTheClockGoesOn)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, static_cast<quint16>(port)));
    WriteConfig(true);
    ClockDriver w = shown();
    QTest::qWait(50);
    ASSERT_EQ(services.notices.size(), 1);
    EXPECT_TRUE(services.notices.front().contains(QStringLiteral("ほかのプログラムが使っています")));
    EXPECT_TRUE(services.notices.front().contains(QString::number(port)));
    EXPECT_TRUE(services.messages.isEmpty());
    EXPECT_FALSE(w.enabled(Command::LiveView));
    w.pressEnter();
    w.tick();
    EXPECT_EQ(w.figures(kSente), "00:59:59");
}

TEST_F(LiveViewWindow, TheSettingsGroupStartsItAndShowsWhereToOpenIt)
{
    ClockDriver w = shown();
    TFormConfig& d = w.settingsDialog();
    d.Load(window->SettingsNow());
    TLiveViewGroup& g = *d.GroupBoxLiveView;
    for (QWidget* c : std::initializer_list<QWidget*>{g.CheckBoxLiveView, g.EditLivePort, g.RadioLocalOnly, g.RadioLan,
                                                      g.LblLiveStatus, g.BtnLiveAddress})
        EXPECT_FALSE(c->accessibleName().isEmpty()) << c->metaObject()->className();
    EXPECT_FALSE(g.CheckBoxLiveView->isChecked());
    EXPECT_EQ(g.EditLivePort->value(), 8765);
    EXPECT_FALSE(g.EditLivePort->isEnabled());

    g.EditLivePort->setEnabled(true);
    g.CheckBoxLiveView->setChecked(true);
    g.EditLivePort->setValue(port);
    EXPECT_TRUE(w.enabled(Command::LiveView));
    EXPECT_EQ(g.LblLiveStatus->text(), QStringLiteral("http://127.0.0.1:%1/").arg(port));
    EXPECT_EQ(State()["phase"].toString(), "ready");

    // The network: a token is made, asked for, and kept in Secrets.ini.
    g.RadioLan->setChecked(true);
    const std::string token = w.liveSettings().token;
    ASSERT_TRUE(IsWellFormedToken(token));
    EXPECT_TRUE(g.LblLiveStatus->text().endsWith(QStringLiteral(":%1/?token=").arg(port) + QString::fromStdString(token)))
        << g.LblLiveStatus->text().toStdString();
    EXPECT_TRUE(State().isEmpty()); // 403
    EXPECT_EQ(State("?token=" + QByteArray::fromStdString(token))["phase"].toString(), "ready");

    // The menu item's window: both addresses and a QR code for phones.
    w.openLiveView();
    auto* shownWindow = w.window().findChild<TLiveAddressWindow*>();
    ASSERT_NE(shownWindow, nullptr);
    EXPECT_EQ(shownWindow->LblFullAddress->text(), w.livePageAddress(QStringLiteral("/")));
    EXPECT_TRUE(shownWindow->LblOverlayAddress->text().contains(QStringLiteral("/overlay?token=")));
    ASSERT_FALSE(shownWindow->ImgQrCode->pixmap().isNull());
    EXPECT_GT(shownWindow->ImgQrCode->pixmap().width(), 100);
    shownWindow->close();
    // From the group, over the modal dialog, where the user can reach it.
    g.BtnLiveAddress->click();
    auto* overDialog = d.findChild<TLiveAddressWindow*>();
    ASSERT_NE(overDialog, nullptr);
    EXPECT_TRUE(overDialog->isVisible());
    EXPECT_EQ(overDialog->LblFullAddress->text(), w.livePageAddress(QStringLiteral("/")));
    overDialog->close();

    w.writeSettings();
    std::ifstream in((folda + "Config.ini").toStdString());
    const std::string config{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(config.find("[LiveView]\nEnabled=1\nPort=" + std::to_string(port) + "\nLan=1\n"), std::string::npos)
        << config;
    EXPECT_EQ(config.find(token), std::string::npos) << config;
    std::ifstream secretsIn((folda + "Secrets.ini").toStdString());
    const std::string secrets{std::istreambuf_iterator<char>(secretsIn), std::istreambuf_iterator<char>()};
    EXPECT_NE(secrets.find("[LiveView]\nToken=" + token), std::string::npos) << secrets;

    // Off: the server stops and the item with it.
    g.CheckBoxLiveView->setChecked(false);
    EXPECT_FALSE(w.enabled(Command::LiveView));
    EXPECT_EQ(g.LblLiveStatus->text(), QStringLiteral("オフ"));
}

TEST_F(LiveViewWindow, ThePortOfTheGroupInUseIsShownInTheGroup)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, static_cast<quint16>(port)));
    ClockDriver w = shown();
    TFormConfig& d = w.settingsDialog();
    d.Load(window->SettingsNow());
    TLiveViewGroup& g = *d.GroupBoxLiveView;
    g.EditLivePort->setValue(port);
    g.CheckBoxLiveView->setChecked(true);
    const QString status = g.LblLiveStatus->text();
    EXPECT_TRUE(status.contains(QStringLiteral("ほかのプログラムが使っています"))) << status.toStdString();
    // Said where the user is: not sent to the settings they have open, and whole.
    EXPECT_FALSE(status.contains(QStringLiteral("設定の"))) << status.toStdString();
    EXPECT_LE(g.LblLiveStatus->fontMetrics().horizontalAdvance(status), g.LblLiveStatus->width())
        << status.toStdString();
    EXPECT_LE(g.LblLiveStatus->x() + g.LblLiveStatus->width(), g.width());
    EXPECT_FALSE(g.BtnLiveAddress->isEnabled());
    EXPECT_FALSE(w.enabled(Command::LiveView));
}

} // namespace
