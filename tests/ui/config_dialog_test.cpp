// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog over a real main window: what it shows on opening, which of its
// reactions run for the user and which for its own code, what applying and closing do,
// the at-once writes and the piece toss.
#include "ui/bevel_label.h"
#include "ui/config_dialog.h"
#include "ui/config_tabs.h"
#include "ui/image_widget.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

class ConfigDialog : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        for (const char* name : {"歩(表).png", "歩(裏).png"}) {
            QImage pawn(6, 8, QImage::Format_RGB32);
            pawn.fill(Qt::yellow);
            ASSERT_TRUE(pawn.save(folda + "Data/" + QString::fromUtf8(name)));
        }
    }

    // The main window up, then the dialog opened over it (without its own event loop).
    TFormConfig& opened()
    {
        TFormMain& w = shown();
        TFormConfig& d = w.SettingsDialog();
        d.Load(window->SettingsNow());
        d.show();
        QApplication::setActiveWindow(&d);
        QCoreApplication::processEvents();
        return d;
    }

    // A user picking a row with the keyboard, as from the closed list.
    static void pick(QComboBox* list, int row)
    {
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex(), row);
    }

    // Key presses that carry their text, so Japanese is typed like ASCII.
    static void keys(QWidget* target, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
    }

    static void type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        keys(edit, text);
    }

    static bool shownIn(QWidget* w) { return !w->isHidden(); }

    QString configText()
    {
        QFile f(folda + "Config.ini");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// --- opening ---

TEST_F(ConfigDialog, OpeningFillsEveryControlFromTheMainWindow)
{
    TFormMain& w = shown();
    w.Fields().MaxTime = {5400, 5400};
    w.Fields().LimitTime = {70, 70};
    w.Fields().IsNoNokoriSecond = true;
    w.Fields().SpeakNokoriSeconds_MaxMin = {7, 0};
    w.Fields().SpeakNokoriSeconds_FirstSec = {50, 0};
    w.Fields().IsNoSpeakNokoriTime = {false, true};
    w.Fields().Taikyokusha = {"羽生", "藤井"};
    w.Fields().TaiKyokushaYomi = {"はぶ", "ふじい"};
    w.Fields().IsAddSan = false;
    w.setWindowTitle("竜王戦第3局");
    w.Fields().IsSetTaikyokuTime = true;
    w.Fields().TaikyokuStartTime = TimeOfDay(9, 5);
    w.Fields().TaikyokuStopTime[1] = kUnsetTime;
    w.Fields().VoiceNo = 3;

    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    EXPECT_EQ(d.windowTitle(), "くれないの設定");
    EXPECT_EQ(d.ComboBoxMaxTime->currentText(), "その他");
    EXPECT_EQ(d.LEMaxTimeHour->text(), "01");
    EXPECT_EQ(d.LEMaxTimeMinute->text(), "30");
    EXPECT_TRUE(shownIn(d.LEMaxTimeHour) && shownIn(d.LEMaxTimeMinute));
    EXPECT_EQ(d.ComboBoxLimitTime->currentText(), "その他");
    EXPECT_EQ(d.LELimitTime->text(), "70");
    EXPECT_TRUE(shownIn(d.LELimitTime));
    EXPECT_TRUE(d.CheckBoxNoNokoriSecond->isChecked());
    EXPECT_TRUE(shownIn(d.GroupBoxSpeakNokoriSeconds));
    EXPECT_TRUE(d.CheckBoxSpeakNokoriSeconds[kSente]->isChecked());
    EXPECT_EQ(d.ComboBoxSpeakNokoriSeconds_MaxMin[kSente]->currentIndex(), -1) << "7 is no row";
    EXPECT_EQ(d.ComboBoxSpeakNokoriSeconds_MaxMin[kSente]->currentText(), "7");
    EXPECT_EQ(d.ComboBoxSpeakNokoriSeconds_FirstSec[kSente]->currentText(), "50");
    EXPECT_FALSE(d.CheckBoxSpeakNokoriSeconds[kGote]->isChecked());
    EXPECT_TRUE(shownIn(d.PanelSpeakNokoriSeconds[kSente]));
    EXPECT_FALSE(shownIn(d.PanelSpeakNokoriSeconds[kGote]));
    EXPECT_TRUE(shownIn(d.LblSpeakNokoriSeconds));
    EXPECT_FALSE(d.CheckBoxNoSpeakNokoriTime[kSente]->isChecked());
    EXPECT_TRUE(d.CheckBoxNoSpeakNokoriTime[kGote]->isChecked());
    EXPECT_TRUE(d.CheckBoxIsToroku->isChecked());
    EXPECT_EQ(d.EditName0->text(), "羽生");
    EXPECT_EQ(d.EditYomi1->text(), "ふじい");
    EXPECT_FALSE(d.CheckBoxIsAddSan->isChecked());
    EXPECT_EQ(d.LETaikyokuName->text(), "竜王戦第3局");
    EXPECT_TRUE(shownIn(d.GroupBoxTaikyokuTime));
    EXPECT_EQ(d.EditTaikyokuStartHour->text(), "9");
    EXPECT_EQ(d.EditTaikyokuStartMinute->text(), "05");
    EXPECT_EQ(d.EditTaikyokuStopHour[1]->text(), "");
    EXPECT_EQ(d.EditTaikyokuRestartHour[1]->text(), "15");
    EXPECT_EQ(d.EditTaikyokuRestartMinute[1]->text(), "15");
    EXPECT_EQ(d.ComboBoxVoice->currentText(), "男声2");

    // Filling wrote nothing back and raised nothing.
    EXPECT_FALSE(d.IsConfigLoading);
    EXPECT_FALSE(d.TimesPending());
    EXPECT_FALSE(d.PlayersChanged());
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_MaxMin[kSente], 7);
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_FirstSec[kSente], 50);
    EXPECT_EQ(w.windowTitle(), "竜王戦第3局");
    EXPECT_EQ(voice->texts().size(), 0u);
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(ConfigDialog, NoPlayersRegisteredShowsTheBoxUntickedAndNoTossButton)
{
    TFormMain& w = shown();
    w.Fields().Taikyokusha = {"", ""};
    w.Fields().TaiKyokushaYomi = {"", ""};
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    EXPECT_FALSE(d.CheckBoxIsToroku->isChecked());
    EXPECT_FALSE(shownIn(d.PanelTaikyokusha));
    EXPECT_FALSE(shownIn(d.BtnFurigoma));
}

