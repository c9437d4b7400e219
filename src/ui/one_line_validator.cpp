// SPDX-License-Identifier: GPL-3.0-or-later
#include "one_line_validator.h"

#include "../storage/saved_values.h"

#include <algorithm>

namespace {

// Every line break becomes one space; a CR LF pair is one break.
QString SpacesForBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        const bool lineBreak = c == u'\r' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029) ||
                               c == QChar(0x0085) || c == u'\v' || c == u'\f';
        out += lineBreak ? QChar(u' ') : c;
    }
    return out;
}

// At most the files' length in characters (code points), never cutting a pair in two.
QString CutToFileLength(const QString& text)
{
    qsizetype units = 0;
    for (std::size_t points = 0; points < kMaxTextCodePoints && units < text.size(); ++points)
        units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

} // namespace

QString OneLineText(const QString& text)
{
    return CutToFileLength(SpacesForBreaks(text));
}

QValidator::State OneLineValidator::validate(QString& input, int& pos) const
{
    const QString fixed = OneLineText(input);
    if (fixed != input) {
        // The cursor stays after what was typed or pasted.
        pos = static_cast<int>(std::min(SpacesForBreaks(input.left(pos)).size(), fixed.size()));
        input = fixed;
    }
    return Acceptable;
}
