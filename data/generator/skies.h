// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// Backgrounds of the two clock panels. The panels are 360 × 280 at the
// window's design size; the pictures are drawn at twice that so they stay
// sharp when the window is enlarged. Silver and white time figures are drawn
// over them, so the skies stay fairly dark and calm.
inline constexpr int skyWidth = 720;
inline constexpr int skyHeight = 560;

QImage daySky(int variant);
QImage nightSky(int variant);
