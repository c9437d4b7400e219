// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

// The Japanese letters on the artwork. Both families come with fonts-noto-cjk;
// fontFor() stops the build when a family is missing instead of drawing boxes.
QFont serifFont(int pixelSize, QFont::Weight weight = QFont::Bold);
QFont sansFont(int pixelSize, QFont::Weight weight = QFont::Bold);
