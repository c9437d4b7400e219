// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// Small pictures of the main window and the version dialog. The menu button
// and the turn marker are drawn at twice their size on screen, since they are
// stretched over their panels and grow with the window.

// Three light horizontal bars on transparent, 66 × 66 (shown at 33 × 33).
QImage menuIcon();

// 手番 in green in a rounded orange frame, 168 × 100 (shown at 84 × 50).
// The corners outside the frame are transparent so the panel colour shows.
QImage turnMarker();

// The round emblem of the version dialog with くれない in crimson, 96 × 96 there; the
// desktop's application icons are the same picture at other sizes.
QImage emblem(int pixels = 96);
