// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers meet beyond Qt's own descriptions: the main window as a window,
// the menu button as a button that opens a menu, and lists named by their label with
// the chosen row as their value (Qt on Linux names a list by its current text).
#pragma once

// Once per program, after the QApplication; later calls do nothing.
void InstallAccessibility();