// --- which reactions run ---

TEST_F(ConfigDialog, ListsReactOnlyToTheUserEditsAndBoxesToCodeToo)
{
    TFormConfig& d = opened();
    d.ComboBoxMaxTime->setCurrentIndex(13);
    d.ComboBoxLimitTime->setCurrentIndex(4);
    EXPECT_FALSE(shownIn(d.LEMaxTimeHour)) << "code setting a list runs no reaction";
    EXPECT_FALSE(shownIn(d.LELimitTime));

    pick(d.ComboBoxMaxTime, 13);
    EXPECT_TRUE(d.TimesPending());
    EXPECT_TRUE(shownIn(d.LEMaxTimeHour) && shownIn(d.LEMaxTimeMinute));
    EXPECT_EQ(d.LEMaxTimeHour->text(), "") << "a first use shows empty edits";
    pick(d.ComboBoxMaxTime, 6);
    EXPECT_FALSE(shownIn(d.LEMaxTimeHour) || shownIn(d.LEMaxTimeMinute));

    d.LELimitTime->setText("90");
    EXPECT_TRUE(d.TimesPending()) << "an edit set by code counts";

    EXPECT_FALSE(d.PlayersChanged());
    d.CheckBoxIsAddSan->setChecked(false);
    EXPECT_TRUE(d.PlayersChanged()) << "a box set by code counts";
    d.CheckBoxIsAddSan->setChecked(true);
    EXPECT_FALSE(d.PlayersChanged()) << "back to the state it showed: nothing changed";
    d.EditName0->setText(d.EditName0->text());
    EXPECT_FALSE(d.PlayersChanged()) << "the text it already has changes nothing";
}

TEST_F(ConfigDialog, ChangesComeOnlyFromTheirOwnControls)
{
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    struct Change {
        const char* what;
        std::function<void()> act;
        bool time;
        bool players;
    };
    const Change changes[] = {
        {"whole minutes", [&] { d.CheckBoxNoNokoriSecond->setChecked(true); }, true, false},
        {"main-time hours", [&] { pick(d.ComboBoxMaxTime, 13); d.LEMaxTimeHour->setText("2"); }, true, false},
        {"a hidden main-time edit", [&] { d.LEMaxTimeHour->setText("2"); }, false, false},
        {"limit row", [&] { pick(d.ComboBoxLimitTime, 2); }, true, false},
        {"registered", [&] { d.CheckBoxIsToroku->setChecked(false); }, false, true},
        {"reading", [&] { d.EditYomi1->setText("かわ"); }, false, true},
        {"exchange", [&] { d.BtnChangeSengo->click(); }, false, true},
        {"title", [&] { d.LETaikyokuName->setText("王将戦"); }, false, false},
        {"silencing", [&] { d.CheckBoxNoSpeakNokoriTime[kGote]->setChecked(true); }, false, false},
        {"timetable box", [&] { d.CheckBoxIsSetTaikyokuTime->setChecked(true); }, false, false},
        {"timetable", [&] { d.EditTaikyokuStartHour->setText("11"); }, false, false},
        {"voice", [&] { pick(d.ComboBoxVoice, 0); }, false, false},
    };
    for (const Change& c : changes) {
        d.Load(window->SettingsNow());
        c.act();
        EXPECT_EQ(d.TimesPending(), c.time) << c.what;
        EXPECT_EQ(d.PlayersChanged(), c.players) << c.what;
    }
}

TEST_F(ConfigDialog, CountdownPerSideIsStoredAtOnce)
{
    TFormMain& w = shown();
    w.Fields().IsNoNokoriSecond = true;
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    d.ComboBoxSpeakNokoriSeconds_MaxMin[kSente]->setCurrentIndex(0);
    d.ComboBoxSpeakNokoriSeconds_FirstSec[kSente]->setCurrentIndex(4);
    d.CheckBoxSpeakNokoriSeconds[kSente]->setChecked(true);
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_MaxMin[kSente], 30);
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_FirstSec[kSente], 30);
    EXPECT_TRUE(shownIn(d.PanelSpeakNokoriSeconds[kSente]));
    EXPECT_TRUE(shownIn(d.LblSpeakNokoriSeconds));

    pick(d.ComboBoxSpeakNokoriSeconds_MaxMin[kSente], 3); // the blank row below "20"
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_MaxMin[kSente], 0);

    QLineEdit* typed = d.ComboBoxSpeakNokoriSeconds_MaxMin[kSente]->lineEdit();
    typed->clear();
    QTest::keyClick(typed, Qt::Key_1);
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_MaxMin[kSente], 1);
    QTest::keyClick(typed, Qt::Key_2);
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_MaxMin[kSente], 12);

    pick(d.ComboBoxSpeakNokoriSeconds_FirstSec[kSente], 8);
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_FirstSec[kSente], 50);
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_MaxMin[kGote], 0) << "the other side is untouched";

    d.CheckBoxSpeakNokoriSeconds[kSente]->setChecked(false);
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_MaxMin[kSente], 0);
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_FirstSec[kSente], 0);
    EXPECT_FALSE(shownIn(d.LblSpeakNokoriSeconds));
    d.close();
    d.Load(window->SettingsNow());
    d.show();
    EXPECT_FALSE(d.CheckBoxSpeakNokoriSeconds[kSente]->isChecked()) << "shown unticked on the next opening";
}

