// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's behaviour: filling the controls from the values it is given, what
// each control does when it changes, applying and closing.
#include "config_dialog.h"

#include "key_capture_button.h"

#include "../clock/config_rules.h"
#include "../clock/time_control.h"
#include "../speech/speakable.h"
#include "desktop_services.h"
#include "live_view_group.h"
#include "tournament_group.h"
#include "settings_actions.h"
#include "voice_list.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

namespace {

// Handles two kinds of settings in two ways. Title, timetable, voice, keys and countdown go
// through ApplyAtOnce as soon as a control changes; times and players stay in the controls until
// BtnOKClick reads them. Load fills the controls with IsConfigLoading set, then records in shown_
// and shownTimeInput_ what they would yield, and pending changes are measured against that mark.
// Closing runs through closeEvent, which lets FormCloseQuery ask, apply or refuse before FormClose
// emits Closed.
const QString kSample = QStringLiteral("こんなこ'えです。");
const QString kApplyQuestion = QStringLiteral("変更を反映しますか?");

// Q and S carry texts between Qt's UTF-16 and the UTF-8 strings of the settings.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string S(const QString& s)
{
    return s.toStdString();
}

} // namespace

// The combo boxes use activated, which only the user's choice emits, so code that sets a row must
// adjust the dialog itself. toggled and textChanged also fire when code changes a control; that is
// why the reactions that store a value look at IsConfigLoading first.
void TFormConfig::FormCreate()
{
    // Every control that shares a reaction passes its row or side along.
    connect(ComboBoxMaxTime, &QComboBox::activated, this, &TFormConfig::ComboBoxMaxTimeChange);
    connect(CheckBoxNoNokoriSecond, &QCheckBox::toggled, this, &TFormConfig::CheckBoxNoNokoriSecondClick);
    connect(ComboBoxLimitTime, &QComboBox::activated, this, &TFormConfig::ComboBoxLimitTimeChange);
    connect(ComboBoxTimeMode, &QComboBox::activated, this, &TFormConfig::ComboBoxTimeModeChange);
    connect(CheckBoxMaxTimeGote, &QCheckBox::toggled, this, &TFormConfig::CheckBoxMaxTimeGoteClick);
    for (int side : {kSente, kGote}) {
        connect(CheckBoxSpeakNokoriSeconds[side], &QCheckBox::toggled, this,
                [this, side] { CheckBoxSpeakNokoriSeconds_SenteClick(side); });
        connect(ComboBoxSpeakNokoriSeconds_MaxMin[side], &QComboBox::activated, this,
                [this, side] { ComboBoxSpeakNokoriSeconds_MaxMin_SenteChange(side); });
        // activated does not report typing into the editable box, so the line edit is connected as
        // well. textEdited, unlike textChanged, stays silent when FormShow sets the text.
        connect(ComboBoxSpeakNokoriSeconds_MaxMin[side]->lineEdit(), &QLineEdit::textEdited, this,
                [this, side] { ComboBoxSpeakNokoriSeconds_MaxMin_SenteChange(side); });
        connect(ComboBoxSpeakNokoriSeconds_FirstSec[side], &QComboBox::activated, this,
                [this, side] { ComboBoxSpeakNokoriSeconds_FirstSec_SenteChange(side); });
        connect(CheckBoxNoSpeakNokoriTime[side], &QCheckBox::toggled, this,
                [this, side] { CheckBoxNoSpeakNokoriTime_SenteClick(side); });
    }
    connect(LETaikyokuName, &QLineEdit::textChanged, this, &TFormConfig::LETaikyokuNameChange);
    connect(CheckBoxIsToroku, &QCheckBox::toggled, this, &TFormConfig::CheckBoxIsTorokuClick);
    for (QLineEdit* e : {EditName0, EditYomi0, EditName1, EditYomi1})
        connect(e, &QLineEdit::textChanged, this, &TFormConfig::EditName0Change);
    connect(CheckBoxIsAddSan, &QCheckBox::toggled, this, &TFormConfig::EditName0Change);
    connect(BtnFurigoma, &QPushButton::clicked, this, &TFormConfig::BtnFurigomaClick);
    connect(BtnChangeSengo, &QPushButton::clicked, this, &TFormConfig::BtnChangeSengoClick);
    connect(BtnFurigomaStart, &QPushButton::clicked, this, &TFormConfig::BtnFurigomaStartClick);
    connect(CheckBoxIsSetTaikyokuTime, &QCheckBox::toggled, this, &TFormConfig::CheckBoxIsSetTaikyokuTimeClick);
    connect(EditTaikyokuStartHour, &QLineEdit::textChanged, this, &TFormConfig::EditTaikyokuStartHourChange);
    connect(EditTaikyokuStartMinute, &QLineEdit::textChanged, this, &TFormConfig::EditTaikyokuStartHourChange);
    for (int row = 0; row < 3; ++row) {
        for (QLineEdit* e : {EditTaikyokuStopHour[row], EditTaikyokuStopMinute[row]})
            connect(e, &QLineEdit::textChanged, this, [this, row] { EditTaikyokuStopHour0Change(row); });
        for (QLineEdit* e : {EditTaikyokuRestartHour[row], EditTaikyokuRestartMinute[row]})
            connect(e, &QLineEdit::textChanged, this, [this, row] { EditTaikyokuRestartHour0Change(row); });
    }
    connect(ComboBoxVoice, &QComboBox::activated, this, &TFormConfig::ComboBoxVoiceChange);
    connect(CheckBoxPlayerKeys, &QCheckBox::toggled, this, &TFormConfig::PlayerKeysChange);
    connect(CheckBoxLongPressReads, &QCheckBox::toggled, this, &TFormConfig::PlayerKeysChange);
    connect(CheckBoxSpeakEachMove, &QCheckBox::toggled, this, [this](bool on) {
        if (IsConfigLoading)
            return;
        AtOnceSettings values = atOnce_;
        values.speakEachMove = on;
        ApplyAtOnce(values);
    });
    for (KeyCaptureButton* button : {BtnPlayerKeyLeft, BtnPlayerKeyRight}) {
        KeyCaptureButton* other = button == BtnPlayerKeyLeft ? BtnPlayerKeyRight : BtnPlayerKeyLeft;
        // Asked with the name of the key pressed; an empty string means there is no objection.
        // Each button holds a pointer to the other and asks for its key at that moment, so the
        // comparison follows later changes. Key symbols are compared rather than names, so two
        // names for one symbol count as the same key.
        button->Refusal = [other](const std::string& name) {
            if (!IsUsablePlayerKey(name))
                return QStringLiteral("%1 キーは時計の操作に使うので選べません。別のキーを押してください。")
                    .arg(QString::fromStdString(name));
            if (KeySymOf(name) == KeySymOf(other->KeyName()))
                return QStringLiteral("%1 キーはもう一人の対局者のキーです。別のキーを押してください。")
                    .arg(QString::fromStdString(name));
            return QString();
        };
        connect(button, &KeyCaptureButton::keyChosen, this, &TFormConfig::PlayerKeysChange);
        connect(button, &KeyCaptureButton::keyRefused, this, [this](const QString& reason) {
            LblPlayerKeyProblem->setText(reason);
            LblPlayerKeyProblem->adjustSize();
        });
        // A new attempt starts without the reason the last key was refused.
        connect(button, &QPushButton::clicked, LblPlayerKeyProblem, &QLabel::clear);
    }
    PageControl1->setCurrentWidget(TabSheetMaxTime);
}

