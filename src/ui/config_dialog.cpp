// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's behaviour: filling the controls from the main window, what each
// control does when it changes, applying and closing.
#include "config_dialog.h"

#include "key_capture_button.h"

#include "../clock/config_rules.h"
#include "../clock/time_control.h"
#include "../speech/speakable.h"
#include "desktop_services.h"
#include "live_view_group.h"
#include "tournament_group.h"
#include "main_window.h"
#include "voice_list.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>

namespace {

const QString kSample = QStringLiteral("こんなこ'えです。");
const QString kApplyQuestion = QStringLiteral("変更を反映しますか?");

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string S(const QString& s)
{
    return s.toStdString();
}

} // namespace

void TFormConfig::FormCreate()
{
    // Every control that shares a reaction passes its row or side along.
    connect(ComboBoxMaxTime, &QComboBox::activated, this, &TFormConfig::ComboBoxMaxTimeChange);
    connect(LEMaxTimeHour, &QLineEdit::textChanged, this, &TFormConfig::LEMaxTimeHourChange);
    connect(LEMaxTimeMinute, &QLineEdit::textChanged, this, &TFormConfig::LEMaxTimeHourChange);
    connect(CheckBoxNoNokoriSecond, &QCheckBox::toggled, this, &TFormConfig::CheckBoxNoNokoriSecondClick);
    connect(ComboBoxLimitTime, &QComboBox::activated, this, &TFormConfig::ComboBoxLimitTimeChange);
    connect(LELimitTime, &QLineEdit::textChanged, this, &TFormConfig::LELimitTimeChange);
    connect(ComboBoxTimeMode, &QComboBox::activated, this, &TFormConfig::ComboBoxTimeModeChange);
    for (QLineEdit* e : {LEKouryoCount, LEKouryoTime, LEIncrementTime, LEMaxTimeGoteHour, LEMaxTimeGoteMinute})
        connect(e, &QLineEdit::textChanged, this, &TFormConfig::TimeControlEditChange);
    connect(CheckBoxMaxTimeGote, &QCheckBox::toggled, this, &TFormConfig::CheckBoxMaxTimeGoteClick);
    for (int side : {kSente, kGote}) {
        connect(CheckBoxSpeakNokoriSeconds[side], &QCheckBox::toggled, this,
                [this, side] { CheckBoxSpeakNokoriSeconds_SenteClick(side); });
        connect(ComboBoxSpeakNokoriSeconds_MaxMin[side], &QComboBox::activated, this,
                [this, side] { ComboBoxSpeakNokoriSeconds_MaxMin_SenteChange(side); });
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
        if (!IsConfigLoading)
            FormMain.SetSpeakEachMove(on);
    });
    for (KeyCaptureButton* button : {BtnPlayerKeyLeft, BtnPlayerKeyRight}) {
        KeyCaptureButton* other = button == BtnPlayerKeyLeft ? BtnPlayerKeyRight : BtnPlayerKeyLeft;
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
        connect(button, &QPushButton::clicked, LblPlayerKeyProblem, &QLabel::clear);
    }
    PageControl1->setCurrentWidget(TabSheetMaxTime);
}

// --- opening, applying, closing ---

