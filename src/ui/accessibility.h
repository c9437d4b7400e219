// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers meet beyond Qt's own descriptions: the main window as a window,
// the menu button as a button that opens a menu, and lists named by their label with
// the chosen row as their value (Qt on Linux names a list by its current text) and
// description, each new choice read as it is made; panels as panels, a tab's page by its
// tab; menu items with their keys and check marks.
#pragma once
#include <functional>

#include <QString>

class QWidget;

// Once per program, after the QApplication; later calls do nothing.
void InstallAccessibility();

// A panel whose name a screen reader reads when it asks for it, from `reading`, and that is
// never sent to the reader as a change: the clocks, whose figures change every second
// while the clock's own voice speaks. Kept until the widget goes.
void SetNameOnDemand(QWidget* w, std::function<QString()> reading);
