// SPDX-License-Identifier: GPL-3.0-or-later
// The clock's window in an event, against a real mosquitto of the test's own: the hall's
// start at a time of day follows the clock's own time of day, and a reset of the clock
// drops a start still waiting.
#include "recorder.h"
#include "test_broker.h"
#include "tournament/topics.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <memory>

namespace {

class BoardWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        if (!(tls ? TestBroker::TlsAvailable() : TestBroker::Available()))
            GTEST_SKIP() << "mosquitto or openssl is not installed (scripts/setup installs them)";
        broker = std::make_unique<TestBroker>(1, tls);
        BrokerSettings b;
        b.port = broker->Port();
        b.user = "hall";
        b.password = kHallPassword;
        b.tls = tls;
        b.caFile = tls ? broker->CaFile() : "";
        hall = std::make_unique<MqttLink>(b, "test-hall", std::nullopt,
                                          std::vector<std::string>{EventBoardsFilter(kTestEvent)}, seen.Callbacks());
    }

    void TearDown() override
    {
        window.reset();
        hall.reset();
        broker.reset();
    }

    // The window on board 1, taking the hall's commands.
    TFormMain& join(const std::string& caFile = "")
    {
        TFormMain& w = shown();
        EXPECT_TRUE(w.SetTournamentPassword(BoardPassword(1)).isEmpty());
        TournamentSettings s;
        s.enabled = true;
        s.broker = "127.0.0.1:" + std::to_string(broker->Port());
        s.tls = tls;
        s.caFile = caFile;
        s.user = BoardUser(1);
        s.event = kTestEvent;
        s.board = 1;
        s.acceptCommands = true;
        EXPECT_TRUE(w.ApplyTournament(s).isEmpty());
        return w;
    }

    // The same, once the broker has it.
    TFormMain& joined(const std::string& caFile = "")
    {
        TFormMain& w = join(caFile);
        // The board subscribes before it says it is online.
        EXPECT_TRUE(pumpUntil([&] { return seen.Last(TopicsFor(kTestEvent, 1)->online) == "1"; }));
        return w;
    }

    // Sends a command and waits for the board's answer to it.
    void command(const std::string& json, const std::string& id)
    {
        hall->Send(EventCommandTopic(kTestEvent), json);
        EXPECT_TRUE(pumpUntil([&] {
            const auto ack = seen.Last(TopicsFor(kTestEvent, 1)->ack);
            return ack && ack->find("\"id\":\"" + id + "\"") != std::string::npos;
        })) << json;
    }

    // Runs the window's events until `done` or `ms` milliseconds of real time.
    template <typename Done>
    bool pumpUntil(Done done, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    void pumpFor(int ms)
    {
        pumpUntil([] { return false; }, ms);
    }

    bool tls = false;
    std::unique_ptr<TestBroker> broker;
    Recorder seen;
    std::unique_ptr<MqttLink> hall;
};

TEST_F(BoardWindow, AStartAtATimeOfDayFollowsTheClocksOwnTime)
{
    TFormMain& w = joined();
    time.setTime(9, 30, 0);
    command(R"({"command":"start","id":"at1","at":"09:30:02"})", "at1");
    pumpFor(300);
    EXPECT_EQ(w.PhaseNow(), GamePhase::Ready) << "started before its time";
    time.advanceSeconds(2);
    EXPECT_TRUE(pumpUntil([&] { return w.PhaseNow() == GamePhase::Running; }, 2500)) << "not started at its time";
}

TEST_F(BoardWindow, AResetDropsAStartStillWaiting)
{
    TFormMain& w = joined();
    time.setTime(9, 30, 0);
    command(R"({"command":"start","id":"at2","at":"09:30:02"})", "at2");
    // The players start by hand and the arbiter resets the clock before the time.
    ClockDriver(w).pressEnter();
    ASSERT_EQ(w.PhaseNow(), GamePhase::Running);
    w.MenuResetClockClick();
    ASSERT_EQ(w.PhaseNow(), GamePhase::Ready);
    time.advanceSeconds(3);
    pumpFor(1500);
    EXPECT_EQ(w.PhaseNow(), GamePhase::Ready) << "the start of before the reset started the new game";
}

TEST_F(BoardWindow, ALaterStartReplacesTheOneWaiting)
{
    TFormMain& w = joined();
    time.setTime(9, 30, 0);
    command(R"({"command":"start","id":"at3","at":"09:30:02"})", "at3");
    command(R"({"command":"start","id":"at4","at":"09:30:05"})", "at4");
    time.advanceSeconds(3);
    pumpFor(1500);
    EXPECT_EQ(w.PhaseNow(), GamePhase::Ready) << "the earlier time still started the game";
    time.advanceSeconds(2);
    EXPECT_TRUE(pumpUntil([&] { return w.PhaseNow() == GamePhase::Running; }, 2500));
}

// The broker behind TLS with a certificate for 127.0.0.1 of the test's own authority.
class TlsBoardWindow : public BoardWindow {
protected:
    void SetUp() override
    {
        tls = true;
        BoardWindow::SetUp();
    }

    // The sign in the top row, while the clock is not connected.
    static QLabel* sign(TFormMain& w)
    {
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->accessibleName() == QStringLiteral("大会本部と未接続"))
                return l;
        return nullptr;
    }
};

TEST_F(TlsBoardWindow, AClockWithTheAuthoritysCertificatePublishesItsState)
{
    TFormMain& w = joined(broker->CaFile());
    EXPECT_TRUE(pumpUntil([&] { return seen.Last(TopicsFor(kTestEvent, 1)->state).has_value(); }));
    EXPECT_NE(seen.Last(TopicsFor(kTestEvent, 1)->state)->find(R"("phase":"ready")"), std::string::npos);
    // Told connected once its subscriptions are in place, a moment after its first state.
    EXPECT_TRUE(pumpUntil([&] {
        QLabel* l = sign(w);
        return !l || !l->isVisible();
    }));
}

TEST_F(TlsBoardWindow, AWrongAuthorityShowsTheSignWithTheReasonAndTheClockGoesOn)
{
    TFormMain& w = join(broker->OtherCaFile());
    QLabel* l = nullptr;
    EXPECT_TRUE(pumpUntil([&] {
        l = sign(w);
        return l && l->isVisible() && l->accessibleDescription() == QStringLiteral("ブローカーの証明書を確認できません");
    })) << (l ? l->accessibleDescription().toStdString() : "no sign");
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->text().startsWith(QStringLiteral("大会本部と未接続（ブローカーの証明書"))) << l->text().toStdString();
    // The game is the players' as always.
    ClockDriver(w).pressEnter();
    EXPECT_EQ(w.PhaseNow(), GamePhase::Running);
    EXPECT_FALSE(seen.Last(TopicsFor(kTestEvent, 1)->state).has_value());
}

} // namespace