void TFormConfig::showEvent(QShowEvent* event)
{
    // A window restored from the task bar is not a new opening.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFormConfig::FormShow()
{
    IsConfigLoading = true;
    IsConfig_TimeChanged = false;
    IsConfig_TaikyokushaChanged = false;
    GroupBoxLiveView->Load();
    GroupBoxTournament->Load();

    const MaxTimeChoice maxTime = MaxTimeChoiceFor(FormMain.Fields().MaxTime[kSente]);
    ComboBoxMaxTime->setCurrentIndex(maxTime.row);
    if (maxTime.row == kMaxTimeOtherRow) {
        LEMaxTimeHour->setText(Q(maxTime.hours));
        LEMaxTimeMinute->setText(Q(maxTime.minutes));
    }

    CheckBoxNoNokoriSecond->setChecked(FormMain.Fields().IsNoNokoriSecond);
    if (FormMain.Fields().IsNoNokoriSecond) {
        for (int side : {kSente, kGote}) {
            const int maxMin = FormMain.Fields().SpeakNokoriSeconds_MaxMin[side];
            const int firstSec = FormMain.Fields().SpeakNokoriSeconds_FirstSec[side];
            if (maxMin >= 1 && firstSec >= 1) {
                CheckBoxSpeakNokoriSeconds[side]->setChecked(true);
                QComboBox* minutes = ComboBoxSpeakNokoriSeconds_MaxMin[side];
                minutes->setCurrentIndex(-1);
                const int row = minutes->findText(QString::number(maxMin), Qt::MatchExactly);
                if (row >= 0)
                    minutes->setCurrentIndex(row);
                else
                    minutes->setEditText(QString::number(maxMin));
                QComboBox* seconds = ComboBoxSpeakNokoriSeconds_FirstSec[side];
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
        CheckBoxNoSpeakNokoriTime[side]->setChecked(FormMain.Fields().IsNoSpeakNokoriTime[side]);

    const LimitChoice limit = LimitChoiceFor(FormMain.Fields().LimitTime[kSente]);
    ComboBoxLimitTime->setCurrentIndex(limit.row);
    if (limit.row == kLimitOtherRow)
        LELimitTime->setText(Q(limit.seconds));

    ComboBoxTimeMode->setCurrentIndex(static_cast<int>(FormMain.Fields().TimeMode));
    LEKouryoCount->setText(QString::number(FormMain.Fields().KouryoCount));
    LEKouryoTime->setText(QString::number(FormMain.Fields().KouryoTime));
    LEIncrementTime->setText(QString::number(FormMain.Fields().IncrementTime));
    const bool goteOwn = FormMain.Fields().MaxTime[kGote] != FormMain.Fields().MaxTime[kSente];
    CheckBoxMaxTimeGote->setChecked(goteOwn);
    const int gote = goteOwn ? FormMain.Fields().MaxTime[kGote] : FormMain.Fields().MaxTime[kSente];
    LEMaxTimeGoteHour->setText(Q(TwoDigits(gote / 3600)));
    LEMaxTimeGoteMinute->setText(Q(TwoDigits(gote % 3600 / 60)));
    ShowOtherEdits();
    ShowTimeModeFields();

    CheckBoxIsToroku->setChecked(!FormMain.Fields().Taikyokusha[kSente].empty() || !FormMain.Fields().Taikyokusha[kGote].empty());
    PanelTaikyokusha->setVisible(CheckBoxIsToroku->isChecked());
    EditName0->setText(Q(FormMain.Fields().Taikyokusha[kSente]));
    EditName1->setText(Q(FormMain.Fields().Taikyokusha[kGote]));
    EditYomi0->setText(Q(FormMain.Fields().TaiKyokushaYomi[kSente]));
    EditYomi1->setText(Q(FormMain.Fields().TaiKyokushaYomi[kGote]));
    CheckBoxIsAddSan->setChecked(FormMain.Fields().IsAddSan);
    // The names may already hold these texts, and then no reaction runs.
    EditName0Change();

    LETaikyokuName->setText(FormMain.windowTitle());
    titleAtOpen_ = FormMain.windowTitle();

    CheckBoxIsSetTaikyokuTime->setChecked(FormMain.Fields().IsSetTaikyokuTime);
    GroupBoxTaikyokuTime->setVisible(CheckBoxIsSetTaikyokuTime->isChecked());
    auto fillTime = [](double value, QLineEdit* hour, QLineEdit* minute) {
        const ClockTexts t = TimetableTexts(value);
        hour->setText(Q(t.hour));
        minute->setText(Q(t.minute));
    };
    fillTime(FormMain.Fields().TaikyokuStartTime, EditTaikyokuStartHour, EditTaikyokuStartMinute);
    for (int row = 0; row < 3; ++row) {
        fillTime(FormMain.Fields().TaikyokuStopTime[row], EditTaikyokuStopHour[row], EditTaikyokuStopMinute[row]);
        fillTime(FormMain.Fields().TaikyokuRestartTime[row], EditTaikyokuRestartHour[row], EditTaikyokuRestartMinute[row]);
    }

    ShowVoiceStates(ComboBoxVoice, ReadVoiceStates((FormMain.Folda / "").native()));
    ComboBoxVoice->setCurrentIndex(FormMain.Fields().VoiceNo);
    const PlayerKeys& keys = FormMain.CurrentPlayerKeys();
    CheckBoxPlayerKeys->setChecked(keys.enabled);
    BtnPlayerKeyLeft->SetKeyName(keys.left);
    BtnPlayerKeyRight->SetKeyName(keys.right);
    BtnPlayerKeyLeft->setEnabled(keys.enabled);
    BtnPlayerKeyRight->setEnabled(keys.enabled);
    CheckBoxLongPressReads->setChecked(keys.longPressReads);
    CheckBoxLongPressReads->setEnabled(keys.enabled);
    LblPlayerKeyProblem->clear();
    CheckBoxSpeakEachMove->setChecked(FormMain.SpeakEachMove());
    IsConfigLoading = false;
}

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
    FormMain.SetPlayerKeys(keys);
}

void TFormConfig::ShowOtherEdits()
{
    const bool otherMaxTime = ComboBoxMaxTime->currentIndex() == kMaxTimeOtherRow;
    const bool otherLimit = ComboBoxLimitTime->currentIndex() == kLimitOtherRow;
    LEMaxTimeHour->setVisible(otherMaxTime);
    LEMaxTimeMinute->setVisible(otherMaxTime);
    LELimitTime->setVisible(otherLimit);
    for (const auto& [edit, label] : unitLabels_)
        label->setVisible(!edit->isHidden());
}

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

bool TFormConfig::HasPendingChanges() const
{
    // A control touched and left with the values the game has changes nothing.
    if (IsConfig_TimeChanged) {
        const TimeCheck check = CheckTimeSettings(TimeInput());
        if (!check.settings || TimeSettingsDiffer(*check.settings, FormMain.Fields()))
            return true;
    }
    return IsConfig_TaikyokushaChanged && ChangesPlayers(ApplyPlayers(PlayersNow()), FormMain.Fields());
}

void TFormConfig::BtnOKClick()
{
    // A reading the voice cannot say would silence every announcement with the name: it
    // is refused before anything is applied, naming the character to retype.
    if (IsConfig_TaikyokushaChanged) {
        const Players players = ApplyPlayers(PlayersNow());
        for (int side : {kSente, kGote}) {
            const std::string& reading = players.readings[side];
            const auto bad = UnspeakableInReading(reading);
            if (!bad)
                continue;
            FormMain.Services().message(
                this, QStringLiteral("%1の読み「%2」の「%3」は読み上げられません。ひらがなかカタカナで入力してください。")
                          .arg(side == kSente ? QStringLiteral("先手") : QStringLiteral("後手"), Q(reading), Q(*bad)));
            QLineEdit* edit = side == kSente ? EditYomi0 : EditYomi1;
            for (int page = 0; page < PageControl1->count(); ++page)
                if (PageControl1->widget(page)->isAncestorOf(edit))
                    PageControl1->setCurrentIndex(page);
            edit->setFocus();
            return;
        }
    }
    if (IsConfig_TimeChanged) {
        const TimeCheck check = CheckTimeSettings(TimeInput());
        if (!check.settings) {
            FormMain.Services().message(this, Q(check.message));
            QWidget* atFault = LEMaxTimeHour;
            switch (check.field) {
            case TimeField::MaxTimeHours:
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
            return;
        }
        const TimeSettings& t = *check.settings;
        const bool differ = TimeSettingsDiffer(t, FormMain.Fields());
        // Only times that really differ reset a game; a game under way is asked for first,
        // and キャンセル applies nothing and keeps the dialog open.
        if (differ && !FormMain.ConfirmLosingGame(QStringLiteral("持ち時間の設定を変えると時計がリセットされ、"
                                                                 "この対局の手数と残り時間は失われます。\n"
                                                                 "変更を反映して時計をリセットしますか?"),
                                                  QStringLiteral("反映してリセット(&R)")))
            return;
        FormMain.Fields().MaxTime = {t.maxTime, t.goteMaxTime};
        FormMain.Fields().LimitTime = {t.limitTime, t.limitTime};
        FormMain.Fields().IsNoNokoriSecond = t.wholeMinutes;
        FormMain.Fields().TimeMode = t.mode;
        FormMain.Fields().KouryoCount = t.kouryoCount;
        FormMain.Fields().KouryoTime = t.kouryoTime;
        FormMain.Fields().IncrementTime = t.incrementTime;
        FormMain.DrawLblInfo();
        if (differ || FormMain.Fields().Teban == kNoSide)
            FormMain.MenuResetClockClick();
        IsConfig_TimeChanged = false;
    }
    if (IsConfig_TaikyokushaChanged) {
        const Players players = ApplyPlayers(PlayersNow());
        FormMain.Fields().Taikyokusha = players.names;
        FormMain.Fields().TaiKyokushaYomi = players.readings;
        FormMain.Fields().IsAddSan = players.addSan;
        FormMain.ShowSenGoCaptions();
        if (FormMain.Fields().Teban != kNoSide)
            FormMain.KeepRecoveryCopy();
        IsConfig_TaikyokushaChanged = false;
    }
    if (!IsConfig_TimeChanged && !IsConfig_TaikyokushaChanged && !closingFromQuery_)
        close();
}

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
            if (!isVisible())
                return;
            FormMain.setWindowState(FormMain.windowState() & ~Qt::WindowMinimized);
            FormMain.show();
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
        });
}

void TFormConfig::reject()
{
    close();
}

void TFormConfig::FormCloseQuery(bool& canClose)
{
    if (!HasPendingChanges())
        return;
    if (!FormMain.Services().question(this, kApplyQuestion)) {
        // The title shows at once as it is typed; いいえ takes it back with the rest.
        FormMain.setWindowTitle(titleAtOpen_);
        return;
    }
    closingFromQuery_ = true;
    BtnOKClick();
    closingFromQuery_ = false;
    QCoreApplication::processEvents();
    if (IsConfig_TimeChanged || IsConfig_TaikyokushaChanged)
        canClose = false;
}

void TFormConfig::FormClose()
{
    PanelFurigoma->hide();
    // What was applied, and what the controls wrote at once, is on disk now rather than
    // only at the window's close: a crash or a power cut later loses none of it.
    FormMain.WriteConfigFile();
}

void TFormConfig::CentreOnScreen()
{
    const QRect work = FormMain.screen()->availableGeometry();
    // The window manager's frame: the dialog's own once it has been shown, before that the
    // main window's, which the same window manager drew.
    const QWidget& framed = frameGeometry() != geometry() ? static_cast<const QWidget&>(*this) : FormMain;
    const QMargins frame(framed.geometry().left() - framed.frameGeometry().left(),
                         framed.geometry().top() - framed.frameGeometry().top(),
                         framed.frameGeometry().right() - framed.geometry().right(),
                         framed.frameGeometry().bottom() - framed.geometry().bottom());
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
    move(work.left() + std::max(0, (work.width() - outer.width()) / 2),
         work.top() + std::max(0, (work.height() - outer.height()) / 2));
}

// --- reactions of the time settings: they only adjust the dialog and raise flag T ---

void TFormConfig::ComboBoxMaxTimeChange()
{
    ShowOtherEdits();
    if (!IsConfigLoading)
        IsConfig_TimeChanged = true;
}

void TFormConfig::LEMaxTimeHourChange()
{
    if (!IsConfigLoading)
        IsConfig_TimeChanged = true;
}

void TFormConfig::CheckBoxNoNokoriSecondClick()
{
    const bool ticked = CheckBoxNoNokoriSecond->isChecked();
    GroupBoxSpeakNokoriSeconds->setVisible(ticked);
    // Each box that changes runs its own reaction, which stores 0 and 0 for its side.
    if (ticked)
        for (QCheckBox* box : CheckBoxSpeakNokoriSeconds)
            box->setChecked(false);
    if (!IsConfigLoading)
        IsConfig_TimeChanged = true;
}

void TFormConfig::ComboBoxLimitTimeChange()
{
    ShowOtherEdits();
    if (!IsConfigLoading)
        IsConfig_TimeChanged = true;
}

void TFormConfig::LELimitTimeChange()
{
    if (!IsConfigLoading)
        IsConfig_TimeChanged = true;
}

void TFormConfig::ComboBoxTimeModeChange()
{
    ShowTimeModeFields();
    if (!IsConfigLoading)
        IsConfig_TimeChanged = true;
}

void TFormConfig::TimeControlEditChange()
{
    if (!IsConfigLoading)
        IsConfig_TimeChanged = true;
}

void TFormConfig::CheckBoxMaxTimeGoteClick()
{
    ShowTimeModeFields();
    if (!IsConfigLoading)
        IsConfig_TimeChanged = true;
}

void TFormConfig::ShowTimeModeFields()
{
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

// --- reactions written into the main window at once ---

void TFormConfig::CheckBoxSpeakNokoriSeconds_SenteClick(int side)
{
    const bool ticked = CheckBoxSpeakNokoriSeconds[side]->isChecked();
    PanelSpeakNokoriSeconds[side]->setVisible(ticked);
    LblSpeakNokoriSeconds->setVisible(CheckBoxSpeakNokoriSeconds[kSente]->isChecked() ||
                                      CheckBoxSpeakNokoriSeconds[kGote]->isChecked());
    if (IsConfigLoading)
        return;
    FormMain.Fields().SpeakNokoriSeconds_MaxMin[side] =
        ticked ? WholeNumberOr0(S(ComboBoxSpeakNokoriSeconds_MaxMin[side]->currentText())) : 0;
    FormMain.Fields().SpeakNokoriSeconds_FirstSec[side] =
        ticked ? WholeNumberOr0(S(ComboBoxSpeakNokoriSeconds_FirstSec[side]->currentText())) : 0;
}

void TFormConfig::ComboBoxSpeakNokoriSeconds_MaxMin_SenteChange(int side)
{
    if (!IsConfigLoading)
        FormMain.Fields().SpeakNokoriSeconds_MaxMin[side] =
            WholeNumberOr0(S(ComboBoxSpeakNokoriSeconds_MaxMin[side]->currentText()));
}

void TFormConfig::ComboBoxSpeakNokoriSeconds_FirstSec_SenteChange(int side)
{
    if (!IsConfigLoading)
        FormMain.Fields().SpeakNokoriSeconds_FirstSec[side] =
            WholeNumberOr0(S(ComboBoxSpeakNokoriSeconds_FirstSec[side]->currentText()));
}

void TFormConfig::CheckBoxNoSpeakNokoriTime_SenteClick(int side)
{
    if (!IsConfigLoading)
        FormMain.Fields().IsNoSpeakNokoriTime[side] = CheckBoxNoSpeakNokoriTime[side]->isChecked();
}

void TFormConfig::LETaikyokuNameChange()
{
    if (!IsConfigLoading)
        FormMain.setWindowTitle(LETaikyokuName->text());
}

// --- reactions of the players: they adjust the dialog and raise flag P ---

void TFormConfig::CheckBoxIsTorokuClick()
{
    if (IsConfigLoading)
        return;
    PanelTaikyokusha->setVisible(CheckBoxIsToroku->isChecked());
    IsConfig_TaikyokushaChanged = true;
}

void TFormConfig::EditName0Change()
{
    BtnFurigoma->setVisible(!EditName0->text().isEmpty() && !EditName1->text().isEmpty());
    if (!IsConfigLoading)
        IsConfig_TaikyokushaChanged = true;
}

// --- the timetable and the voice, written at once ---

void TFormConfig::CheckBoxIsSetTaikyokuTimeClick()
{
    if (IsConfigLoading)
        return;
    const bool ticked = CheckBoxIsSetTaikyokuTime->isChecked();
    GroupBoxTaikyokuTime->setVisible(ticked);
    FormMain.Fields().IsSetTaikyokuTime = ticked;
    if (!ticked)
        FormMain.LblStartCountDown->hide();
}

namespace {

// Reads one hour:minute pair into its time of day, reporting a pair that is not a time.
void ReadTimePair(TFormMain& main, QWidget* owner, const QLineEdit* hour, const QLineEdit* minute, double& value,
                  const std::string& message)
{
    const TimetableEntry entry = ReadTimetableEntry(S(hour->text()), S(minute->text()));
    value = entry.value;
    if (entry.invalid)
        main.Services().message(owner, Q(message));
}

} // namespace

void TFormConfig::EditTaikyokuStartHourChange()
{
    if (!IsConfigLoading)
        ReadTimePair(FormMain, this, EditTaikyokuStartHour, EditTaikyokuStartMinute, FormMain.Fields().TaikyokuStartTime,
                     StartTimeMessage());
}

void TFormConfig::EditTaikyokuStopHour0Change(int row)
{
    if (!IsConfigLoading)
        ReadTimePair(FormMain, this, EditTaikyokuStopHour[row], EditTaikyokuStopMinute[row],
                     FormMain.Fields().TaikyokuStopTime[row], StopTimeMessage(row));
}

void TFormConfig::EditTaikyokuRestartHour0Change(int row)
{
    if (!IsConfigLoading)
        ReadTimePair(FormMain, this, EditTaikyokuRestartHour[row], EditTaikyokuRestartMinute[row],
                     FormMain.Fields().TaikyokuRestartTime[row], RestartTimeMessage(row));
}

void TFormConfig::ComboBoxVoiceChange()
{
    if (IsConfigLoading)
        return;
    FormMain.Fields().VoiceNo = ComboBoxVoice->currentIndex();
    // A voice that cannot be loaded is reported by the loader; then there is nothing to hear.
    if (FormMain.LoadVoiceEngine())
        FormMain.SpeakTime(S(kSample));
}
