// SPDX-License-Identifier: GPL-3.0-or-later
// Two players, two keys, two halves of the window; and the arbiter's correction of a
// stopped clock.
#include "clock/player_keys.h"
#include "storage/game_file.h"
#include "ui/bevel_label.h"
#include "ui/config_dialog.h"
#include "ui/key_capture_button.h"
#include "ui/move_log_window.h"
#include "ui/time_correction_dialog.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

class Players : public WindowFixture {
protected:
    // A key as the X server reports it: Qt's code, and the keysym that names it.
    static void sendKey(QObject* target, QEvent::Type type, const char* name, bool repeat = false)
    {
        static ulong stamp = 1000;
        const unsigned sym = KeySymOf(name);
        const Qt::Key qtKey = sym == KeySymOf("Shift_L") || sym == KeySymOf("Shift_R") ? Qt::Key_Shift
                              : sym == KeySymOf("F13")                                 ? Qt::Key_F13
                              : sym == KeySymOf("KP_Enter")                            ? Qt::Key_Enter
                                                                                       : Qt::Key_Z;
        QKeyEvent key(type, qtKey, Qt::NoModifier, 50, sym, 0, QString(), repeat);
        key.setTimestamp(stamp += 40);
        QCoreApplication::sendEvent(target, &key);
    }
    static void press(const ClockDriver& w, const char* name)
    {
        sendKey(w.window().windowHandle(), QEvent::KeyPress, name);
        sendKey(w.window().windowHandle(), QEvent::KeyRelease, name);
        QCoreApplication::processEvents();
        w.handComesBack();
    }
    static void clickAt(const ClockDriver& w, QPoint p)
    {
        w.click(p);
        QCoreApplication::processEvents();
    }
    static void touchAt(const ClockDriver& w, QPoint p)
    {
        static QPointingDevice* screen = QTest::createTouchDevice();
        QTest::touchEvent(w.window().windowHandle(), screen).press(0, p, w.window().windowHandle());
        QTest::touchEvent(w.window().windowHandle(), screen).release(0, p, w.window().windowHandle());
        QCoreApplication::processEvents();
        w.handComesBack();
    }
    ClockDriver withKeys(PlayerKeys keys = {true, "Shift_L", "Shift_R"})
    {
        ClockDriver w = shown();
        w.setPlayerKeys(keys);
        return w;
    }
    static QPoint leftHalf(const ClockDriver& w) { return {w.window().width() / 4, w.window().height() / 3}; }
    static QPoint rightHalf(const ClockDriver& w) { return {w.window().width() * 3 / 4, w.window().height() / 3}; }
};

TEST_F(Players, EachKeyEndsOnlyItsOwnPlayersMove)
{
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "panels swapped" : "sente on the left");
        ClockDriver w = withKeys();
        if (swapped)
            w.swapPanels();
        const char* senteKey = swapped ? "Shift_R" : "Shift_L";
        const char* goteKey = swapped ? "Shift_L" : "Shift_R";
        EXPECT_TRUE(w.hint().contains(goteKey)) << w.hint().toStdString();

        press(w, senteKey);
        EXPECT_EQ(w.sideToMove(), kNoSide) << "先手 does not start their own clock";
        w.pressEnter();
        EXPECT_EQ(w.sideToMove(), kNoSide) << "the shared Enter ends nothing in this mode";
        press(w, goteKey);
        ASSERT_EQ(w.sideToMove(), kSente) << "後手 starts 先手's clock";
        press(w, goteKey);
        EXPECT_EQ(w.sideToMove(), kSente) << "the other player's key does nothing";
        press(w, senteKey);
        EXPECT_EQ(w.sideToMove(), kGote);
        EXPECT_EQ(w.moveCount(), 1);
        press(w, senteKey);
        EXPECT_EQ(w.sideToMove(), kGote);
        press(w, goteKey);
        EXPECT_EQ(w.sideToMove(), kSente);
        EXPECT_EQ(w.moveCount(), 2);

        // Paused, neither key does anything.
        w.stopButton();
        press(w, senteKey);
        press(w, goteKey);
        EXPECT_EQ(w.moveCount(), 2);
        window.reset();
    }
}