// --- opening, applying, closing ---

void TFormConfig::Load(SettingsInput input)
{
    // input_ keeps the values the dialog was opened with: FormCloseQuery takes the old title from
    // it, and FormClose compares the final values with it.
    input_ = std::move(input);
    FormShow();
}

void TFormConfig::FormShow()
{
    // Filling the controls sets off the reactions connected in FormCreate. While this is set they
    // may still show and hide parts of the dialog, but they store nothing; without it, half-filled
    // controls would be written to the clock.
    IsConfigLoading = true;
    const TimeSettings& times = input_.values.times;
    const Players& players = input_.values.players;
    const AtOnceSettings& atOnce = input_.values.atOnce;
    atOnce_ = atOnce;
    GroupBoxLiveView->Load(input_.live);
    GroupBoxTournament->Load(input_.tournament, input_.hasTournamentPassword);

    const MaxTimeChoice maxTime = MaxTimeChoiceFor(times.maxTime);
    ComboBoxMaxTime->setCurrentIndex(maxTime.row);
    if (maxTime.row == kMaxTimeOtherRow) {
        LEMaxTimeHour->setText(Q(maxTime.hours));
        LEMaxTimeMinute->setText(Q(maxTime.minutes));
    }

    // Must come before the countdown boxes are filled: when this tick changes to on, its reaction
    // unticks both of them, and would undo the loop below if it ran later.
    CheckBoxNoNokoriSecond->setChecked(times.wholeMinutes);
    if (times.wholeMinutes) {
        for (int side : {kSente, kGote}) {
            const int maxMin = atOnce.countdownMinutes[side];
            const int firstSec = atOnce.countdownFirstSecond[side];
            // A countdown needs both numbers. 5 minutes with first second 0 is shown as off, which
            // matches the 0 and 0 stored when the box is unticked.
            if (maxMin >= 1 && firstSec >= 1) {
                CheckBoxSpeakNokoriSeconds[side]->setChecked(true);
                QComboBox* minutes = ComboBoxSpeakNokoriSeconds_MaxMin[side];
                // Clears the row and the text left from an earlier opening. A minute count that is
                // not in the list is then put in as if it had been typed.
                minutes->setCurrentIndex(-1);
                const int row = minutes->findText(QString::number(maxMin), Qt::MatchExactly);
                if (row >= 0)
                    minutes->setCurrentIndex(row);
                else
                    minutes->setEditText(QString::number(maxMin));
                QComboBox* seconds = ComboBoxSpeakNokoriSeconds_FirstSec[side];
                // Row 4 stays selected when the stored second is not in the list.
                seconds->setCurrentIndex(4);
                const int secondRow = seconds->findText(QString::number(firstSec), Qt::MatchExactly);
                if (secondRow >= 0)
                    seconds->setCurrentIndex(secondRow);
            } else {
                CheckBoxSpeakNokoriSeconds[side]->setChecked(false);
            }
        }
    }
    for (int side : {kSente, kGote})
        CheckBoxNoSpeakNokoriTime[side]->setChecked(atOnce.silenced[side]);

    const LimitChoice limit = LimitChoiceFor(times.limitTime);
    ComboBoxLimitTime->setCurrentIndex(limit.row);
    if (limit.row == kLimitOtherRow)
        LELimitTime->setText(Q(limit.seconds));

    ComboBoxTimeMode->setCurrentIndex(static_cast<int>(times.mode));
    LEKouryoCount->setText(QString::number(times.kouryoCount));
    LEKouryoTime->setText(QString::number(times.kouryoTime));
    LEIncrementTime->setText(QString::number(times.incrementTime));
    // Whether 後手 has a main time of its own is not stored separately; it follows from the two
    // times being different. When they are equal the edits still receive the common time as a
    // starting point. 5400 seconds, for example, give 1 hour (5400 / 3600) and 30 minutes (5400 %
    // 3600 / 60).
    const bool goteOwn = times.goteMaxTime != times.maxTime;
    CheckBoxMaxTimeGote->setChecked(goteOwn);
    const int gote = goteOwn ? times.goteMaxTime : times.maxTime;
    LEMaxTimeGoteHour->setText(Q(TwoDigits(gote / 3600)));
    LEMaxTimeGoteMinute->setText(Q(TwoDigits(gote % 3600 / 60)));
    // Setting rows by code does not emit activated, so the edits and groups that depend on the
    // rows are brought into line here. Both calls need the rows and the 後手 tick already set.
    ShowOtherEdits();
    ShowTimeModeFields();

    CheckBoxIsToroku->setChecked(!players.names[kSente].empty() || !players.names[kGote].empty());
    // The reaction to the tick leaves the panel alone while loading, and does not run at all when
    // the tick stays the same, so the panel is set here.
    PanelTaikyokusha->setVisible(CheckBoxIsToroku->isChecked());
    EditName0->setText(Q(players.names[kSente]));
    EditName1->setText(Q(players.names[kGote]));
    EditYomi0->setText(Q(players.readings[kSente]));
    EditYomi1->setText(Q(players.readings[kGote]));
    CheckBoxIsAddSan->setChecked(players.addSan);
    // The names may already hold these texts, and then no reaction runs.
    EditName0Change();

    LETaikyokuName->setText(Q(atOnce.title));

    CheckBoxIsSetTaikyokuTime->setChecked(atOnce.timetableOn);
    // Set directly for the same reason: the timetable's reaction returns at once during loading.
    GroupBoxTaikyokuTime->setVisible(CheckBoxIsSetTaikyokuTime->isChecked());
    auto fillTime = [](double value, QLineEdit* hour, QLineEdit* minute) {
        const ClockTexts t = TimetableTexts(value);
        hour->setText(Q(t.hour));
        minute->setText(Q(t.minute));
    };
    fillTime(atOnce.startTime, EditTaikyokuStartHour, EditTaikyokuStartMinute);
    for (int row = 0; row < 3; ++row) {
        fillTime(atOnce.stopTimes[row], EditTaikyokuStopHour[row], EditTaikyokuStopMinute[row]);
        fillTime(atOnce.restartTimes[row], EditTaikyokuRestartHour[row], EditTaikyokuRestartMinute[row]);
    }

    ShowVoiceStates(ComboBoxVoice, ReadVoiceStates((folda_ / "").native()));
    ComboBoxVoice->setCurrentIndex(atOnce.voice);
    const PlayerKeys& keys = atOnce.keys;
    CheckBoxPlayerKeys->setChecked(keys.enabled);
    BtnPlayerKeyLeft->SetKeyName(keys.left);
    BtnPlayerKeyRight->SetKeyName(keys.right);
    // If the tick did not change, no reaction has run, so the buttons are enabled or disabled here
    // to match it.
    BtnPlayerKeyLeft->setEnabled(keys.enabled);
    BtnPlayerKeyRight->setEnabled(keys.enabled);
    CheckBoxLongPressReads->setChecked(keys.longPressReads);
    CheckBoxLongPressReads->setEnabled(keys.enabled);
    LblPlayerKeyProblem->clear();
    CheckBoxSpeakEachMove->setChecked(atOnce.speakEachMove);
    IsConfigLoading = false;

    // What applying would read from the controls as they are now: the mark every later
    // change is measured against.
    shownTimeInput_ = TimeInput();
    const TimeCheck check = CheckTimeSettings(shownTimeInput_);
    // Normally the mark is what the check makes of the controls, not the stored times, so a value
    // the controls show differently does not count as the user's change. If the check refuses
    // them, the stored times stand in and TimesPending compares the raw input instead.
    shown_.times = check.settings ? *check.settings : times;
    // Passed through ApplyPlayers just as PlayersChanged does later. Comparing its result with the
    // stored players directly could report a change nobody made.
    shown_.players = ApplyPlayers(PlayersNow());
    shown_.atOnce = atOnce_;
}

