// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's 大会 page: whether the clock joins an event, the broker (address,
// TLS with a CA file, user and password), the event's name, the board number and whether
// the hall's commands are taken. Applied with its own button, since every change of the
// connection connects anew; the password goes to Secrets.ini, never to Config.ini, and
// is never shown again (the field tells only that one is kept).
#pragma once
#include <QGroupBox>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class SettingsActions;
struct TournamentSettings;

class TTournamentGroup : public QGroupBox {
    Q_OBJECT
public:
    TTournamentGroup(SettingsActions& actions, QWidget* parent);
    // The event's settings as they stand, and whether a password is kept.
    void Load(const TournamentSettings& settings, bool hasPassword);

    QCheckBox* CheckBoxEnabled = nullptr;
    QLineEdit* EditBroker = nullptr;
    QCheckBox* CheckBoxTls = nullptr;
    QLineEdit* EditCaFile = nullptr;
    QLineEdit* EditUser = nullptr;
    QLineEdit* EditPassword = nullptr;
    QLineEdit* EditEvent = nullptr;
    QSpinBox* EditBoard = nullptr;
    QCheckBox* CheckBoxAccept = nullptr;
    QPushButton* BtnApply = nullptr;
    QLabel* LblStatus = nullptr;

private:
    void Apply();
    SettingsActions& actions_;
};