TEST_F(Players, AHeldKeyIsOneMove)
{
    ClockDriver w = withKeys({true, "F13", "KP_Enter"});
    press(w, "KP_Enter");
    ASSERT_EQ(w.sideToMove(), kSente);
    sendKey(w.window().windowHandle(), QEvent::KeyPress, "F13");
    QCoreApplication::processEvents();
    ASSERT_EQ(w.sideToMove(), kGote);
    // The key stays down: the X server repeats it, some repeats without their flag.
    for (int i = 0; i < 5; ++i)
        sendKey(w.window().windowHandle(), QEvent::KeyPress, "F13", i % 2 == 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.moveCount(), 1);
    sendKey(w.window().windowHandle(), QEvent::KeyRelease, "F13");
    w.handComesBack();
    press(w, "KP_Enter");
    EXPECT_EQ(w.moveCount(), 2);
}

// A key held down for a second ends the move as always and then reads the clock, when the
// players chose it; let go sooner, or with the setting off, it reads nothing.
TEST_F(Players, ALongPressReadsTheClockWhenChosen)
{
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "chosen" : "not chosen");
        ClockDriver w = withKeys({true, "Shift_L", "Shift_R", chosen});
        press(w, "Shift_R"); // 後手 starts
        const auto wait = [](int ms) {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < ms)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        };
        const std::size_t before = voice->texts().size();
        press(w, "Shift_L"); // a short press
        wait(1300);
        EXPECT_EQ(voice->texts().size(), before) << "a short press reads nothing";
        sendKey(w.window().windowHandle(), QEvent::KeyPress, "Shift_R");
        QCoreApplication::processEvents();
        EXPECT_EQ(w.moveCount(), 2) << "the move ends at the press";
        wait(1300);
        sendKey(w.window().windowHandle(), QEvent::KeyRelease, "Shift_R");
        if (chosen) {
            ASSERT_EQ(voice->texts().size(), before + 1);
            // The clock ran on meanwhile: the reading is of the game as it stood then.
            EXPECT_EQ(voice->texts().back().rfind("せんての/ばん、<NUMK VAL=3 COUNTER=て>め。", 0), 0u)
                << voice->texts().back();
        } else {
            EXPECT_EQ(voice->texts().size(), before);
        }
        window.reset();
        voice = std::make_unique<FakeVoice>((folda + "f1/libkoe.so").toStdString());
    }
}

TEST_F(Players, ClicksAndTouchesCountOnlyOnTheHalfOfThePlayerToMove)
{
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "click");
        ClockDriver w = withKeys();
        const auto tap = [&](QPoint p) { touch ? touchAt(w, p) : clickAt(w, p); };
        tap(leftHalf(w));
        EXPECT_EQ(w.sideToMove(), kNoSide);
        tap(rightHalf(w));
        ASSERT_EQ(w.sideToMove(), kSente);
        tap(rightHalf(w));
        EXPECT_EQ(w.sideToMove(), kSente) << "a touch on the waiting player's half";
        tap(leftHalf(w));
        EXPECT_EQ(w.sideToMove(), kGote);
        EXPECT_EQ(w.moveCount(), 1);
        // The stop button is still the stop button.
        clickAt(w, w.widgets().BtnStopTimer->geometry().center());
        EXPECT_EQ(w.stopCaption(), "時計スタート");
        EXPECT_EQ(w.moveCount(), 1);
        window.reset();
    }
}

TEST_F(Players, OffByDefaultAndOffMeansEnterAndAnyClick)
{
    ClockDriver w = shown();
    EXPECT_FALSE(w.playerKeys().enabled);
    press(w, "Shift_R");
    EXPECT_EQ(w.sideToMove(), kNoSide);
    clickAt(w, leftHalf(w));
    EXPECT_EQ(w.sideToMove(), kSente);
    w.pressEnter();
    EXPECT_EQ(w.sideToMove(), kGote);
}