// The one way for at-once values to leave the dialog. Callers copy atOnce_, alter their own field
// and pass the whole set; a set equal to the current one is dropped, so setting a control back to
// the value it had costs nothing.
void TFormConfig::ApplyAtOnce(const AtOnceSettings& values)
{
    if (values == atOnce_)
        return;
    // The new set is in place before the action runs, so anything that reads atOnce_ from there
    // sees the new values. The old set goes along so that the receiver can tell what changed.
    const AtOnceSettings before = std::exchange(atOnce_, values);
    actions_.ApplyAtOnce(atOnce_, before);
}

// Shared by both ticks and both key buttons. It reads all four again instead of asking which one
// changed. The enabling comes before the loading check because it concerns only the dialog.
void TFormConfig::PlayerKeysChange()
{
    BtnPlayerKeyLeft->setEnabled(CheckBoxPlayerKeys->isChecked());
    BtnPlayerKeyRight->setEnabled(CheckBoxPlayerKeys->isChecked());
    CheckBoxLongPressReads->setEnabled(CheckBoxPlayerKeys->isChecked());
    if (IsConfigLoading)
        return;
    PlayerKeys keys;
    keys.enabled = CheckBoxPlayerKeys->isChecked();
    keys.left = BtnPlayerKeyLeft->KeyName();
    keys.right = BtnPlayerKeyRight->KeyName();
    keys.longPressReads = CheckBoxLongPressReads->isChecked();
    AtOnceSettings values = atOnce_;
    values.keys = keys;
    ApplyAtOnce(values);
}

