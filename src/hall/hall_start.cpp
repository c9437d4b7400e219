// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall_start.h"

HallStartAt StartAtQuestion(QTime at, QTime now)
{
    const QTime minute(at.hour(), at.minute());
    const QString shown = minute.toString(QStringLiteral("HH:mm"));
    // The clocks start at the minute's first second: once that has come, it is gone.
    if (minute <= now)
        return {QStringLiteral("%1 は過ぎています。すべての盤の対局を今開始しますか？").arg(shown),
                QStringLiteral("全対局開始"), QString()};
    return {QStringLiteral("すべての盤の対局を %1 に開始しますか？").arg(shown), QStringLiteral("%1に開始").arg(shown), shown};
}