TEST_F(Players, TheSettingsDialogTakesAKeyByItsPressAndKeepsItInTheFile)
{
    ClockDriver w = shown();
    TFormConfig& d = w.settingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    EXPECT_FALSE(d.BtnPlayerKeyLeft->isEnabled());
    d.CheckBoxPlayerKeys->setChecked(true);
    EXPECT_TRUE(w.playerKeys().enabled);
    ASSERT_TRUE(d.BtnPlayerKeyLeft->isEnabled());

    d.BtnPlayerKeyLeft->click();
    EXPECT_EQ(d.BtnPlayerKeyLeft->text(), "キーを押してください");
    sendKey(d.BtnPlayerKeyLeft, QEvent::KeyPress, "F13");
    EXPECT_EQ(d.BtnPlayerKeyLeft->KeyName(), "F13");
    EXPECT_EQ(w.playerKeys().left, "F13");
    EXPECT_TRUE(d.BtnPlayerKeyLeft->text().endsWith("F13"));

    // The other player's key, and one of the clock's own, are refused with the reason.
    d.BtnPlayerKeyRight->click();
    sendKey(d.BtnPlayerKeyRight, QEvent::KeyPress, "F13");
    EXPECT_EQ(w.playerKeys().right, "Shift_R");
    EXPECT_TRUE(d.LblPlayerKeyProblem->text().contains("もう一人")) << d.LblPlayerKeyProblem->text().toStdString();
    d.BtnPlayerKeyRight->click();
    EXPECT_TRUE(d.LblPlayerKeyProblem->text().isEmpty());
    {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9, KeySymOf("Escape"), 0);
        QCoreApplication::sendEvent(d.BtnPlayerKeyRight, &escape);
    }
    EXPECT_FALSE(d.BtnPlayerKeyRight->IsCapturing()) << "Escape gives up the capture";
    EXPECT_TRUE(d.isVisible()) << "and does not close the dialog";
    d.BtnPlayerKeyRight->click();
    sendKey(d.BtnPlayerKeyRight, QEvent::KeyPress, "z");
    EXPECT_EQ(w.playerKeys().right, "z");
    d.close();
    QCoreApplication::processEvents();

    w.window().close();
    QFile config(folda + "Config.ini");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray text = config.readAll();
    EXPECT_TRUE(text.contains("[PlayerKeys]\nEnabled=1\nLeft=F13\nRight=z\n")) << text.toStdString();
    window.reset();

    ClockDriver again = shown();
    EXPECT_EQ(again.playerKeys(), (PlayerKeys{true, "F13", "z"}));
}

TEST_F(Players, WhileTheLogWindowHasTheFocusThePlayersKeysStillPlay)
{
    ClockDriver w = withKeys();
    press(w, "Shift_R"); // 後手 starts 先手's clock
    ASSERT_EQ(w.sideToMove(), kSente);
    w.trigger(Command::MoveLog);
    QCoreApplication::processEvents();
    ASSERT_NE(w.moveLogWindow(), nullptr);
    QWindow* log = w.moveLogWindow()->windowHandle();
    ASSERT_NE(log, nullptr);
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        sendKey(log, type, "Shift_L");
    QCoreApplication::processEvents();
    EXPECT_EQ(w.sideToMove(), kGote) << "先手's key ended the move from the 消費時間 window";
    EXPECT_EQ(w.moveCount(), 1);
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        sendKey(log, type, "z");
    EXPECT_EQ(w.sideToMove(), kGote) << "any other key stays the window's";
    EXPECT_TRUE(w.moveLogWindow()->isVisible());
}

// --- the correction ---

class Correction : public Players {
protected:
    // Opens the dialog from the item and lets `fill` set it before OK; the dialog is
    // modal, so the filling runs from the event loop.
    void correct(const ClockDriver& w, const std::function<void(TimeCorrectionDialog&)>& fill, bool ok = true)
    {
        QTimer::singleShot(0, &w.window(), [&] {
            auto* d = w.window().findChild<TimeCorrectionDialog*>();
            ASSERT_NE(d, nullptr);
            fill(*d);
            if (ok)
                d->Buttons->button(QDialogButtonBox::Ok)->click();
            if (d->isVisible())
                d->reject();
        });
        w.trigger(Command::Correction);
    }
};

