// SPDX-License-Identifier: GPL-3.0-or-later
// 時間の修正: the arbiter sets every figure of a stopped clock. The dialog only gathers and
// checks the values (clock/time_correction.h); the main window applies them.
#pragma once
#include "../clock/time_correction.h"

#include <QDialog>
#include <array>

class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QSpinBox;

// Three boxes of hours, minutes and seconds for one duration.
struct DurationBoxes {
    QSpinBox* hours = nullptr;
    QSpinBox* minutes = nullptr;
    QSpinBox* seconds = nullptr;
    int Seconds() const;
    void Set(int seconds);
};

class TimeCorrectionDialog : public QDialog {
    Q_OBJECT
public:
    // Filled from `g`, which stays as it is until the caller applies Values(). Each side
    // stands where its clock is: 先手 on the right when `senteLeft` is false.
    TimeCorrectionDialog(const GameFields& g, QWidget* parent = nullptr, bool senteLeft = true);

    std::array<DurationBoxes, 2> Nokori;
    std::array<DurationBoxes, 2> Used;
    std::array<QSpinBox*, 2> Units{}; // only with 考慮時間
    QSpinBox* Tesu = nullptr;
    std::array<QRadioButton*, 2> Teban{};
    QLabel* Problem = nullptr; // why OK was refused
    QDialogButtonBox* Buttons = nullptr;

    CorrectionValues Values() const;

    // OK: closes only with values the clock can take; otherwise says why and stays.
    void accept() override;

private:
    // Only the side to move has a move under way whose time can be set.
    void FollowTeban();
    const GameFields& game_;
};
