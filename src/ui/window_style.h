// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts and colours of the clock's windows.
#pragma once
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

class QApplication;
class QWidget;

// The Japanese sans-serif face at a height in pixels.
QFont KurenaiFont(int pixels, bool bold = false);
// A label of the clock's windows: the face at `pixels`, no margin and no indent.
template <typename Label = QLabel>
Label* MakeLabel(QWidget* parent, const QString& text, int pixels, bool bold = false)
{
    auto* label = new Label(text, parent);
    label->setFont(KurenaiFont(pixels, bold));
    label->setMargin(0);
    label->setIndent(0);
    return label;
}
// Marks a label as sized to its text, so it is fitted again whenever its font changes.
void FitToText(QWidget* label);
bool FitsToText(const QWidget* label);
void SetBackground(QWidget* widget, const QColor& color);
void SetTextColor(QWidget* widget, const QColor& color);
// Fusion with a dark palette for every window; controls with own colours keep them.
void ApplyDarkStyle(QApplication& app);
