// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_values.h"

SettingsChanges CompareSettings(const SettingsValues& before, const SettingsValues& after)
{
    SettingsChanges changes;
    changes.times = before.times != after.times;
    changes.resetsClock = TimeSettingsDiffer(before.times, after.times);
    changes.players = before.players != after.players;
    changes.atOnce = before.atOnce != after.atOnce;
    return changes;
}
