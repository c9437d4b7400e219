// SPDX-License-Identifier: GPL-3.0-or-later
// The live view's group of the settings dialog: on or off, the port, and this computer
// only or the local network. A change applies at once, like the voice: the server
// restarts with it and the group shows the address, or why it cannot run.
#pragma once
#include <QGroupBox>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class SettingsActions;
struct LiveViewSettings;

class TLiveViewGroup : public QGroupBox {
    Q_OBJECT
public:
    TLiveViewGroup(SettingsActions& actions, QWidget* parent);
    // Fills the controls from the setting as it stands (each opening of the dialog).
    void Load(const LiveViewSettings& settings);

    QCheckBox* CheckBoxLiveView = nullptr;
    QSpinBox* EditLivePort = nullptr;
    QRadioButton* RadioLocalOnly = nullptr;
    QRadioButton* RadioLan = nullptr;
    QLabel* LblLiveStatus = nullptr;
    QPushButton* BtnLiveAddress = nullptr;

private:
    void Apply();
    void ShowStatus(const QString& problem);
    SettingsActions& actions_;
    bool loading_ = false;
};
