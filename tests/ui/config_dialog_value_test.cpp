// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog with no clock at all: it is opened with values, writes the values
// of its at-once controls through SettingsActions, and hands back what the user chose.
#include "fake_desktop_services.h"
#include "ui/config_dialog.h"
#include "ui/live_address_window.h"
#include "ui/live_view_group.h"
#include "ui/settings_actions.h"
#include "ui/tournament_group.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

// Stands in for the program behind the dialog. Each setting handed over is appended to a vector in
// call order and answered as a success (true or an empty string), so a test can check how often
// the dialog called, in what order and with what.
class RecordedActions final : public SettingsActions {
public:
    DesktopServices& Services() override { return services; }
    void ApplyAtOnce(const AtOnceSettings& values, const AtOnceSettings& before) override
    {
        // The arguments arrive as new, then old, and are stored the other way round: first is the
        // state before the change, second the state after it.
        atOnce.emplace_back(before, values);
    }
    bool TryVoice(int voice, const std::string& sample) override
    {
        voices.emplace_back(voice, sample);
        return true;
    }
    bool ConfirmLosingGame(const QString& question, const QString& proceed) override
    {
        // The answer comes from the fake desktop, so a test decides it by filling
        // services.proceedAnswers before the click.
        return services.confirm(nullptr, question, proceed);
    }
    QString ApplyLiveView(bool enabled, int port, bool lan) override
    {
        // The call carries no fourth value, so that member stays empty in the record.
        live.push_back({enabled, port, lan, {}});
        return {};
    }
    QString LivePageAddress(const QString& path) const override
    {
        // Follows the last recorded ApplyLiveView call, not the values the dialog was loaded with:
        // the address is empty until a call has enabled the view. The port is fixed at 9000
        // whatever port was recorded.
        return live.empty() || !live.back().enabled ? QString() : QStringLiteral("http://127.0.0.1:9000") + path;
    }
    TLiveAddressWindow* LiveAddresses(QWidget*) override { return nullptr; }
    QString ApplyTournament(const TournamentSettings& settings) override
    {
        tournaments.push_back(settings);
        return {};
    }
    QString SetTournamentPassword(const std::string& password) override
    {
        passwords.push_back(password);
        return {};
    }

    FakeDesktopServices services;
    std::vector<std::pair<AtOnceSettings, AtOnceSettings>> atOnce; // before, after
    std::vector<std::pair<int, std::string>> voices;
    std::vector<LiveViewSettings> live;
    std::vector<TournamentSettings> tournaments;
    std::vector<std::string> passwords;
};

class ConfigDialogValues : public testing::Test {
protected:
    // Listens to both signals before any test opens the dialog, so no emission is missed. Joining
    // the empty path ends the folder name with a separator.
    ConfigDialogValues()
        : dialog(actions, std::filesystem::path(folder.path().toStdString()) / "")
    {
        QObject::connect(&dialog, &TFormConfig::Applied, [this](const SettingsValues& chosen, const SettingsChanges& c) {
            applied.emplace_back(chosen, c);
        });
        QObject::connect(&dialog, &TFormConfig::Closed, [this](const SettingsChanges& c) { closed.push_back(c); });
    }

    static SettingsInput Input()
    {
        SettingsInput input;
        SettingsValues& v = input.values;
        // 5400 s is 1 h 30 min, which the dialog has to split into "01" and "30". Both sides get
        // the same time.
        v.times.maxTime = v.times.goteMaxTime = 5400;
        v.times.limitTime = 60;
        v.players = {{"羽生", "藤井"}, {"はぶ", "ふじい"}, false};
        v.atOnce.title = "竜王戦第3局";
        v.atOnce.timetableOn = true;
        v.atOnce.startTime = TimeOfDay(9, 5);
        v.atOnce.voice = 3;
        // Indexed by side: the second entry is kGote's, so only that box starts ticked.
        v.atOnce.silenced = {false, true};
        input.live = {true, 9001, true, "0123456789abcdef0123456789abcdef"};
        input.tournament.enabled = true;
        input.tournament.event = "名人戦";
        input.tournament.board = 4;
        // Only the fact that a password exists is passed in, never its text; the field can show no
        // more than a placeholder.
        input.hasTournamentPassword = true;
        return input;
    }

    void open(const SettingsInput& input)
    {
        dialog.Load(input);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
    }

    // Replaces the text key by key, so a control that acts at once reports several times: "12"
    // over an old text passes through "", "1" and "12". Tests using this on such controls look at
    // the last record instead of counting.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Key presses that carry their text, so Japanese is typed like ASCII.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }

