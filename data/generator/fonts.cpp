// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonts.h"

#include <QFontInfo>

#include <cstdio>
#include <cstdlib>

namespace {

// Both public functions build their font here, sized in pixels so that the screen's resolution
// does not matter. Qt quietly substitutes another family for an absent one, so the family
// QFontInfo reports as matched is compared with the one requested.
QFont fontFor(const QString& family, int pixelSize, QFont::Weight weight)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setStyleStrategy(QFont::PreferAntialias);
    if (QFontInfo(font).family() != family) {
        std::fprintf(stderr, "kurenai-artwork: font \"%s\" is not installed (package fonts-noto-cjk)\n",
                     family.toUtf8().constData());
        std::exit(1);
    }
    return font;
}

}

QFont serifFont(int pixelSize, QFont::Weight weight)
{
    return fontFor(QStringLiteral("Noto Serif CJK JP"), pixelSize, weight);
}

QFont sansFont(int pixelSize, QFont::Weight weight)
{
    return fontFor(QStringLiteral("Noto Sans CJK JP"), pixelSize, weight);
}