TEST_F(ConfigDialog, TickingWholeMinutesTurnsOffEachCountdownThatWasOn)
{
    TFormMain& w = shown();
    w.Fields().IsNoNokoriSecond = false;
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    // Turned on in an earlier opening in whole-minute mode, then that mode switched off.
    d.CheckBoxNoNokoriSecond->setChecked(true);
    d.CheckBoxSpeakNokoriSeconds[kGote]->setChecked(true);
    d.CheckBoxNoNokoriSecond->setChecked(false);
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_MaxMin[kGote], 30) << "unticking the mode keeps the numbers";
    EXPECT_TRUE(d.CheckBoxSpeakNokoriSeconds[kGote]->isChecked());
    EXPECT_FALSE(shownIn(d.GroupBoxSpeakNokoriSeconds));
    w.Fields().SpeakNokoriSeconds_MaxMin[kSente] = 5;

    d.CheckBoxNoNokoriSecond->setChecked(true);
    EXPECT_TRUE(shownIn(d.GroupBoxSpeakNokoriSeconds));
    EXPECT_FALSE(d.CheckBoxSpeakNokoriSeconds[kGote]->isChecked());
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_MaxMin[kGote], 0);
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_FirstSec[kGote], 0);
    EXPECT_EQ(w.Fields().SpeakNokoriSeconds_MaxMin[kSente], 5) << "a side whose box was unticked keeps its numbers";
}

TEST_F(ConfigDialog, TitleSilencingAndVisibilityFollowAtOnce)
{
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    type(d.LETaikyokuName, "棋聖");
    EXPECT_EQ(w.windowTitle(), "棋聖");
    QTest::keyClick(d.LETaikyokuName, Qt::Key_Backspace);
    EXPECT_EQ(w.windowTitle(), "棋") << "every keystroke";

    d.CheckBoxNoSpeakNokoriTime[kSente]->setChecked(true);
    EXPECT_TRUE(w.Fields().IsNoSpeakNokoriTime[kSente]);
    EXPECT_FALSE(w.Fields().IsNoSpeakNokoriTime[kGote]);

    d.EditName1->clear();
    EXPECT_FALSE(shownIn(d.BtnFurigoma));
    keys(d.EditName1, "谷川");
    EXPECT_TRUE(shownIn(d.BtnFurigoma));
    d.CheckBoxIsToroku->setChecked(false);
    EXPECT_FALSE(shownIn(d.PanelTaikyokusha));
}

TEST_F(ConfigDialog, TimetableEntriesAreReadAtEveryKeystroke)
{
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    d.EditTaikyokuStopHour[1]->clear();
    EXPECT_EQ(w.Fields().TaikyokuStopTime[1], kUnsetTime);
    EXPECT_TRUE(services.messages.isEmpty()) << "an empty hour is silent";

    type(d.EditTaikyokuStopHour[1], "24");
    EXPECT_EQ(services.messages, QStringList{"対局中断時刻2の設定が不正です。"});
    EXPECT_EQ(w.Fields().TaikyokuStopTime[1], kUnsetTime);
    EXPECT_EQ(d.EditTaikyokuStopHour[1]->text(), "24") << "the edit keeps its text";

    services.messages.clear();
    type(d.EditTaikyokuStopHour[1], "23");
    type(d.EditTaikyokuStopMinute[1], "59");
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.join('|').toStdString();
    EXPECT_DOUBLE_EQ(w.Fields().TaikyokuStopTime[1], TimeOfDay(23, 59));

    type(d.EditTaikyokuRestartMinute[2], "60");
    EXPECT_EQ(services.messages.last(), "対局再開時刻3の設定が不正です。");
    EXPECT_EQ(w.Fields().TaikyokuRestartTime[2], kUnsetTime);

    // "125" on the way to "12" reports at the keystroke that makes it invalid.
    services.messages.clear();
    d.EditTaikyokuStartHour->clear();
    QTest::keyClicks(d.EditTaikyokuStartHour, "125");
    EXPECT_EQ(services.messages, QStringList{"対局開始時刻の設定が不正です。"});
    QTest::keyClick(d.EditTaikyokuStartHour, Qt::Key_Backspace);
    EXPECT_DOUBLE_EQ(w.Fields().TaikyokuStartTime, TimeOfDay(12, 0));

    d.CheckBoxIsSetTaikyokuTime->setChecked(true);
    EXPECT_TRUE(w.Fields().IsSetTaikyokuTime);
    ClockDriver(w).widgets().LblStartCountDown->show();
    d.CheckBoxIsSetTaikyokuTime->setChecked(false);
    EXPECT_FALSE(w.Fields().IsSetTaikyokuTime);
    EXPECT_TRUE(ClockDriver(w).widgets().LblStartCountDown->isHidden());
    EXPECT_FALSE(shownIn(d.GroupBoxTaikyokuTime));
}

TEST_F(ConfigDialog, PickingAVoiceLoadsItAndSpeaksTheSample)
{
    TFormMain& w = shown();
    w.Fields().VoiceNo = 1;
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    pick(d.ComboBoxVoice, 0);
    EXPECT_EQ(w.Fields().VoiceNo, 0);
    ASSERT_FALSE(voice->texts().empty());
    EXPECT_EQ(voice->texts().back(), "こんなこ'えです。");

    const std::size_t spoken = voice->texts().size();
    pick(d.ComboBoxVoice, 4);
    EXPECT_EQ(w.Fields().VoiceNo, 4);
    EXPECT_EQ(services.messages.last(), "声のデータが存在しないためしゃべることができません。");
    EXPECT_EQ(voice->texts().size(), spoken) << "no voice, no sample";
}

