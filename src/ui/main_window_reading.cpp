// SPDX-License-Identifier: GPL-3.0-or-later
// The clock for players who cannot see it: what a screen reader reads for a panel. The
// reading aloud in the clock's own voice is the controller's (F5, a long press).
#include "main_window.h"

#include "../clock/clock_reading.h"
#include "bevel_label.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

QString TFormMain::PanelReading(int side) const
{
    // In the order the panel shows them: "先手 山田、手番、00:59:58、今回消費 00:00:02".
    QStringList parts{LblSenGo[side]->text()};
    if (Fields().Teban == side)
        parts << QStringLiteral("手番") << LblTesu->text();
    parts << LblTime[side]->text();
    if (LblKeikaTime[side]->isVisible())
        parts << LblKeikaTime[side]->text();
    return parts.join(QStringLiteral("、"));
}
