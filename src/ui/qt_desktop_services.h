// SPDX-License-Identifier: GPL-3.0-or-later
// The real desktop: Qt message boxes and file dialogs, notices in the main window's strip,
// the move sound through the voice's own sound output, the keep-awake request over the
// session bus and QDesktopServices for opening files and web pages.
#pragma once
#include "desktop_services.h"

#include "speech/move_sound.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <filesystem>
#include <memory>
#include <optional>

class QtDesktopServices final : public QObject, public DesktopServices {
    Q_OBJECT
public:
    // `soundFile` is the move sound; a missing or unplayable file is reported once.
    explicit QtDesktopServices(const std::filesystem::path& soundFile);
    ~QtDesktopServices() override;

    void message(QWidget* owner, const QString& text) override;
    QWidget* notice(QWidget* owner, const QString& text) override;
    bool question(QWidget* owner, const QString& text) override;
    bool confirm(QWidget* owner, const QString& text, const QString& proceed) override;
    CloseChoice askBeforeClosing(QWidget* owner, const QString& text) override;
    void information(QWidget* owner, const QString& text) override;
    QString saveFileName(QWidget* owner, const QString& title, const QString& folder,
                         const QString& proposedName) override;
    QString openFileName(QWidget* owner, const QString& title, const QString& folder) override;
    QString openFileNameFiltered(QWidget* owner, const QString& title, const QString& folder,
                                 const QString& filter) override;
    QString exportFileName(QWidget* owner, const QString& title, const QString& folder, const QString& proposedName,
                           const QString& filter, const QString& suffix) override;
    void prepareMoveSound() override;
    void playMoveSound() override;
    void keepAwake() override;
    void openUrl(const QUrl& url) override;

private:
    void ReportSoundProblem(const QString& reason);
    // On the window thread, from the player's report.
    void SoundServerChanged(bool present);

    // Decoded at start-up; the player (and its connection to the sound server) is made by
    // prepareMoveSound.
    std::optional<koe::Sound> sound_;
    std::unique_ptr<MoveSound> player_;
    std::filesystem::path soundFile_;
    bool soundReported_ = false;
    QPointer<QWidget> soundLostNotice_;
    bool busChecked_ = false;
    bool busAvailable_ = false;
    QElapsedTimer lastActivity_; // when the screen saver was last told of activity
};