// --- applying ---

TEST_F(ConfigDialog, ApplyingNewTimesAndPlayersResetsTheClock)
{
    TFormMain& w = shown();
    w.ChangeTeban(); // a game under way, then paused
    w.BtnStopTimerClick(nullptr);
    ASSERT_NE(w.Fields().Teban, kNoSide);
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    pick(d.ComboBoxMaxTime, 13);
    type(d.LEMaxTimeHour, "1");
    type(d.LEMaxTimeMinute, "30");
    type(d.EditName0, "羽生");
    type(d.EditYomi0, "はぶ");
    services.proceedAnswers = {true};
    d.BtnOK->click();

    EXPECT_EQ(services.confirmations.size(), 1) << "the paused game is asked for";
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(w.Fields().MaxTime, (std::array<int, 2>{5400, 5400}));
    EXPECT_EQ(w.Fields().NokoriTime, (std::array<int, 2>{5400, 5400}));
    EXPECT_EQ(w.Fields().Teban, kNoSide);
    EXPECT_EQ(ClockDriver(w).figures(kSente), "01:30:00");
    EXPECT_EQ(ClockDriver(w).figures(kGote), "01:30:00");
    EXPECT_EQ(ClockDriver(w).maxTimeText(), "1時間30分");
    EXPECT_EQ(ClockDriver(w).nameCaption(kSente), "先手 羽生");
    EXPECT_EQ(w.Fields().Taikyokusha[kSente], "羽生");
    EXPECT_EQ(w.Fields().TaiKyokushaYomi[kSente], "はぶ");
    EXPECT_FALSE(d.TimesPending() || d.PlayersChanged()) << "what was applied is what the dialog shows now";
}

TEST_F(ConfigDialog, ApplyingPlayersAloneLeavesThePausedGame)
{
    TFormMain& w = shown();
    w.ChangeTeban();
    w.BtnStopTimerClick(nullptr);
    const int teban = w.Fields().Teban;
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    d.CheckBoxIsToroku->setChecked(false);
    d.BtnOK->click();
    EXPECT_EQ(w.Fields().Teban, teban);
    EXPECT_EQ(w.Fields().Taikyokusha, (std::array<std::string, 2>{}));
    EXPECT_EQ(w.Fields().TaiKyokushaYomi, (std::array<std::string, 2>{}));
    EXPECT_FALSE(w.Fields().IsAddSan);
    EXPECT_EQ(ClockDriver(w).nameCaption(kSente), "先手");
    EXPECT_EQ(ClockDriver(w).nameCaption(kGote), "後手");
}

TEST_F(ConfigDialog, ARefusedApplyChangesNothing)
{
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    pick(d.ComboBoxMaxTime, 8); // 3時間
    d.CheckBoxNoNokoriSecond->setChecked(true);
    pick(d.ComboBoxLimitTime, 4);
    type(d.LELimitTime, "25");
    type(d.EditName1, "谷川");
    d.BtnOK->click();

    EXPECT_EQ(services.messages.last(), "持ち時間消費後の制限時間は10秒以上10秒単位で正の整数を入力してください。");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), d.LELimitTime);
    EXPECT_EQ(w.Fields().MaxTime[kSente], 3600);
    EXPECT_FALSE(w.Fields().IsNoNokoriSecond);
    EXPECT_EQ(w.Fields().Taikyokusha[kGote], "川口") << "the players wait for the times";
    EXPECT_TRUE(d.TimesPending() && d.PlayersChanged());
}

TEST_F(ConfigDialog, RefusedMainTimesPointAtTheirEdit)
{
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    pick(d.ComboBoxMaxTime, 13);
    const struct {
        const char* hours;
        const char* minutes;
        QLineEdit* atFault;
        const char* message;
    } cases[] = {
        {"99999999999", "0", d.LEMaxTimeHour, "持ち時間は正の整数を入力してください。"},
        {"10000", "0", d.LEMaxTimeHour, "持ち時間は正の整数を入力してください。"},
        {"1", "61", d.LEMaxTimeMinute, "持ち時間は1分から59分を入力してください。"},
    };
    for (const auto& c : cases) {
        d.LEMaxTimeHour->setText(c.hours);
        d.LEMaxTimeMinute->setText(c.minutes);
        // Refused from the other page too: the edit at fault comes to the front.
        d.PageControl1->setCurrentWidget(d.TabSheetTaikyoku);
        d.BtnOK->click();
        EXPECT_EQ(services.messages.last(), c.message) << c.hours << " " << c.minutes;
        EXPECT_EQ(d.focusWidget(), c.atFault) << c.hours << " " << c.minutes;
        EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheetMaxTime);
        EXPECT_EQ(w.Fields().MaxTime[kSente], 3600);
    }
}

