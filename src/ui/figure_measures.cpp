// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure_measures.h"

#include <QFontMetrics>
#include <QFontMetricsF>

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