    // Declaration order matters: folder and actions are built before the dialog that is given
    // them, and are destroyed after it.
    QTemporaryDir folder;
    RecordedActions actions;
    TFormConfig dialog;
    std::vector<std::pair<SettingsValues, SettingsChanges>> applied;
    std::vector<SettingsChanges> closed;
};

TEST_F(ConfigDialogValues, OpensWithTheValuesItIsGivenAndAsksTheClockNothing)
{
    open(Input());
    TFormConfig& d = dialog;
    EXPECT_EQ(d.ComboBoxMaxTime->currentText(), "その他");
    EXPECT_EQ(d.LEMaxTimeHour->text(), "01");
    EXPECT_EQ(d.LEMaxTimeMinute->text(), "30");
    EXPECT_EQ(d.ComboBoxLimitTime->currentText(), "60秒");
    EXPECT_EQ(d.EditName0->text(), "羽生");
    EXPECT_EQ(d.EditYomi1->text(), "ふじい");
    EXPECT_FALSE(d.CheckBoxIsAddSan->isChecked());
    EXPECT_EQ(d.LETaikyokuName->text(), "竜王戦第3局");
    EXPECT_TRUE(d.CheckBoxIsSetTaikyokuTime->isChecked());
    EXPECT_EQ(d.EditTaikyokuStartHour->text(), "9");
    EXPECT_EQ(d.EditTaikyokuStartMinute->text(), "05");
    EXPECT_EQ(d.ComboBoxVoice->currentIndex(), 3);
    EXPECT_TRUE(d.CheckBoxNoSpeakNokoriTime[kGote]->isChecked());
    EXPECT_TRUE(d.GroupBoxLiveView->CheckBoxLiveView->isChecked());
    EXPECT_EQ(d.GroupBoxLiveView->EditLivePort->value(), 9001);
    EXPECT_TRUE(d.GroupBoxLiveView->RadioLan->isChecked());
    EXPECT_EQ(d.GroupBoxTournament->EditEvent->text(), "名人戦");
    EXPECT_EQ(d.GroupBoxTournament->EditBoard->value(), 4);
    EXPECT_EQ(d.GroupBoxTournament->EditPassword->placeholderText(), "（保存済み）");

    // Filling the controls must not count as an edit, or closing an untouched dialog would ask a
    // question and report changes.
    EXPECT_FALSE(d.TimesPending());
    EXPECT_FALSE(d.PlayersChanged());
    EXPECT_TRUE(actions.atOnce.empty()) << "filling writes nothing back";
    EXPECT_TRUE(actions.live.empty());
    EXPECT_TRUE(actions.voices.empty());

    d.close();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_FALSE(closed[0].any()) << "nothing to write into Config.ini";
    EXPECT_TRUE(applied.empty());
    EXPECT_TRUE(actions.services.questions.isEmpty());
}