TEST_F(Correction, OnlyAStoppedClockCanBeCorrected)
{
    ClockDriver w = shown();
    EXPECT_FALSE(w.enabled(Command::Correction)) << "ready";
    w.pressEnter();
    EXPECT_FALSE(w.enabled(Command::Correction)) << "running";
    w.key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(w.window().findChild<TimeCorrectionDialog*>(), nullptr);
    w.stopButton();
    EXPECT_TRUE(w.enabled(Command::Correction)) << "paused";
    w.stopButton();
    EXPECT_FALSE(w.enabled(Command::Correction)) << "resumed";
    w.reset();
    EXPECT_FALSE(w.enabled(Command::Correction));

    // After a time over answered No, the arbiter may put the clock right.
    w.fields().MaxTime = {0, 0};
    w.reset();
    w.pressEnter();
    for (int k = 1; k <= 30; ++k)
        w.tick();
    QCoreApplication::processEvents();
    ASSERT_EQ(services.questions.size(), 1);
    EXPECT_TRUE(w.enabled(Command::Correction));
}

TEST_F(Correction, DuringAPauseSetsTheFiguresKeepsARecordAndResumes)
{
    ClockDriver w = shown();
    w.pressEnter();
    for (int k = 1; k <= 70; ++k)
        w.tick();
    w.stopButton();
    ASSERT_EQ(w.fields().NokoriTime[kSente], 3600 - 70);

    correct(w, [](TimeCorrectionDialog& d) {
        EXPECT_EQ(d.Nokori[kSente].Seconds(), 3600 - 70) << "the dialog opens with the figures as they are";
        d.Nokori[kSente].Set(3600);
        d.Nokori[kGote].Set(45 * 60);
        d.Tesu->setValue(4);
    });
    EXPECT_EQ(w.fields().NokoriTime[kSente], 3600);
    EXPECT_EQ(w.fields().NokoriTime[kGote], 45 * 60);
    EXPECT_EQ(w.moveCount(), 4);
    EXPECT_EQ(w.figures(kSente), "01:00:00");
    EXPECT_EQ(w.figures(kGote), "00:45:00");
    EXPECT_EQ(w.moveCountText(), "4手");
    EXPECT_EQ(w.stopCaption(), "時計スタート") << "still paused, as a loaded game";
    ASSERT_EQ(w.fields().Corrections.size(), 3u);
    EXPECT_EQ(w.fields().Corrections[0], (TimeCorrection{0, "先手の残り時間", "00:58:50", "01:00:00"}));

    // Saved and loaded: the record comes back with the game.
    services.nextFileName = folda + "corrected.ini";
    w.save();
    ProfileLoad saved = LoadProfileFile((folda + "corrected.ini").toStdString());
    ASSERT_TRUE(saved.file);
    EXPECT_EQ(saved.file->Value("Corrections", "Count"), "3");

    w.stopButton();
    w.tick();
    EXPECT_EQ(w.fields().NokoriTime[kSente], 3599) << "resumed from the corrected figure";
}

TEST_F(Correction, ARefusedValueSaysWhyAndChangesNothing)
{
    ClockDriver w = shown();
    w.fields().MaxTime = {0, 0};
    w.reset();
    w.pressEnter();
    for (int k = 1; k <= 10; ++k)
        w.tick();
    w.stopButton();
    const GameFields before = w.fields();
    QString shown;
    correct(w, [&](TimeCorrectionDialog& d) {
        d.Used[kSente].Set(30);
        d.Buttons->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(d.isVisible()) << "OK refused";
        shown = d.Problem->text();
        d.Buttons->button(QDialogButtonBox::Cancel)->click();
    }, false);
    EXPECT_TRUE(shown.contains("30秒より短く")) << shown.toStdString();
    EXPECT_EQ(w.fields().KeikaTime, before.KeikaTime);
    EXPECT_TRUE(w.fields().Corrections.empty());
}

