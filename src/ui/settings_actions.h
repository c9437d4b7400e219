// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings dialog asks of the clock while it is open: the values it writes at
// once, trying a voice, the live view and the event, and the question before a game is
// lost. The window implements it; tests give the dialog a fake.
#pragma once
#include "settings_values.h"

#include <QString>
#include <string>

class DesktopServices;
class QWidget;
class TLiveAddressWindow;

class SettingsActions {
public:
    virtual ~SettingsActions() = default;

    virtual DesktopServices& Services() = 0;

    // The values written at once changed (the title typed, a countdown picked, ...):
    // `values` as they are now, `before` as they were, so that only what changed is written.
    virtual void ApplyAtOnce(const AtOnceSettings& values, const AtOnceSettings& before) = 0;
    // Loads the chosen voice and speaks the sample; false (reported by the loader) when
    // the voice cannot be loaded.
    virtual bool TryVoice(int voice, const std::string& sample) = 0;
    // Asks `question` with `proceed` and キャンセル while a game is under way; true to go
    // on (always, when there is no game to lose).
    virtual bool ConfirmLosingGame(const QString& question, const QString& proceed) = 0;

    // The live view restarted with the user's choice; the problem for the user, or an
    // empty text.
    virtual QString ApplyLiveView(bool enabled, int port, bool lan) = 0;
    // The address of a page ("/" or "/overlay"), empty while the view does not run.
    virtual QString LivePageAddress(const QString& path) const = 0;
    // A new window with the view's addresses and their QR codes, over `parent`.
    virtual TLiveAddressWindow* LiveAddresses(QWidget* parent) = 0;

    // The event's settings and the broker's password; each the problem for the user, or
    // an empty text.
    virtual QString ApplyTournament(const TournamentSettings& settings) = 0;
    virtual QString SetTournamentPassword(const std::string& password) = 0;
};