TEST_F(ConfigDialogValues, AtOnceControlsHandTheirValueOverAtEveryChange)
{
    open(Input());
    TFormConfig& d = dialog;
    // The cursor stands at the end of the loaded title, so one key removes one character and gives
    // exactly one record.
    QTest::keyClick(d.LETaikyokuName, Qt::Key_Backspace);
    ASSERT_EQ(actions.atOnce.size(), 1u);
    EXPECT_EQ(actions.atOnce[0].first.title, "竜王戦第3局");
    EXPECT_EQ(actions.atOnce[0].second.title, "竜王戦第3");

    d.CheckBoxNoSpeakNokoriTime[kSente]->setChecked(true);
    ASSERT_EQ(actions.atOnce.size(), 2u);
    EXPECT_EQ(actions.atOnce[1].second.silenced, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(actions.atOnce[1].second.title, "竜王戦第3") << "each change carries the others as they are";

    type(d.EditTaikyokuStopHour[0], "12");
    type(d.EditTaikyokuStopMinute[0], "00");
    EXPECT_DOUBLE_EQ(actions.atOnce.back().second.stopTimes[0], TimeOfDay(12, 0));

    // Home jumps from entry 3 to entry 0. One choice does two things: it tries the voice and hands
    // the new index over with the other at-once values.
    QTest::keyClick(d.ComboBoxVoice, Qt::Key_Home);
    ASSERT_EQ(actions.voices.size(), 1u);
    EXPECT_EQ(actions.voices[0], (std::pair<int, std::string>{0, "こんなこ'えです。"}));
    EXPECT_EQ(actions.atOnce.back().second.voice, 0);

    d.GroupBoxLiveView->EditLivePort->setValue(9100);
    ASSERT_EQ(actions.live.size(), 1u);
    EXPECT_EQ(actions.live[0].port, 9100);
    EXPECT_TRUE(actions.live[0].lan);

    // The tournament group waits for its button: six typed letters leave a single password record,
    // the whole word.
    type(d.GroupBoxTournament->EditPassword, "secret");
    d.GroupBoxTournament->BtnApply->click();
    EXPECT_EQ(actions.passwords, std::vector<std::string>{"secret"});
    ASSERT_EQ(actions.tournaments.size(), 1u);
    EXPECT_EQ(actions.tournaments[0].event, "名人戦");

    d.close();
    ASSERT_EQ(closed.size(), 1u);
    // Values already written through the actions are still reported on closing, while Applied
    // stays silent because it is kept for OK's times and players.
    EXPECT_TRUE(closed[0].atOnce && closed[0].any());
    EXPECT_FALSE(closed[0].times || closed[0].players);
    EXPECT_TRUE(applied.empty()) << "the times and players were not touched";
}

TEST_F(ConfigDialogValues, OkHandsBackTheChosenValuesOnceTheGameMayBeLost)
{
    open(Input());
    TFormConfig& d = dialog;
    // Only the hour is replaced; the loaded 30 minutes stay, giving 2 * 3600 + 30 * 60 = 9000 s.
    type(d.LEMaxTimeHour, "2");
    type(d.EditName1, "谷川");
    type(d.EditYomi1, "たにがわ");
    // No answer is queued yet, so the fake declines and the dialog must stay open with its edits
    // for the second click.
    d.BtnOK->click();
    ASSERT_EQ(actions.services.confirmations.size(), 1) << "new times reset the clock: asked first";
    EXPECT_EQ(actions.services.proceedButtons[0], "反映してリセット(&R)");
    EXPECT_TRUE(applied.empty()) << "キャンセル applies nothing";
    EXPECT_TRUE(d.isVisible());

    actions.services.proceedAnswers = {true};
    d.BtnOK->click();
    ASSERT_EQ(applied.size(), 1u);
    const auto& [chosen, changes] = applied[0];
    EXPECT_EQ(chosen.times.maxTime, 2 * 3600 + 30 * 60);
    EXPECT_EQ(chosen.times.goteMaxTime, chosen.times.maxTime);
    EXPECT_EQ(chosen.times.limitTime, 60);
    EXPECT_EQ(chosen.players.names, (std::array<std::string, 2>{"羽生", "谷川"}));
    EXPECT_EQ(chosen.players.readings[kGote], "たにがわ");
    EXPECT_FALSE(chosen.players.addSan);
    EXPECT_EQ(chosen.atOnce.title, "竜王戦第3局");
    // The players-only test below sets just the third flag; the first two come on here with the
    // edited time.
    EXPECT_EQ(changes, (SettingsChanges{true, true, true, false}));
    EXPECT_FALSE(d.isVisible());
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_TRUE(closed[0].times && closed[0].players);
}

TEST_F(ConfigDialogValues, PlayersAloneAreAppliedWithoutTheQuestionOfTheClock)
{
    open(Input());
    // Swaps the two sides' names without touching the times, so OK has no reason to ask about the
    // clock.
    dialog.BtnChangeSengo->click();
    dialog.BtnOK->click();
    EXPECT_TRUE(actions.services.confirmations.isEmpty());
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].first.players.names, (std::array<std::string, 2>{"藤井", "羽生"}));
    EXPECT_EQ(applied[0].second, (SettingsChanges{false, false, true, false}));
}

TEST_F(ConfigDialogValues, NoToTheQuestionHandsTheTitleBackAndAppliesNothing)
{
    open(Input());
    // The title reaches the actions while it is typed, before the question is asked. Answering no
    // therefore takes another call that restores the loaded title, not merely a skipped one.
    type(dialog.LETaikyokuName, "王将戦");
    type(dialog.EditName0, "大山");
    // Plain yes or no questions draw on answers, separate from the proceedAnswers used for losing
    // the game.
    actions.services.answers = {false};
    dialog.close();
    EXPECT_EQ(actions.services.questions, QStringList{"変更を反映しますか?"});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(applied.empty());
    // Stops the test here if nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(actions.atOnce.empty());
    EXPECT_EQ(actions.atOnce.back().second.title, "竜王戦第3局");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_FALSE(closed[0].any()) << "the title is back as it was";
}

// Without a clock under it, the dialog is placed on its own screen.
TEST_F(ConfigDialogValues, CentresWithoutAClock)
{
    // Called before the dialog is loaded or shown, so placing it must not depend on either. The
    // check asks only that its centre lies within the usable screen area, not that it is exactly
    // centred.
    dialog.CentreOnScreen();
    open(Input());
    const QRect work = dialog.screen()->availableGeometry();
    EXPECT_TRUE(work.contains(dialog.geometry().center()));
}

} // namespace
