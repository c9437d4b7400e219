// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window needs from the desktop besides its own widgets: message boxes,
// file dialogs, the move sound, the keep-awake request and opening files and web
// pages. Tests put a recording fake in its place, so no modal box ever blocks a test.
#pragma once
#include <QString>

class QUrl;
class QWidget;

class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // A plain box with the message and an OK button.
    virtual void message(QWidget* owner, const QString& text) = 0;
    // A report that must not hold up the clock, shown at once as a line in the main window's
    // notice strip: no window of its own, never the keyboard's, read by a screen reader. The
    // line is returned while it is shown (it deletes itself when closed, by the caller or
    // after a while), so the caller can tell whether one is still on screen.
    virtual QWidget* notice(QWidget* owner, const QString& text) = 0;
    // A box titled "くれない", kept above all windows, with Yes and No; true for Yes.
    virtual bool question(QWidget* owner, const QString& text) = 0;
    // Before a step that loses a game under way: a box titled "くれない", kept above all
    // windows, with a warning icon, a button `proceed` and キャンセル. キャンセル is the
    // default and the answer of Esc and the close box; true for `proceed`.
    virtual bool confirm(QWidget* owner, const QString& text, const QString& proceed) = 0;
    // Before the window closes on a game under way: save the game first, close without
    // saving, or stay. Stay is the default and the answer of Esc and the close box.
    enum class CloseChoice { SaveFirst, Discard, Stay };
    virtual CloseChoice askBeforeClosing(QWidget* owner, const QString& text) = 0;
    // A box titled "くれない", kept above all windows, with an information icon and OK.
    virtual void information(QWidget* owner, const QString& text) = 0;

    // File dialogs for saved games; an empty result means cancelled.
    virtual QString saveFileName(QWidget* owner, const QString& title, const QString& folder,
                                 const QString& proposedName) = 0;
    virtual QString openFileName(QWidget* owner, const QString& title, const QString& folder) = 0;
    // An open dialog for other files, `filter` such as "棋譜ファイル(*.kif *.kifu *.csa)".
    virtual QString openFileNameFiltered(QWidget* owner, const QString& title, const QString& folder,
                                         const QString& filter) = 0;
    // A save dialog for an export: `filter` such as "CSVファイル(*.csv)", `suffix` added to
    // a name typed without one; asks before replacing a file.
    virtual QString exportFileName(QWidget* owner, const QString& title, const QString& folder,
                                   const QString& proposedName, const QString& filter, const QString& suffix) = 0;

    // Gets the move sound ready to play without delay; the window asks once it has been
    // painted, and playMoveSound does it itself when it comes first.
    virtual void prepareMoveSound() {}
    // Plays the move sound from its beginning.
    virtual void playMoveSound() = 0;
    // Asks the desktop session to treat the user as active for a while.
    virtual void keepAwake() = 0;
    // Opens a file or web page with the desktop's default application; a failure is
    // not reported.
    virtual void openUrl(const QUrl& url) = 0;
};