TEST_F(ConfigDialog, EachTimeControlShowsItsFieldsAndReachesTheClock)
{
    const struct {
        int row;
        bool limit, wholeMinutes, units, increment;
        const char* infoCaption;
        const char* infoValue;
    } cases[] = {
        {1, false, false, false, false, "消費後", "切れ負け"},
        {2, true, true, true, false, "1手30秒・考慮", "2分×3回"},
        {3, false, false, false, true, "1手ごとに加算", "+15秒"},
        {0, true, true, false, false, "消費後1手", "30秒以内"},
    };
    TFormConfig& d = opened();
    TFormMain& w = *window;
    for (const auto& c : cases) {
        if (!d.isVisible()) {
            d.Load(window->SettingsNow());
            d.show();
        }
        pick(d.ComboBoxTimeMode, c.row);
        EXPECT_EQ(!d.GroupBoxLimitTime->isHidden(), c.limit) << c.row;
        EXPECT_EQ(!d.CheckBoxNoNokoriSecond->isHidden(), c.wholeMinutes) << c.row;
        EXPECT_EQ(!d.PanelKouryo->isHidden(), c.units) << c.row;
        EXPECT_EQ(!d.PanelIncrement->isHidden(), c.increment) << c.row;
        type(d.LEKouryoCount, "3");
        type(d.LEKouryoTime, "120");
        type(d.LEIncrementTime, "15");
        d.BtnOK->click();
        EXPECT_EQ(static_cast<int>(w.Fields().TimeMode), c.row);
        EXPECT_EQ(ClockDriver(w).widgets().LblLimitTimeCaption->text(), c.infoCaption);
        EXPECT_EQ(ClockDriver(w).limitTimeText(), c.infoValue);
    }
    EXPECT_EQ(w.Fields().KouryoCount, 3);
    EXPECT_EQ(w.Fields().KouryoTime, 120);
    EXPECT_EQ(w.Fields().IncrementTime, 15);
}

TEST_F(ConfigDialog, GoteMayHaveAMainTimeOfItsOwn)
{
    TFormConfig& d = opened();
    TFormMain& w = *window;
    EXPECT_TRUE(d.LEMaxTimeGoteHour->isHidden());
    d.CheckBoxMaxTimeGote->click();
    EXPECT_FALSE(d.LEMaxTimeGoteHour->isHidden());
    type(d.LEMaxTimeGoteHour, "0");
    type(d.LEMaxTimeGoteMinute, "30");
    d.BtnOK->click();
    EXPECT_EQ(w.Fields().MaxTime, (std::array<int, 2>{3600, 1800}));
    EXPECT_EQ(w.Fields().NokoriTime, (std::array<int, 2>{3600, 1800}));
    EXPECT_EQ(ClockDriver(w).figures(kGote), "00:30:00");

    d.Load(window->SettingsNow());
    d.show();
    EXPECT_TRUE(d.CheckBoxMaxTimeGote->isChecked()) << "the dialog shows what the clock has";
    EXPECT_EQ(d.LEMaxTimeGoteMinute->text(), "30");
}

TEST_F(ConfigDialog, ARefusedUnitCountPointsAtItsEditAndChangesNothing)
{
    TFormConfig& d = opened();
    TFormMain& w = *window;
    pick(d.ComboBoxTimeMode, 2);
    type(d.LEKouryoCount, "0");
    d.PageControl1->setCurrentWidget(d.TabSheetTaikyoku);
    d.BtnOK->click();
    EXPECT_EQ(services.messages.last(), "考慮時間の回数は1回から99回までの整数を入力してください。");
    EXPECT_EQ(d.focusWidget(), d.LEKouryoCount);
    EXPECT_EQ(w.Fields().TimeMode, TimeControl::Byoyomi);
}

// A reading is checked like the times: one the voice cannot say is refused, naming the
// character, and nothing of the players is applied; katakana of either width is read.
TEST_F(ConfigDialog, AReadingTheVoiceCannotSayIsRefusedByItsCharacter)
{
    const struct {
        const char* reading;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {"ふじいFUJII", "先手の読み「ふじいFUJII」の「F」は読み上げられません。ひらがなかカタカナで入力してください。"},
        {"藤井", "先手の読み「藤井」の「藤」は読み上げられません。ひらがなかカタカナで入力してください。"},
        {"<NUM VAL=99999999999>",
         "先手の読み「<NUM VAL=99999999999>」の「<」は読み上げられません。ひらがなかカタカナで入力してください。"},
        {"フジイ", nullptr},
        {"ﾌｼﾞｲ", nullptr},
    };
    for (const auto& c : cases) {
        TFormConfig& d = opened();
        TFormMain& w = *window;
        type(d.EditName0, "藤井");
        type(d.EditYomi0, c.reading);
        d.PageControl1->setCurrentWidget(d.TabSheetMaxTime);
        const qsizetype before = services.messages.size();
        d.BtnOK->click();
        if (c.refusal) {
            ASSERT_EQ(services.messages.size(), before + 1) << c.reading;
            EXPECT_EQ(services.messages.last(), QString::fromUtf8(c.refusal));
            EXPECT_EQ(d.focusWidget(), d.EditYomi0) << c.reading;
            EXPECT_TRUE(d.isVisible()) << c.reading;
            EXPECT_EQ(w.Fields().Taikyokusha[kSente], "山田") << "nothing of the players is applied";
        } else {
            EXPECT_EQ(services.messages.size(), before) << c.reading;
            EXPECT_EQ(w.Fields().TaiKyokushaYomi[kSente], c.reading);
        }
        d.close();
        window.reset();
    }
}

// --- closing ---

// Closing rewrites Config.ini when a value differs from the one the dialog opened with,
// the values written at once included, and leaves it alone otherwise.
TEST_F(ConfigDialog, ClosingWritesConfigIniOnlyWhenAValueChanged)
{
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    ASSERT_TRUE(!QFile::exists(folda + "Config.ini") || QFile::remove(folda + "Config.ini"));
    d.Load(window->SettingsNow());
    d.show();
    d.close();
    EXPECT_FALSE(QFile::exists(folda + "Config.ini")) << "nothing changed, nothing written";

    d.Load(window->SettingsNow());
    d.show();
    d.CheckBoxNoSpeakNokoriTime[kGote]->setChecked(true);
    d.LETaikyokuName->setText("棋王戦");
    d.close();
    const QString ini = configText();
    EXPECT_TRUE(ini.contains("[TaikyokuName]\nValue=棋王戦")) << ini.toStdString();
}

