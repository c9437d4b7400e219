// SPDX-License-Identifier: GPL-3.0-or-later
#include "voice_list.h"

#include <QComboBox>
#include <QStandardItemModel>

void ShowVoiceStates(QComboBox* list, const VoiceStates& states)
{
    static const QString kMissing = QStringLiteral("（未インストール）");
    auto* model = qobject_cast<QStandardItemModel*>(list->model());
    for (int row = 0; row < list->count() && row < kVoiceCount; ++row) {
        QString text = list->itemText(row);
        if (text.endsWith(kMissing))
            text.chop(kMissing.size());
        const bool installed = states[row].installed;
        list->setItemText(row, installed ? text : text + kMissing);
        if (QStandardItem* item = model ? model->item(row) : nullptr)
            item->setEnabled(installed);
    }
}
