// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog "くれないの設定". It owns no setting: every opening fills the controls
// from the values it is given (SettingsInput). The times and the players are handed back
// as values when the user applies them (Applied); the countdown, the silencing, the title,
// the timetable, the voice and the players' keys go to the clock at once, on every change,
// through SettingsActions. What changed is found by comparing values, never by flags.
//
// When a control's reaction runs matters: a check box reacts to every change of its
// state and an edit to every change of its text, whoever makes it (toggled and
// textChanged); a list reacts only to the user (activated and textEdited), never to
// the dialog's own code.
//
// The piece toss lives in piece_toss_dialog.cpp.
#pragma once
#include "../clock/config_rules.h"
#include "../clock/piece_toss.h"
#include "settings_values.h"

#include <QDialog>
#include <QSize>
#include <array>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QWidget;
class SettingsActions;
class TImage;
class KeyCaptureButton;
class TLiveViewGroup;
class TTournamentGroup;

class TFormConfig : public QDialog {
    Q_OBJECT
public:
    // `folda` is the program folder (the voices' and the pawns' pictures); `parent` the
    // clock's window, over which the dialog opens, or none.
    TFormConfig(SettingsActions& actions, std::filesystem::path folda, QWidget* parent = nullptr);

    bool IsConfigLoading = false; // FormShow is filling the controls

    // Fills the controls from `input`: each opening does it before the dialog is shown,
    // and showing it again (or restoring it from the task bar) changes nothing.
    void Load(SettingsInput input);
    // The times as the controls hold them differ from those shown at opening (or cannot
    // be applied); the players likewise.
    bool TimesPending() const;
    bool PlayersChanged() const;

    // --- controls (parent-owned) ---
    QScrollArea* ScrollBox1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetMaxTime = nullptr;
    QWidget* TabSheetTaikyoku = nullptr;
    QWidget* TabSheetTournament = nullptr;
    QPushButton* BtnOK = nullptr; // a red panel that serves as the OK button
    // Closes like the close box: the question comes first where changes are pending.
    QPushButton* BtnCancel = nullptr;

    QGroupBox* GroupBoxMaxTime = nullptr;
    QComboBox* ComboBoxMaxTime = nullptr;
    QLineEdit* LEMaxTimeHour = nullptr;
    QLineEdit* LEMaxTimeMinute = nullptr;
    QCheckBox* CheckBoxNoNokoriSecond = nullptr;
    QGroupBox* GroupBoxLimitTime = nullptr;
    QComboBox* ComboBoxLimitTime = nullptr;
    QLineEdit* LELimitTime = nullptr;
    QGroupBox* GroupBoxSpeakNokoriSeconds = nullptr;
    QLabel* LblSpeakNokoriSeconds = nullptr;
    QGroupBox* GroupBoxNoSpeakNokoriTime = nullptr;
    // The time control (対局方式) and the fields each mode needs.
    QGroupBox* GroupBoxTimeMode = nullptr;
    QComboBox* ComboBoxTimeMode = nullptr;
    QWidget* PanelKouryo = nullptr;
    QLineEdit* LEKouryoCount = nullptr;
    QLineEdit* LEKouryoTime = nullptr;
    QWidget* PanelIncrement = nullptr;
    QLineEdit* LEIncrementTime = nullptr;
    // 後手's own main time (時間差).
    QGroupBox* GroupBoxMaxTimeGote = nullptr;
    QCheckBox* CheckBoxMaxTimeGote = nullptr;
    QLineEdit* LEMaxTimeGoteHour = nullptr;
    QLineEdit* LEMaxTimeGoteMinute = nullptr;

    QLineEdit* LETaikyokuName = nullptr;
    QGroupBox* GroupBoxTaikyokusha = nullptr;
    QCheckBox* CheckBoxIsToroku = nullptr;
    QWidget* PanelTaikyokusha = nullptr;
    QLineEdit* EditName0 = nullptr;
    QLineEdit* EditYomi0 = nullptr;
    QLineEdit* EditName1 = nullptr;
    QLineEdit* EditYomi1 = nullptr;
    QPushButton* BtnFurigoma = nullptr;
    QPushButton* BtnChangeSengo = nullptr;
    QCheckBox* CheckBoxIsAddSan = nullptr;
    QFrame* PanelTimetable = nullptr;
    QCheckBox* CheckBoxIsSetTaikyokuTime = nullptr;
    QGroupBox* GroupBoxTaikyokuTime = nullptr;
    QLineEdit* EditTaikyokuStartHour = nullptr;
    QLineEdit* EditTaikyokuStartMinute = nullptr;
    QGroupBox* GroupBoxVoice = nullptr;
    TLiveViewGroup* GroupBoxLiveView = nullptr;
    TTournamentGroup* GroupBoxTournament = nullptr;
    QComboBox* ComboBoxVoice = nullptr;
    // One key and one half of the window per player.
    QGroupBox* GroupBoxPlayerKeys = nullptr;
    QCheckBox* CheckBoxPlayerKeys = nullptr;
    QCheckBox* CheckBoxSpeakEachMove = nullptr;
    QCheckBox* CheckBoxLongPressReads = nullptr;
    KeyCaptureButton* BtnPlayerKeyLeft = nullptr;
    KeyCaptureButton* BtnPlayerKeyRight = nullptr;
    QLabel* LblPlayerKeyProblem = nullptr;
    QFrame* PanelFurigoma = nullptr;
    QPushButton* BtnFurigomaStart = nullptr;