TEST_F(ConfigDialog, ClosingWithNothingPendingAsksNothing)
{
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    d.LETaikyokuName->setText("叡王戦"); // written at once, no flag
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(services.questions.isEmpty());
    EXPECT_EQ(w.windowTitle(), "叡王戦");
}

TEST_F(ConfigDialog, ClosingWithChangesAsksAndNoKeepsOnlyTheAtOnceValues)
{
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    type(d.EditName0, "大山");
    d.CheckBoxNoSpeakNokoriTime[kGote]->setChecked(true);
    services.answers = {false};
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(services.questions, QStringList{"変更を反映しますか?"});
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(w.Fields().Taikyokusha[kSente], "山田");
    EXPECT_TRUE(w.Fields().IsNoSpeakNokoriTime[kGote]);
}

TEST_F(ConfigDialog, NoToTheQuestionTakesATypedTitleBackToo)
{
    TFormMain& w = shown();
    w.setWindowTitle("竜王戦第1局");
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    d.LETaikyokuName->setText("叡王戦");
    type(d.EditName0, "大山");
    services.answers = {false};
    d.BtnCancel->click();
    ASSERT_EQ(services.questions, QStringList{"変更を反映しますか?"});
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(w.windowTitle(), "竜王戦第1局") << "いいえ: the title as it was";
    d.Load(window->SettingsNow());
    d.show();
    EXPECT_EQ(d.LETaikyokuName->text(), "竜王戦第1局");
    d.hide();
}

TEST_F(ConfigDialog, YesWithAFailingCheckStaysOpenAtTheEditAtFault)
{
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    pick(d.ComboBoxMaxTime, 13);
    type(d.LEMaxTimeMinute, "75");
    services.answers = {true};
    d.close();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), d.LEMaxTimeMinute);
    EXPECT_EQ(services.messages.last(), "持ち時間は1分から59分を入力してください。");

    type(d.LEMaxTimeMinute, "45");
    services.answers = {true};
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(w.Fields().MaxTime[kGote], 45 * 60);
}

// --- the piece toss ---

TEST_F(ConfigDialog, PieceTossOutcomes)
{
    const struct {
        Pawns pawns;
        bool addSan;
        const char* message;
        const char* sente;
    } cases[] = {
        {{true, true, true, true, true}, true, "振り駒の結果、山田さんの先手となりました。", "山田"},
        {{true, false, true, false, true}, true, "振り駒の結果、山田さんの先手となりました。", "山田"},
        {{false, true, false, true, false}, true, "振り駒の結果、川口さんの先手となりました。", "川口"},
        {{false, false, false, false, false}, false, "振り駒の結果、川口の先手となりました。", "川口"},
    };
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    for (const auto& c : cases) {
        d.Load(window->SettingsNow());
        d.show();
        d.CheckBoxIsAddSan->setChecked(c.addSan);
        d.ThrowFu = [&c] { return c.pawns; };
        d.BtnFurigoma->click();
        EXPECT_TRUE(shownIn(d.PanelFurigoma));
        EXPECT_TRUE(shownIn(d.BtnFurigomaStart));
        for (TImage* fu : d.ImgFu)
            EXPECT_TRUE(fu->FileName().endsWith("歩(表).png"));
        d.BtnFurigomaStart->click();
        EXPECT_EQ(services.informations.last(), c.message);
        EXPECT_EQ(d.EditName0->text(), c.sente);
        EXPECT_EQ(d.EditYomi0->text(), c.sente == std::string("山田") ? "やまだ" : "かわぐち");
        EXPECT_EQ(d.PlayersChanged(), c.sente != std::string("山田") || !c.addSan);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(d.ImgFu[i]->FileName().endsWith("歩(表).png"), c.pawns[i]) << i;
        EXPECT_FALSE(shownIn(d.BtnFurigomaStart));
        EXPECT_TRUE(shownIn(d.PanelFurigoma)) << "the thrown pawns stay on view";
        services.answers = {false};
        d.close();
        EXPECT_FALSE(shownIn(d.PanelFurigoma)) << "closing puts the toss away";
        EXPECT_EQ(w.Fields().Taikyokusha[kSente], "山田") << "No keeps the main window's players";
    }
}

TEST_F(ConfigDialog, ExchangeTwiceRestoresTheEditsAndChangesNothing)
{
    TFormConfig& d = opened();
    d.BtnChangeSengo->click();
    EXPECT_EQ(d.EditName0->text(), "川口");
    EXPECT_EQ(d.EditYomi1->text(), "やまだ");
    d.BtnChangeSengo->click();
    EXPECT_EQ(d.EditName0->text(), "山田");
    EXPECT_EQ(d.EditYomi0->text(), "やまだ");
    EXPECT_FALSE(d.PlayersChanged()) << "exchanged back: nothing to apply";
}

TEST_F(ConfigDialog, AMissingPawnPictureStopsTheTossAndExchangesNothing)
{
    ASSERT_TRUE(QFile::remove(folda + "Data/歩(裏).png"));
    TFormConfig& d = opened();
    d.ThrowFu = [] { return Pawns{false, false, false, false, false}; };
    const auto informations = services.informations.size(); // the first-run greeting
    d.BtnFurigoma->click();
    d.BtnFurigomaStart->click();
    ASSERT_FALSE(services.messages.isEmpty());
    EXPECT_TRUE(services.messages.last().contains("歩(裏).png")) << services.messages.last().toStdString();
    EXPECT_EQ(services.informations.size(), informations) << "no result announced";
    EXPECT_EQ(d.EditName0->text(), "山田");
    EXPECT_FALSE(d.PlayersChanged());
}

// --- from the menu, as a user does it, to Config.ini ---

