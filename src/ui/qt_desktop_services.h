// SPDX-License-Identifier: GPL-3.0-or-later
// The real desktop: Qt message boxes and file dialogs, the move sound through Qt
// Multimedia, the keep-awake request over the session bus and QDesktopServices for
// opening files and web pages.
#pragma once
#include "desktop_services.h"

#include <QElapsedTimer>
#include <QObject>
#include <filesystem>
#include <memory>

class QAudioOutput;
class QBuffer;
class QMediaPlayer;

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
    void ReportSoundProblem();

    // Made by prepareMoveSound.
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    // The sound's bytes, which the player reads: Qt could not open a file in a folder
    // whose name is not UTF-8.
    QBuffer* sound_ = nullptr;
    std::filesystem::path soundFile_;
    bool soundReported_ = false;
    bool busChecked_ = false;
    bool busAvailable_ = false;
    QElapsedTimer lastActivity_; // when the screen saver was last told of activity
};