void TFormConfig::ShowOtherEdits()
{
    const bool otherMaxTime = ComboBoxMaxTime->currentIndex() == kMaxTimeOtherRow;
    const bool otherLimit = ComboBoxLimitTime->currentIndex() == kLimitOtherRow;
    LEMaxTimeHour->setVisible(otherMaxTime);
    LEMaxTimeMinute->setVisible(otherMaxTime);
    LELimitTime->setVisible(otherLimit);
    // A unit label follows its edit. isHidden tells whether the edit itself was hidden; isVisible
    // would also be false while its page or the dialog is not on screen, and the labels would
    // vanish with it.
    for (const auto& [edit, label] : unitLabels_)
        label->setVisible(!edit->isHidden());
}

// Collects the texts as they stand, unchecked and including those of hidden edits.
// CheckTimeSettings judges them; the raw form is kept too, because input that fails the check can
// only be compared as text.
TimeSettingsInput TFormConfig::TimeInput() const
{
    TimeSettingsInput input(ComboBoxMaxTime->currentIndex(), S(LEMaxTimeHour->text()), S(LEMaxTimeMinute->text()),
                            CheckBoxNoNokoriSecond->isChecked(), ComboBoxLimitTime->currentIndex(),
                            S(LELimitTime->text()));
    input.modeRow = ComboBoxTimeMode->currentIndex();
    input.kouryoCount = S(LEKouryoCount->text());
    input.kouryoSeconds = S(LEKouryoTime->text());
    input.incrementSeconds = S(LEIncrementTime->text());
    input.goteOwnMainTime = CheckBoxMaxTimeGote->isChecked();
    input.goteHours = S(LEMaxTimeGoteHour->text());
    input.goteMinutes = S(LEMaxTimeGoteMinute->text());
    return input;
}

PlayersInput TFormConfig::PlayersNow() const
{
    return {CheckBoxIsToroku->isChecked(),
            {S(EditName0->text()), S(EditName1->text())},
            {S(EditYomi0->text()), S(EditYomi1->text())},
            CheckBoxIsAddSan->isChecked()};
}

