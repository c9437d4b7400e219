// SPDX-License-Identifier: GPL-3.0-or-later
// A running clock's texts differ from second to second only in their digits. Where a font's
// digits are all one width and none kerns with what stands beside it, every such text
// measures alike, so a label's size and a text's width are measured once for each layout of
// figures ("00:00:00", "0:00", "今回消費 00:00") and font, not shaped again every second.
#pragma once
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>

#include <functional>

// The key under which `text` measures as every text that differs from it only in its digits,
// in `font` (its digits as zeros); empty when the digits in it may measure differently.
QString FigurePattern(const QFont& font, const QString& text);

// QFontMetrics(font).horizontalAdvance(text), measured once for each pattern of figures.
int FigureAdvance(const QFont& font, const QString& text);

// Sets a label's text and fits the label to it, as setText and adjustSize do; where the text
// differs from the one before only in its digits, only the letters that changed are repainted
// (with what lies beneath them), not the whole label.
void SetFiguresText(QLabel* label, const QString& text);

// Narrows the label's font, never its height, so that `text` takes at most `available`
// pixels; full width again once it fits. The scaling keeps the stretch with the font.
void FitTextWidth(QLabel* label, const QString& text, int available);

// Whether two texts are of one layout of figures in `font`: of one length and one pattern.
bool SameFigureLayout(const QFont& font, const QString& before, const QString& after);

// Makes `change` to a widget without the repaint it would ask for, so that the caller repaints
// only what changed.
void WithoutRepaint(QWidget* widget, const std::function<void()>& change);

// What a label's measure gave for each pattern of figures, for the label's font and settings
// as they stand; all measured anew when they change.
class FigureSizes {
public:
    QSize Of(const QLabel& label, const std::function<QSize()>& measure);

private:
    struct Settings {
        QFont font;
        int margin = 0;
        int indent = 0;
        QMargins contents;
        Qt::Alignment alignment;
        bool wordWrap = false;
        Qt::TextFormat format = Qt::AutoText;
        int frame = 0;
        bool operator==(const Settings&) const = default;
    };
    Settings settings_;
    QHash<QString, QSize> sizes_;
};

// A plain label for a line of figures (the time used), whose size is measured once for each
// pattern of them.
class TFigureLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;

private:
    mutable FigureSizes sizes_;
};
