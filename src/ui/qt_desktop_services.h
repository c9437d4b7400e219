// The real desktop: Qt message boxes and file dialogs, the move sound through Qt
// Multimedia, the keep-awake request over the session bus and QDesktopServices for
// opening files and web pages.
#pragma once
#include "desktop_services.h"

#include <QObject>
#include <memory>

class QMediaPlayer;
class QAudioOutput;

class QtDesktopServices final : public QObject, public DesktopServices {
    Q_OBJECT
public:
    // `soundFile` is the move sound; a missing or unplayable file is reported once.
    explicit QtDesktopServices(const QString& soundFile);
    ~QtDesktopServices() override;

    void message(QWidget* owner, const QString& text) override;
    QWidget* notice(QWidget* owner, const QString& text) override;
    bool question(QWidget* owner, const QString& text) override;
    void information(QWidget* owner, const QString& text) override;
    QString saveFileName(QWidget* owner, const QString& title, const QString& folder,
                         const QString& proposedName) override;
    QString openFileName(QWidget* owner, const QString& title, const QString& folder) override;
    void playMoveSound() override;
    void keepAwake() override;
    void openUrl(const QUrl& url) override;

private:
    void ReportSoundProblem();

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    QString soundFile_;
    bool soundReported_ = false;
    bool busChecked_ = false;
    bool busAvailable_ = false;
};