TEST_F(ConfigDialog, MenuOpensTheDialogAndWhatItSetIsKeptAtClose)
{
    TFormMain& w = shown();
    ASSERT_TRUE(ClockDriver(w).action(Command::Settings)->isEnabled());
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TFormConfig& d = w.SettingsDialog();
        ran = d.isVisible() && d.isModal();
        pick(d.ComboBoxMaxTime, 13);
        type(d.LEMaxTimeHour, "1");
        type(d.LEMaxTimeMinute, "30");
        type(d.EditName1, "佐藤");
        type(d.LETaikyokuName, "王座戦第2局");
        pick(d.ComboBoxVoice, 0);
        d.BtnOK->click();
    });
    ClockDriver(w).action(Command::Settings)->trigger();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ClockDriver(w).nameCaption(kGote), "後手 佐藤");
    w.close();
    const QString ini = configText();
    EXPECT_TRUE(ini.contains("[MaxTime]\nValue=5400")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Name1=佐藤")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("[TaikyokuName]\nValue=王座戦第2局")) << ini.toStdString();
}

// The dialog is made after the window's first paint and owns no setting: what the file
// sets reaches the clock and the file again without it, and the dialog made later shows it.
TEST_F(ConfigDialog, SettingsFromTheFileNeedNoDialogAndShowInTheOneMadeLater)
{
    TFormMain& first = shown();
    first.Fields().MaxTime = {5400, 5400};
    first.Fields().Taikyokusha = {"羽生", "藤井"};
    first.setWindowTitle("竜王戦第3局");
    first.close();
    const QString written = configText();
    ASSERT_TRUE(written.contains("[MaxTime]\nValue=5400")) << written.toStdString();
    window.reset();

    TFormMain& unpainted = open();
    EXPECT_FALSE(unpainted.HasSettingsDialog());
    EXPECT_EQ(ClockDriver(unpainted).nameCaption(kSente), "先手 羽生");
    EXPECT_EQ(ClockDriver(unpainted).maxTimeText(), "1時間30分");
    EXPECT_EQ(unpainted.windowTitle(), "竜王戦第3局");
    unpainted.close();
    EXPECT_FALSE(unpainted.HasSettingsDialog());
    // All but the outer size, which a window never shown does not have.
    const auto settings = [](const QString& ini) { return ini.section("[WindowSize]", 0, 0).toStdString(); };
    EXPECT_EQ(settings(configText()), settings(written)) << "a run that never made the dialog keeps every setting";
    window.reset();

    TFormMain& w = shown();
    EXPECT_TRUE(w.HasSettingsDialog());
    QString maxTime, hours, minutes, name, title;
    QTimer::singleShot(0, [&] {
        TFormConfig& d = w.SettingsDialog();
        maxTime = d.ComboBoxMaxTime->currentText();
        hours = d.LEMaxTimeHour->text();
        minutes = d.LEMaxTimeMinute->text();
        name = d.EditName0->text();
        title = d.LETaikyokuName->text();
        d.close();
    });
    ClockDriver(w).action(Command::Settings)->trigger();
    EXPECT_EQ(maxTime, "その他");
    EXPECT_EQ(hours, "01");
    EXPECT_EQ(minutes, "30");
    EXPECT_EQ(name, "羽生");
    EXPECT_EQ(title, "竜王戦第3局");
}

TEST_F(ConfigDialog, TabsAreRedWhenShownAndGreyOtherwise)
{
    TFormConfig& d = opened();
    QTabBar* tabs = d.PageControl1->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabRect(0).size(), QSize(320, 40));
    auto colourAt = [tabs](int tab) { return tabs->grab().toImage().pixelColor(tabs->tabRect(tab).topLeft() + QPoint(4, 4)); };
    EXPECT_EQ(colourAt(0), QColor(183, 6, 6));
    EXPECT_EQ(colourAt(1), QColor(128, 128, 128));
    d.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(colourAt(0), QColor(128, 128, 128));
    EXPECT_EQ(colourAt(1), QColor(183, 6, 6));
    // The caption sits in the middle of its tab, measured from the top of the strip.
    const QPoint at = TConfigTabs::CaptionPosition(QRect(320, 0, 320, 40), QSize(200, 26));
    EXPECT_EQ(at, QPoint(380, 7));
}

TEST_F(ConfigDialog, EveryControlHasAnAccessibleName)
{
    TFormConfig& d = opened();
    QStringList unnamed;
    for (QWidget* c : d.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) ||
                             qobject_cast<QCheckBox*>(c) || qobject_cast<QPushButton*>(c);
        // The text field inside an editable list is named through its list.
        if (control && c->accessibleName().isEmpty() && !qobject_cast<QComboBox*>(c->parentWidget()))
            unnamed << c->metaObject()->className() + QStringLiteral(" ") + c->objectName();
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
    QStringList names;
    for (QLineEdit* e : d.findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(e->parentWidget()))
            names << e->accessibleName();
    EXPECT_EQ(names.removeDuplicates(), 0) << "edits told apart: " << names.join(", ").toStdString();
}


// --- one-line texts, keys and small screens ---

TEST_F(ConfigDialog, NamesAndTitleAreOneLineOfAtMostTheFilesLength)
{
    TFormConfig& d = opened();
    const QString long300 = QString(300, QChar(u'駒'));
    // A character outside the basic plane is two units; it is kept whole or not at all.
    const QString pairAtTheEnd = QString(255, QChar(u'a')) + QString::fromUcs4(U"\U0001F600x");
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {"羽生\r\n善治", "羽生 善治"},
        {"羽生\n善治\r", "羽生 善治 "},
        {QString("一") + QChar(0x2028) + "二", "一 二"},
        {long300, long300.left(256)},
        {pairAtTheEnd, pairAtTheEnd.left(257)},
    };
    for (QLineEdit* edit : {d.EditName0, d.EditYomi0, d.EditName1, d.EditYomi1, d.LETaikyokuName}) {
        for (const auto& c : cases) {
            // As a paste arrives: inserted at the cursor.
            edit->clear();
            edit->insert(c.typed);
            EXPECT_EQ(edit->text(), c.kept) << edit->accessibleName().toStdString();
        }
    }
    d.LETaikyokuName->clear();
    d.LETaikyokuName->insert("王将戦\n第1局");
    EXPECT_EQ(window->windowTitle(), "王将戦 第1局") << "the title bar gets one line";
}