bool TFormConfig::TimesPending() const
{
    // Times that cannot be applied are pending only where the user made them so.
    const TimeSettingsInput now = TimeInput();
    // Input that passes is compared by its settings, so a text rewritten to mean the same is no
    // change. Input that fails is compared with what the dialog first showed: if it was already so
    // on opening, OK skips the times instead of stopping at an error the user did not cause.
    const TimeCheck check = CheckTimeSettings(now);
    return check.settings ? *check.settings != shown_.times : now != shownTimeInput_;
}

bool TFormConfig::PlayersChanged() const
{
    return ApplyPlayers(PlayersNow()) != shown_.players;
}

bool TFormConfig::HasPendingChanges() const
{
    // A control touched and left with the values it showed changes nothing; times that
    // differ only where the chosen time control does not look ask nothing either.
    const TimeCheck check = CheckTimeSettings(TimeInput());
    // With times that fail the check there are no settings to compare, and TimesPending falls back
    // on the raw input. Editing a time into something invalid therefore still counts as pending.
    if (check.settings ? TimeSettingsDiffer(shown_.times, *check.settings) : TimesPending())
        return true;
    return PlayersChanged();
}

// Returns false, with nothing applied and the dialog still open, when a reading or a time is
// refused or the user will not give up the game. All these checks come before shown_ changes and
// Applied is emitted, so players are never applied without the times chosen alongside them. True
// means that nothing stood in the way, not that something was changed.
bool TFormConfig::BtnOKClick()
{
    // Starts from the last applied values, so a part without changes compares as equal below. The
    // at-once values are the current ones, because they have already been handed on.
    SettingsValues chosen = shown_;
    chosen.atOnce = atOnce_;
    // A reading the voice cannot say would silence every announcement with the name: it
    // is refused before anything is applied, naming the character to retype.
    if (PlayersChanged()) {
        // Reached only when the players changed, so a reading that was there on opening does not
        // block a change of times alone. 先手 is examined first, and the first bad reading ends the
        // attempt.
        const Players players = ApplyPlayers(PlayersNow());
        for (int side : {kSente, kGote}) {
            const std::string& reading = players.readings[side];
            const auto bad = UnspeakableInReading(reading);
            if (!bad)
                continue;
            actions_.Services().message(
                this, QStringLiteral("%1の読み「%2」の「%3」は読み上げられません。ひらがなかカタカナで入力してください。")
                          .arg(side == kSente ? QStringLiteral("先手") : QStringLiteral("後手"), Q(reading), Q(*bad)));
            QLineEdit* edit = side == kSente ? EditYomi0 : EditYomi1;
            // The edit may be on a page that is not shown, where the focus would be of no use to
            // the user. The page is found by asking which one contains the edit, so moving the
            // edit to another page needs no change here.
            for (int page = 0; page < PageControl1->count(); ++page)
                if (PageControl1->widget(page)->isAncestorOf(edit))
                    PageControl1->setCurrentIndex(page);
            edit->setFocus();
            return false;
        }
        chosen.players = players;
    }
    if (TimesPending()) {
        const TimeCheck check = CheckTimeSettings(TimeInput());
        if (!check.settings) {
            actions_.Services().message(this, Q(check.message));
            // Keeps the focus call valid if the check names a field that the switch does not list.
            QWidget* atFault = LEMaxTimeHour;
            switch (check.field) {
            case TimeField::MaxTimeHours:
                // The hours edit is hidden while a fixed row of the list is chosen; the focus then
                // goes to the list. The cast gives both branches a common type.
                atFault = LEMaxTimeHour->isHidden() ? static_cast<QWidget*>(ComboBoxMaxTime) : LEMaxTimeHour;
                break;
            case TimeField::MaxTimeMinutes:
                atFault = LEMaxTimeMinute;
                break;
            case TimeField::LimitSeconds:
                atFault = LELimitTime;
                break;
            case TimeField::MaxTimeList:
                atFault = ComboBoxMaxTime;
                break;
            case TimeField::KouryoCount:
                atFault = LEKouryoCount;
                break;
            case TimeField::KouryoSeconds:
                atFault = LEKouryoTime;
                break;
            case TimeField::IncrementSeconds:
                atFault = LEIncrementTime;
                break;
            case TimeField::GoteHours:
                atFault = LEMaxTimeGoteHour;
                break;
            case TimeField::GoteMinutes:
                atFault = LEMaxTimeGoteMinute;
                break;
            }
            // The edit may lie on the page that is not shown.
            PageControl1->setCurrentWidget(TabSheetMaxTime);
            atFault->setFocus();
            return false;
        }
        chosen.times = *check.settings;
    }
    const SettingsChanges changes = CompareSettings(shown_, chosen);
    // Only times that really differ reset a game; a game under way is asked for first,
    // and キャンセル applies nothing and keeps the dialog open.
    if (changes.resetsClock && !actions_.ConfirmLosingGame(QStringLiteral("持ち時間の設定を変えると時計がリセットされ、"
                                                                          "この対局の手数と残り時間は失われます。\n"
                                                                          "変更を反映して時計をリセットしますか?"),
                                                           QStringLiteral("反映してリセット(&R)")))
        return false;
    // A difference in the at-once values alone emits nothing, as ApplyAtOnce has already passed
    // them on.
    if (changes.times || changes.players) {
        // From here on the applied values are what the controls are measured against.
        shown_.times = chosen.times;
        shown_.players = chosen.players;
        shownTimeInput_ = TimeInput();
        emit Applied(chosen, changes);
    }
    // The marks now agree with the controls, so the query set off by this close finds nothing
    // pending and does not ask. When the call comes from FormCloseQuery a close is already
    // running, and a second one must not start inside it.
    if (!closingFromQuery_)
        close();
    return true;
}

