// SPDX-License-Identifier: GPL-3.0-or-later
// What the version dialog says about the program's licence and the voice data it speaks
// with. The voices' data comes from packages of its own, each under its own terms.
#pragma once
#include <string>

// The licence, then each voice's data with its makers and terms, in Japanese.
std::string LicenceAndCredits();

// The line the version dialog shows in place of the update check in a distribution's
// build.
std::string PackagedUpdatesText();