    // --- control arrays: by row 0..2, by side kSente / kGote, by pawn 0..4 ---
    std::array<QLineEdit*, 3> EditTaikyokuStopHour{};
    std::array<QLineEdit*, 3> EditTaikyokuStopMinute{};
    std::array<QLineEdit*, 3> EditTaikyokuRestartHour{};
    std::array<QLineEdit*, 3> EditTaikyokuRestartMinute{};
    std::array<QCheckBox*, 2> CheckBoxSpeakNokoriSeconds{};
    std::array<QWidget*, 2> PanelSpeakNokoriSeconds{};
    std::array<QComboBox*, 2> ComboBoxSpeakNokoriSeconds_MaxMin{};
    std::array<QComboBox*, 2> ComboBoxSpeakNokoriSeconds_FirstSec{};
    std::array<QCheckBox*, 2> CheckBoxNoSpeakNokoriTime{};
    std::array<TImage*, 5> ImgFu{};

    // Throws the five pawns of a toss; tests put fixed pawns here.
    std::function<Pawns()> ThrowFu;

    // --- dialog ---
    // Fills the controls again from the values last loaded.
    void FormShow();
    // OK: checks, asks where a game would be lost, and hands back what changed. True when
    // nothing is left to apply.
    bool BtnOKClick();
    void FormCloseQuery(bool& canClose);
    void FormClose();
    // Puts the dialog in the middle of the main window's screen, at the design's size or,
    // on a smaller screen, at the size of its work area.
    void CentreOnScreen();
    static constexpr QSize kDesignSize{835, 647};

    // --- reactions ---
    void ComboBoxMaxTimeChange();
    void CheckBoxNoNokoriSecondClick();
    void ComboBoxLimitTimeChange();
    void ComboBoxTimeModeChange();
    void CheckBoxMaxTimeGoteClick();
    void CheckBoxSpeakNokoriSeconds_SenteClick(int side);
    void ComboBoxSpeakNokoriSeconds_MaxMin_SenteChange(int side);
    void ComboBoxSpeakNokoriSeconds_FirstSec_SenteChange(int side);
    void CheckBoxNoSpeakNokoriTime_SenteClick(int side);
    void LETaikyokuNameChange();
    void CheckBoxIsTorokuClick();
    void EditName0Change();
    void CheckBoxIsSetTaikyokuTimeClick();
    void EditTaikyokuStartHourChange();
    void EditTaikyokuStopHour0Change(int row);
    void EditTaikyokuRestartHour0Change(int row);
    void ComboBoxVoiceChange();
    // The player keys apply at once, like the title and the voice.
    void PlayerKeysChange();

    // --- piece toss (piece_toss_dialog.cpp) ---
    void BtnFurigomaClick();
    void BtnFurigomaStartClick();
    void BtnChangeSengoClick();

signals:
    // OK with changed times or players: the chosen values, and what differs from those
    // the dialog showed.
    void Applied(const SettingsValues& chosen, const SettingsChanges& changes);
    // The dialog closed; what differs from the values it was opened with, the values
    // written at once included.
    void Closed(const SettingsChanges& changes);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Escape closes like the close box, with the same question.
    void reject() override;

private:
    void FormCreate();
    void CreateMaxTimePage();
    void CreateTimeModeGroups(QWidget* page);
    // Shows exactly the fields the chosen time control needs.
    void ShowTimeModeFields();
    void CreateTaikyokuPage();
    void CreatePieceTossPanel(QWidget* page);
    // What the time and player controls hold now.
    TimeSettingsInput TimeInput() const;
    PlayersInput PlayersNow() const;
    // Pending changes that really differ from the game's (or times that cannot be applied).
    bool HasPendingChanges() const;
    // An at-once value changed: the clock gets it now.
    void ApplyAtOnce(const AtOnceSettings& values);
    // Reads one hour:minute pair of the timetable into `value`, reporting a pair that is
    // not a time.
    void ReadTimePair(const QLineEdit* hour, const QLineEdit* minute,
                      const std::function<double&(AtOnceSettings&)>& field, const std::string& message);
    // Shows the main-time edits exactly when "その他" is picked, and the limit edit likewise.
    void ShowOtherEdits();
    // Loads one pawn picture; false (and a message) when the file cannot be read.
    bool LoadFu(int pawn, bool faceUp);

    SettingsActions& actions_;
    const std::filesystem::path folda_;
    // What the dialog was opened with; what its controls showed then (the times and the
    // players as applying them would read); what the clock has now of the values
    // written at once.
    SettingsInput input_;
    SettingsValues shown_;
    TimeSettingsInput shownTimeInput_;
    AtOnceSettings atOnce_;
    bool closingFromQuery_ = false;
    static constexpr int kButtonRowHeight = 58;
    QWidget* buttonRow_ = nullptr;
    int ScrollBarExtent() const;
    void PlaceButtonRow();
    // The unit labels "時間", "分" and "秒" beside the edits they belong to.
    std::vector<std::pair<QWidget*, QWidget*>> unitLabels_;
};