// FormClose runs only after the query has agreed, so Closed is not emitted for a close that was
// refused. An ignored event leaves the dialog open with its controls untouched.
void TFormConfig::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    // Ends exec() as well; QDialog's own close handling would come back through reject().
    QDialog::reject();
    event->accept();
}

void TFormConfig::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Some window managers give every dialog a minimise box, and minimise the clock's
    // window with it; with no task bar the program would seem gone. The dialog comes
    // straight back instead.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QTimer::singleShot(0, this, [this] {
            // This runs from the event loop after the state change has been handled, and the
            // dialog may have been closed by then; it must not be shown again.
            if (!isVisible())
                return;
            if (QWidget* clock = parentWidget()) {
                // Only the minimised bit is cleared, so a maximised clock window comes back
                // maximised.
                clock->setWindowState(clock->windowState() & ~Qt::WindowMinimized);
                clock->show();
            }
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
        });
}

// Escape arrives here. Going through close() gives it the same question about pending changes as
// the window's close button; QDialog's own version would hide the dialog without asking.
void TFormConfig::reject()
{
    close();
}

// canClose comes in as true and is cleared only when the user wants the changes applied and
// BtnOKClick returns false. Answering いいえ lets the dialog close and drops the unapplied times and
// players.
void TFormConfig::FormCloseQuery(bool& canClose)
{
    if (!HasPendingChanges())
        return;
    if (!actions_.Services().question(this, kApplyQuestion)) {
        // The title shows at once as it is typed; いいえ takes it back with the rest.
        AtOnceSettings values = atOnce_;
        // Only the title goes back to its value on opening; the other at-once settings stay as the
        // user set them.
        values.title = input_.values.atOnce.title;
        ApplyAtOnce(values);
        return;
    }
    // Holds for this one call. Left set, a later press of OK would apply the changes but not close
    // the dialog.
    closingFromQuery_ = true;
    const bool applied = BtnOKClick();
    closingFromQuery_ = false;
    // No events are let in here: the close already under way is the only one, and what
    // applying changed is drawn once the dialog has gone.
    if (!applied)
        canClose = false;
}

void TFormConfig::FormClose()
{
    PanelFurigoma->hide();
    // shown_ supplies the times and players last applied and atOnce_ the current rest, so contents
    // of the controls that were declined do not appear in the comparison. It covers the whole time
    // since Load, including what earlier calls already passed on.
    SettingsValues now = shown_;
    now.atOnce = atOnce_;
    emit Closed(CompareSettings(input_.values, now));
}

void TFormConfig::CentreOnScreen()
{
    const QWidget* clock = parentWidget();
    // The clock's screen is used where there is a clock window, so the dialog opens on the same
    // monitor; the available area leaves out panels and task bars.
    const QRect work = (clock ? clock->screen() : screen())->availableGeometry();
    // The window manager's frame: the dialog's own once it has been shown, before that the
    // main window's, which the same window manager drew.
    const QWidget& framed = frameGeometry() != geometry() || !clock ? static_cast<const QWidget&>(*this) : *clock;
    // The thickness of the frame on each side: contents starting at x = 108 in a frame starting at
    // x = 100 give a left margin of 8.
    const QMargins frame(framed.geometry().left() - framed.frameGeometry().left(),
                         framed.geometry().top() - framed.frameGeometry().top(),
                         framed.frameGeometry().right() - framed.geometry().right(),
                         framed.frameGeometry().bottom() - framed.geometry().bottom());
    // What is left for the contents once the frame has taken its share. The order of the two tests
    // below matters: the width is tested after a vertical scroll bar may have widened it, so a
    // dialog that fitted across only without that bar also gets room for a horizontal one.
    const QSize room = work.size().shrunkBy(frame);
    QSize size = kDesignSize;
    // A scroll bar takes room across the pages it scrolls.
    if (size.height() > room.height())
        size.rwidth() += ScrollBarExtent();
    if (size.width() > room.width())
        size.rheight() += ScrollBarExtent();
    // Fixed at that size: no maximise box, no resize handles.
    setFixedSize(size.boundedTo(room));
    const QSize outer = this->size().grownBy(frame);
    // Moves the frame's corner, hence the outer size: 800 wide in a work area of 1920 starts 560
    // from its left edge. A dialog larger than the area would give a negative offset; 0 keeps its
    // title bar and left edge in reach.
    move(work.left() + std::max(0, (work.width() - outer.width()) / 2),
         work.top() + std::max(0, (work.height() - outer.height()) / 2));
}

