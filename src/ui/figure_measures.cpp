// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure_measures.h"

#include <algorithm>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextDocument>

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

const QString kDigits = QStringLiteral("0123456789");

// What is known of one font: whether its digits are alike in width (each alone and beside
// each other), and for each letter met beside a digit whether it keeps them alike.
struct FontFacts {
    bool digitsAlike = false;
    QHash<QChar, bool> neighbours;
};

// By the font asked for (its key() would format a string every time); the window thread's
// only. A few fonts: the figures' and the used line's at each width the window scales them to.
FontFacts& FactsOf(const QFont& font, const QFontMetricsF& metrics)
{
    static QHash<QFont, FontFacts> facts;
    const QFont& key = font;
    auto it = facts.find(key);
    if (it != facts.end())
        return *it;
    if (facts.size() >= 256)
        facts.clear();
    FontFacts f;
    const qreal zero = metrics.horizontalAdvance(QString(u'0'));
    f.digitsAlike = true;
    for (const QChar a : kDigits) {
        if (metrics.horizontalAdvance(QString(a)) != zero)
            f.digitsAlike = false;
        for (const QChar b : kDigits)
            if (metrics.horizontalAdvance(QString(a) + b) != 2 * zero)
                f.digitsAlike = false;
    }
    return *facts.insert(key, f);
}

// Whether `c` measures the same beside every digit, on either side.
bool KeepsDigitsAlike(FontFacts& facts, const QFontMetricsF& metrics, QChar c)
{
    auto it = facts.neighbours.find(c);
    if (it != facts.neighbours.end())
        return *it;
    const qreal before = metrics.horizontalAdvance(QString(c) + u'0');
    const qreal after = metrics.horizontalAdvance(QString(u'0') + c);
    bool alike = true;
    for (const QChar d : kDigits)
        if (metrics.horizontalAdvance(QString(c) + d) != before || metrics.horizontalAdvance(QString(d) + c) != after)
            alike = false;
    return *facts.neighbours.insert(c, alike);
}

} // namespace

QString FigurePattern(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    FontFacts& facts = FactsOf(font, metrics);
    if (!facts.digitsAlike)
        return {};
    QString pattern = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Letters that shape together with what follows them are measured whole.
        if (c.isSurrogate() || c.isMark())
            return {};
        if (!IsDigit(c))
            continue;
        pattern[i] = u'0';
        for (const qsizetype n : {i - 1, i + 1})
            if (n >= 0 && n < text.size() && !IsDigit(text[n]) && !KeepsDigitsAlike(facts, metrics, text[n]))
                return {};
    }
    // Never empty for a text that has one: an empty text is its own pattern.
    return pattern.isEmpty() ? QStringLiteral("\n") : pattern;
}

int FigureAdvance(const QFont& font, const QString& text)
{
    const QString pattern = FigurePattern(font, text);
    if (pattern.isEmpty())
        return QFontMetrics(font).horizontalAdvance(text);
    static QHash<std::pair<QFont, QString>, int> advances; // the window thread's only
    const std::pair<QFont, QString> key{font, pattern};
    auto it = advances.find(key);
    if (it == advances.end()) {
        if (advances.size() >= 1024)
            advances.clear();
        it = advances.insert(key, QFontMetrics(font).horizontalAdvance(text));
    }
    return *it;
}

QSize FigureSizes::Of(const QLabel& label, const std::function<QSize()>& measure)
{
    const Settings now{label.font(),      label.margin(),   label.indent(),     label.contentsMargins(),
                       label.alignment(), label.wordWrap(), label.textFormat(), label.frameWidth()};
    if (!(now == settings_)) {
        settings_ = now;
        sizes_.clear();
    }
    const QString pattern = FigurePattern(now.font, label.text());
    if (pattern.isEmpty())
        return measure();
    auto it = sizes_.find(pattern);
    if (it == sizes_.end()) {
        if (sizes_.size() >= 64)
            sizes_.clear();
        it = sizes_.insert(pattern, measure());
    }
    return *it;
}

QSize TFigureLabel::sizeHint() const
{
    return sizes_.Of(*this, [this] { return QLabel::sizeHint(); });
}

bool SameFigureLayout(const QFont& font, const QString& before, const QString& after)
{
    if (before.size() != after.size())
        return false;
    const QString pattern = FigurePattern(font, after);
    return !pattern.isEmpty() && pattern == FigurePattern(font, before);
}

void WithoutRepaint(QWidget* widget, const std::function<void()>& change)
{
    // The attribute alone, not setUpdatesEnabled, which repaints the whole widget when
    // turned on again.
    widget->setAttribute(Qt::WA_UpdatesDisabled, true);
    change();
    widget->setAttribute(Qt::WA_UpdatesDisabled, false);
}

namespace {

// Where the letters that differ between two texts of one layout of figures are drawn in a
// plain label, with room for their ink beyond their advances; empty where the label does not
// simply draw its text from its left edge.
QRect ChangedLetters(const QLabel& label, const QString& before, const QString& after)
{
    if (!label.isVisible() || !label.updatesEnabled() || label.wordWrap() || label.indent() > 0 ||
        label.frameWidth() != 0 || label.layoutDirection() != Qt::LeftToRight ||
        !(label.alignment() & Qt::AlignLeft) || label.textFormat() == Qt::RichText || label.textFormat() == Qt::MarkdownText ||
        (label.textFormat() == Qt::AutoText && (Qt::mightBeRichText(before) || Qt::mightBeRichText(after))) ||
        !SameFigureLayout(label.font(), before, after))
        return {};
    qsizetype first = 0, last = after.size() - 1;
    while (first < after.size() && before[first] == after[first])
        ++first;
    while (last > first && before[last] == after[last])
        --last;
    const QFont& font = label.font();
    const int x = label.contentsRect().left() + label.margin();
    const int left = x + FigureAdvance(font, after.left(first));
    const int right = x + FigureAdvance(font, after.left(last + 1));
    const int reach = QFontMetrics(font).height() / 2 + 2;
    return QRect(left - reach, 0, right - left + 2 * reach, label.height()) & label.rect();
}

} // namespace

void SetFiguresText(QLabel* label, const QString& text)
{
    const QString before = label->text();
    const QRect letters = ChangedLetters(*label, before, text);
    if (letters.isEmpty()) {
        label->setText(text);
        label->adjustSize();
        return;
    }
    // Of one layout of figures: the same size, and only the letters that changed to repaint.
    WithoutRepaint(label, [&] {
        label->setText(text);
        label->adjustSize();
    });
    label->update(letters);
}

void FitTextWidth(QLabel* label, const QString& text, int available)
{
    QFont natural = label->font();
    const int stretch = natural.stretch() > 0 ? natural.stretch() : 100;
    natural.setStretch(100);
    // The label's own margins (the bevel's shadow) come on top of the text. The figures are
    // measured once for each pattern of them, not every second.
    const int margins = label->sizeHint().width() - FigureAdvance(label->font(), label->text());
    const int needed = FigureAdvance(natural, text) + std::max(0, margins);
    const int wanted = needed <= available || available <= 0 ? 100 : std::max(1, 100 * available / needed);
    if (wanted == stretch)
        return;
    natural.setStretch(wanted);
    label->setFont(natural);
    label->adjustSize();
}