TEST_F(Correction, TheDialogShowsTheSidesWhereThePanelsAreAndOnlyTheMoveUnderWay)
{
    ClockDriver w = shown();
    w.pressEnter();
    w.stopButton();
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "panels swapped" : "sente on the left");
        if (swapped)
            w.swapPanels();
        TimeCorrectionDialog d(w.fields(), &w.window(), w.sentePanelOnLeft());
        d.show();
        QCoreApplication::processEvents();
        const auto x = [&](int side) { return d.Nokori[side].hours->mapTo(&d, QPoint(0, 0)).x(); };
        EXPECT_EQ(x(kSente) < x(kGote), !swapped) << "each side where its clock is";
        // 先手 to move: 後手's time is its last move's, which nothing here changes.
        EXPECT_TRUE(d.Used[kSente].seconds->isEnabled());
        EXPECT_FALSE(d.Used[kGote].seconds->isEnabled());
        d.Teban[kGote]->click();
        EXPECT_TRUE(d.Used[kGote].seconds->isEnabled()) << "given the turn, 後手's move is under way";
        EXPECT_FALSE(d.Used[kSente].seconds->isEnabled());
    }
}

TEST_F(Correction, AfterATimeOverWentOnTheDialogTakesItsOwnValues)
{
    ClockDriver w = shown();
    w.fields().MaxTime = {0, 0};
    w.reset();
    w.pressEnter();
    for (int k = 1; k <= 30; ++k)
        w.tick();
    QCoreApplication::processEvents(); // いいえ: the game goes on
    ASSERT_TRUE(w.enabled(Command::Correction));
    bool closed = false;
    correct(w, [&](TimeCorrectionDialog& d) {
        d.Nokori[kGote].Set(60);
        d.Buttons->button(QDialogButtonBox::Ok)->click();
        closed = !d.isVisible();
        EXPECT_FALSE(d.Problem->isVisible()) << d.Problem->text().toStdString();
    }, false);
    EXPECT_TRUE(closed) << "OK took the figures as they stood";
    EXPECT_EQ(w.fields().NokoriTime[kGote], 60);
}

TEST_F(Correction, LoadingOverACorrectedPausedGameAsksFirst)
{
    ClockDriver w = shown();
    services.nextFileName = folda + "other.ini";
    w.save(); // a game not started, to load later
    w.pressEnter();
    for (int k = 1; k <= 20; ++k)
        w.tick();
    w.stopButton();
    correct(w, [](TimeCorrectionDialog& d) { d.Nokori[kSente].Set(3000); });
    ASSERT_EQ(w.fields().Corrections.size(), 1u);
    w.trigger(Command::Load); // Ctrl+O, answered キャンセル
    ASSERT_EQ(services.confirmations.size(), 1);
    EXPECT_TRUE(services.confirmations[0].contains("読み込むと")) << services.confirmations[0].toStdString();
    EXPECT_EQ(w.fields().NokoriTime[kSente], 3000) << "the game stays";
    EXPECT_EQ(w.fields().Corrections.size(), 1u);
    services.proceedAnswers = {true};
    w.trigger(Command::Load);
    EXPECT_EQ(w.sideToMove(), kNoSide) << "loaded";
    EXPECT_TRUE(w.fields().Corrections.empty());
}

TEST_F(Correction, EveryControlOfTheDialogHasAName)
{
    ClockDriver w = shown();
    w.fields().TimeMode = TimeControl::Kouryo;
    TimeCorrectionDialog d(w.fields(), &w.window());
    for (QWidget* c : d.findChildren<QWidget*>()) {
        if (qobject_cast<QSpinBox*>(c) || qobject_cast<QRadioButton*>(c)) {
            EXPECT_FALSE(c->accessibleName().isEmpty()) << c->metaObject()->className();
        }
    }
    EXPECT_NE(d.Units[kSente], nullptr);
    EXPECT_EQ(d.Units[kGote]->accessibleName(), "後手の考慮時間の残り回数");
}

} // namespace
