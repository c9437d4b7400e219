// SPDX-License-Identifier: GPL-3.0-or-later
// 時刻に開始 as the organiser is asked it. The time beside the button was set when the hall
// opened (or by hand, long before): a time already gone would start every clock at once,
// so that question says so and the command is a start now.
#pragma once
#include <QString>
#include <QTime>

struct HallStartAt {
    QString question;
    QString what; // the command's name in the answers' line
    QString at;   // "HH:MM" for the clocks, empty for a start now
};

HallStartAt StartAtQuestion(QTime at, QTime now);