TEST_F(ConfigDialog, EnterPressesOkFromTheFieldsAndAFocusedButtonItself)
{
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    for (QWidget* from : std::initializer_list<QWidget*>{d.EditName0, d.ComboBoxMaxTime, d.CheckBoxIsToroku,
                                                        d.ComboBoxSpeakNokoriSeconds_MaxMin[kSente]->lineEdit()}) {
        d.Load(window->SettingsNow());
        d.show();
        QApplication::setActiveWindow(&d);
        d.EditName1->setText("中原");
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible()) << from->metaObject()->className();
        EXPECT_EQ(w.Fields().Taikyokusha[kGote], "中原");
        w.Fields().Taikyokusha[kGote] = "川口";
    }
    // A focused button takes Enter for itself: 先手/後手交換 exchanges, and the dialog stays.
    d.Load(window->SettingsNow());
    d.show();
    QApplication::setActiveWindow(&d);
    d.PageControl1->setCurrentWidget(d.TabSheetTaikyoku);
    d.BtnChangeSengo->setFocus();
    QTest::keyClick(d.BtnChangeSengo, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.EditName0->text(), "川口");
    d.hide();
}

TEST_F(ConfigDialog, CancelClosesWithoutApplyingAfterTheQuestionWhereOneIsDue)
{
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    d.BtnCancel->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(services.questions.isEmpty());

    d.Load(window->SettingsNow());
    d.show();
    d.EditName0->setText("木村");
    services.answers = {false};
    d.BtnCancel->click();
    EXPECT_EQ(services.questions, QStringList{"変更を反映しますか?"});
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(w.Fields().Taikyokusha[kSente], "山田");
}

TEST_F(ConfigDialog, FitsASmallScreenWithOkAndCancelInSight)
{
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    const QRect work = w.screen()->availableGeometry();
    d.CentreOnScreen();
    d.Load(window->SettingsNow());
    d.show();
    QCoreApplication::processEvents();
    if (work.height() >= TFormConfig::kDesignSize.height() && work.width() >= TFormConfig::kDesignSize.width()) {
        EXPECT_EQ(d.size(), TFormConfig::kDesignSize);
        GTEST_SKIP() << "the test screen has room for the whole dialog";
    }
    EXPECT_TRUE(work.contains(d.frameGeometry())) << "inside the work area";
    for (QWidget* button : {static_cast<QWidget*>(d.BtnOK), static_cast<QWidget*>(d.BtnCancel)}) {
        const QRect inDialog(button->mapTo(&d, QPoint(0, 0)), button->size());
        EXPECT_TRUE(d.rect().contains(inDialog)) << button->accessibleName().toStdString();
    }
    EXPECT_GT(d.ScrollBox1->verticalScrollBar()->maximum() + d.ScrollBox1->horizontalScrollBar()->maximum(), 0)
        << "the pages scroll";
    // The last control of the page comes into view when Tab reaches it.
    d.PageControl1->setCurrentWidget(d.TabSheetTaikyoku);
    d.ComboBoxVoice->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.ComboBoxVoice, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QRect voice(d.ComboBoxVoice->mapTo(d.ScrollBox1->viewport(), QPoint(0, 0)), d.ComboBoxVoice->size());
    EXPECT_TRUE(d.ScrollBox1->viewport()->rect().contains(voice));
    d.hide();
}

TEST_F(ConfigDialog, MinimisedItComesBackWithTheClock)
{
    TFormConfig& d = opened();
    d.showMinimized();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.isMinimized());
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(ConfigDialog, TabGoesThroughTheFieldsThenOkAndCancel)
{
    TFormConfig& d = opened();
    QList<QWidget*> stops;
    QWidget* w = d.PageControl1->findChild<QTabBar*>();
    ASSERT_NE(w, nullptr);
    w->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 12 && !stops.contains(QApplication::focusWidget()); ++i) {
        stops << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_GE(stops.size(), 3);
    EXPECT_EQ(stops[stops.size() - 2], d.BtnOK);
    EXPECT_EQ(stops.last(), d.BtnCancel);
    EXPECT_FALSE(stops.contains(d.ScrollBox1)) << "no stop without a name";
}

} // namespace

namespace {

class ConfigDialogKeys : public WindowFixture {};

// Ctrl+Tab and Ctrl+Shift+Tab turn the page from any control, and the tabs take the focus.
TEST_F(ConfigDialogKeys, CtrlTabTurnsThePageFromAnyControl)
{
    TFormMain& w = shown();
    TFormConfig& d = w.SettingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    QApplication::setActiveWindow(&d);
    QCoreApplication::processEvents();
    d.PageControl1->setCurrentIndex(0);
    d.ComboBoxMaxTime->setFocus();
    QTest::keyClick(d.ComboBoxMaxTime, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d.PageControl1->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), d.PageControl1->tabBar());
    d.BtnOK->setFocus();
    QTest::keyClick(d.BtnOK, Qt::Key_Tab, Qt::ControlModifier);
    // The next page, or the first again after the last.
    EXPECT_EQ(d.PageControl1->currentIndex(), 2 % d.PageControl1->count()) << "from the buttons below the pages too";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d.PageControl1->currentIndex(), 1);
    d.hide();
}

} // namespace
