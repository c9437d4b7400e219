// SPDX-License-Identifier: GPL-3.0-or-later
// Names, readings and the game's title are one line of at most the length the files
// keep: a line break typed or pasted becomes a space as it comes in, and the text stops
// at that length.
#pragma once
#include <QValidator>

class OneLineValidator final : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The text as such an edit keeps it.
QString OneLineText(const QString& text);