// --- reactions of the time settings: they only adjust the dialog; OK reads them ---

void TFormConfig::ComboBoxMaxTimeChange()
{
    ShowOtherEdits();
}

// Ticking starts with both countdowns off. Unticking only hides their group and leaves the boxes
// and the stored numbers as they are.
void TFormConfig::CheckBoxNoNokoriSecondClick()
{
    const bool ticked = CheckBoxNoNokoriSecond->isChecked();
    GroupBoxSpeakNokoriSeconds->setVisible(ticked);
    // Each box that changes runs its own reaction, which stores 0 and 0 for its side.
    if (ticked)
        for (QCheckBox* box : CheckBoxSpeakNokoriSeconds)
            box->setChecked(false);
}

void TFormConfig::ComboBoxLimitTimeChange()
{
    ShowOtherEdits();
}

void TFormConfig::ComboBoxTimeModeChange()
{
    ShowTimeModeFields();
}

void TFormConfig::CheckBoxMaxTimeGoteClick()
{
    ShowTimeModeFields();
}

void TFormConfig::ShowTimeModeFields()
{
    // What is shown follows from the time control and two ticks together. The countdown group
    // needs a mode that allows whole minutes as well as the tick, so a tick left on from another
    // mode does not bring it up.
    const TimeControl mode = TimeControlFrom(ComboBoxTimeMode->currentIndex());
    GroupBoxLimitTime->setVisible(HasLimit(mode));
    CheckBoxNoNokoriSecond->setVisible(AllowsWholeMinutes(mode));
    GroupBoxSpeakNokoriSeconds->setVisible(AllowsWholeMinutes(mode) && CheckBoxNoNokoriSecond->isChecked());
    PanelKouryo->setVisible(mode == TimeControl::Kouryo);
    PanelIncrement->setVisible(mode == TimeControl::Fischer);
    const bool goteOwn = CheckBoxMaxTimeGote->isChecked();
    LEMaxTimeGoteHour->setVisible(goteOwn);
    LEMaxTimeGoteMinute->setVisible(goteOwn);
    for (const auto& [edit, label] : unitLabels_)
        label->setVisible(!edit->isHidden());
}

// --- reactions written to the clock at once ---

void TFormConfig::CheckBoxSpeakNokoriSeconds_SenteClick(int side)
{
    const bool ticked = CheckBoxSpeakNokoriSeconds[side]->isChecked();
    // Done before the loading check, so the panels and the shared label also follow the ticks that
    // FormShow sets.
    PanelSpeakNokoriSeconds[side]->setVisible(ticked);
    LblSpeakNokoriSeconds->setVisible(CheckBoxSpeakNokoriSeconds[kSente]->isChecked() ||
                                      CheckBoxSpeakNokoriSeconds[kGote]->isChecked());
    if (IsConfigLoading)
        return;
    AtOnceSettings values = atOnce_;
    // Ticking takes over what the two boxes show at that moment. Unticking stores 0 and 0, which
    // FormShow reads as off; both numbers go out in one set, so the clock is not given one without
    // the other.
    values.countdownMinutes[side] =
        ticked ? WholeNumberOr0(S(ComboBoxSpeakNokoriSeconds_MaxMin[side]->currentText())) : 0;
    values.countdownFirstSecond[side] =
        ticked ? WholeNumberOr0(S(ComboBoxSpeakNokoriSeconds_FirstSec[side]->currentText())) : 0;
    ApplyAtOnce(values);
}

// Reached by choosing a row and by typing, so it reads the text and not the row. Typing runs it at
// each keystroke: entering 12 passes through 1 first.
void TFormConfig::ComboBoxSpeakNokoriSeconds_MaxMin_SenteChange(int side)
{
    if (IsConfigLoading)
        return;
    AtOnceSettings values = atOnce_;
    values.countdownMinutes[side] = WholeNumberOr0(S(ComboBoxSpeakNokoriSeconds_MaxMin[side]->currentText()));
    ApplyAtOnce(values);
}

