// SPDX-License-Identifier: GPL-3.0-or-later
// A white ring just inside whichever control of a window has the keyboard focus, drawn
// over the control's own painting: the style's own focus marks are faint on the red and
// black of the settings.
#pragma once

class QWidget;

// For the life of `window`.
void ShowFocusRingIn(QWidget* window);