void TFormConfig::ComboBoxSpeakNokoriSeconds_FirstSec_SenteChange(int side)
{
    if (IsConfigLoading)
        return;
    AtOnceSettings values = atOnce_;
    values.countdownFirstSecond[side] = WholeNumberOr0(S(ComboBoxSpeakNokoriSeconds_FirstSec[side]->currentText()));
    ApplyAtOnce(values);
}

void TFormConfig::CheckBoxNoSpeakNokoriTime_SenteClick(int side)
{
    if (IsConfigLoading)
        return;
    AtOnceSettings values = atOnce_;
    values.silenced[side] = CheckBoxNoSpeakNokoriTime[side]->isChecked();
    ApplyAtOnce(values);
}

// Runs at each keystroke, so the title on the clock follows the typing; FormCloseQuery can still
// put the old one back.
void TFormConfig::LETaikyokuNameChange()
{
    if (IsConfigLoading)
        return;
    AtOnceSettings values = atOnce_;
    values.title = S(LETaikyokuName->text());
    ApplyAtOnce(values);
}

// --- reactions of the players: they only adjust the dialog; OK reads them ---

void TFormConfig::CheckBoxIsTorokuClick()
{
    // Unticking hides the panel but leaves the names in their edits. PlayersNow hands over the
    // tick together with the names, so ticking again brings them back as typed.
    if (!IsConfigLoading)
        PanelTaikyokusha->setVisible(CheckBoxIsToroku->isChecked());
}

// The draw for sides is offered only when both names are filled in. The readings and the さん tick
// share this reaction, but only the names count. It changes nothing but the dialog, so it needs no
// loading check.
void TFormConfig::EditName0Change()
{
    BtnFurigoma->setVisible(!EditName0->text().isEmpty() && !EditName1->text().isEmpty());
}

// --- the timetable and the voice, written at once ---

void TFormConfig::CheckBoxIsSetTaikyokuTimeClick()
{
    if (IsConfigLoading)
        return;
    const bool ticked = CheckBoxIsSetTaikyokuTime->isChecked();
    GroupBoxTaikyokuTime->setVisible(ticked);
    AtOnceSettings values = atOnce_;
    // Only the switch is stored; the times of the timetable stay in the set and in their edits.
    values.timetableOn = ticked;
    ApplyAtOnce(values);
}

// Serves the start, stop and restart times. `field` returns a reference into the set it is given,
// here the local copy, so the one value is replaced there and the whole set is then applied.
void TFormConfig::ReadTimePair(const QLineEdit* hour, const QLineEdit* minute,
                               const std::function<double&(AtOnceSettings&)>& field, const std::string& message)
{
    const TimetableEntry entry = ReadTimetableEntry(S(hour->text()), S(minute->text()));
    AtOnceSettings values = atOnce_;
    field(values) = entry.value;
    ApplyAtOnce(values);
    // The value read is stored in either case; an invalid pair brings up the message after that.
    if (entry.invalid)
        actions_.Services().message(this, Q(message));
}

void TFormConfig::EditTaikyokuStartHourChange()
{
    if (!IsConfigLoading)
        ReadTimePair(
            EditTaikyokuStartHour, EditTaikyokuStartMinute,
            [](AtOnceSettings& v) -> double& { return v.startTime; }, StartTimeMessage());
}

// row runs from 0 to 2 and picks the edits, the stored time and the message alike. The lambda
// takes it by value.
void TFormConfig::EditTaikyokuStopHour0Change(int row)
{
    if (!IsConfigLoading)
        ReadTimePair(
            EditTaikyokuStopHour[row], EditTaikyokuStopMinute[row],
            [row](AtOnceSettings& v) -> double& { return v.stopTimes[row]; }, StopTimeMessage(row));
}

void TFormConfig::EditTaikyokuRestartHour0Change(int row)
{
    if (!IsConfigLoading)
        ReadTimePair(
            EditTaikyokuRestartHour[row], EditTaikyokuRestartMinute[row],
            [row](AtOnceSettings& v) -> double& { return v.restartTimes[row]; }, RestartTimeMessage(row));
}

void TFormConfig::ComboBoxVoiceChange()
{
    if (IsConfigLoading)
        return;
    AtOnceSettings values = atOnce_;
    // The voice is stored as its row in the list, and FormShow selects it again by that number, so
    // the order of the rows must not change between the two.
    values.voice = ComboBoxVoice->currentIndex();
    ApplyAtOnce(values);
    // A voice that cannot be loaded is reported by the loader; then there is nothing to hear.
    actions_.TryVoice(values.voice, S(kSample));
}
