// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop_services.h"

#include "byte_paths.h"
#include "notice_strip.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {

const QString kTitle = QStringLiteral("くれない");
const QString kIniFilter = QStringLiteral("iniファイル(*.ini)");

QMessageBox::StandardButton ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QtDesktopServices::QtDesktopServices(const std::filesystem::path& soundFile)
    : soundFile_(soundFile)
{
    // The file is read and decoded now (a few kilobytes), so that a missing or broken one is
    // reported as early as ever; the player and its connection wait for prepareMoveSound.
    const std::optional<QByteArray> bytes = ReadFileBytes(soundFile_);
    std::string error; // the decoder's own words, not for the user
    if (bytes)
        sound_ = DecodeMp3(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), error);
    if (!sound_) {
        const QString reason = bytes ? QStringLiteral("ファイルの中身がMP3の音になっていません。") : QString();
        // Wait for the event loop, so the report comes with the window.
        QTimer::singleShot(0, this, [this, reason] { ReportSoundProblem(reason); });
    }
}

void QtDesktopServices::prepareMoveSound()
{
    if (player_ || !sound_)
        return;
    player_ = std::make_unique<MoveSound>(*sound_, koe::open_sound_output, [this](bool present) {
        // From the player's thread; a report still queued when the services go is dropped.
        QMetaObject::invokeMethod(this, [this, present] { SoundServerChanged(present); }, Qt::QueuedConnection);
    });
    player_->Open();
}

QtDesktopServices::~QtDesktopServices() = default;

void QtDesktopServices::ReportSoundProblem(const QString& reason)
{
    if (soundReported_)
        return;
    // Never on top of another box (the missing-voice message comes first at start-up).
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(200, this, [this, reason] { ReportSoundProblem(reason); });
        return;
    }
    soundReported_ = true;
    // Found at start-up, before any game: an installation without its move sound.
    QString text = QStringLiteral("着手音のファイルを再生できません。時計は音なしで動きます。\n%1").arg(ShownPath(soundFile_));
    if (!reason.isEmpty())
        text += u'\n' + reason;
    message(QApplication::activeWindow(), text);
}

namespace {

// The clock's own window, where the notices go whichever window was active.
QWidget* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("TFormMain"))
            return w;
    return QApplication::activeWindow();
}

} // namespace

void QtDesktopServices::SoundServerChanged(bool present)
{
    if (soundLostNotice_)
        soundLostNotice_->close();
    QWidget* window = MainWindow();
    NoticeStrip* strip = window ? NoticeStrip::Of(window) : nullptr;
    if (!strip)
        return;
    if (!present) {
        // The file is fine: the sound server has gone, and the clock goes on without sound.
        // It stands until the sound is back, not for a while.
        soundLostNotice_ = strip->Add(QStringLiteral("サウンドサーバーに接続できなくなりました。時計はそのまま動いています。"
                                                     "着手音と読み上げは、サウンドサーバーが戻りしだい自動で再開します。"),
                                      NoticeStrip::Lasting::UntilClosed);
    } else {
        strip->Add(QStringLiteral("音が戻りました。着手音と読み上げがまた聞こえます。"));
    }
}

void QtDesktopServices::message(QWidget* owner, const QString& text)
{
    ShowBox(owner, QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok);
}

QWidget* QtDesktopServices::notice(QWidget* owner, const QString& text)
{
    // Inside the main window, never a window of its own: a report that comes during a game
    // must not take the keyboard from the clock, and no desktop can give a new window the
    // focus there.
    NoticeStrip* strip = NoticeStrip::Of(owner ? owner : MainWindow());
    return strip ? strip->Add(text) : nullptr;
}

bool QtDesktopServices::question(QWidget* owner, const QString& text)
{
    return ShowBox(owner, QMessageBox::Question, kTitle, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtDesktopServices::confirm(QWidget* owner, const QString& text, const QString& proceed)
{
    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::NoButton, owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QPushButton* go = box.addButton(proceed, QMessageBox::AcceptRole);
    QPushButton* stay = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    // A stray Enter or Space keeps the game.
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.exec();
    return box.clickedButton() == go;
}

DesktopServices::CloseChoice QtDesktopServices::askBeforeClosing(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::NoButton, owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QPushButton* save = box.addButton(QStringLiteral("保存して終了(&S)"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("保存せずに終了(&D)"), QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.exec();
    if (box.clickedButton() == save)
        return CloseChoice::SaveFirst;
    if (box.clickedButton() == discard)
        return CloseChoice::Discard;
    return CloseChoice::Stay;
}

void QtDesktopServices::information(QWidget* owner, const QString& text)
{
    ShowBox(owner, QMessageBox::Information, kTitle, text, QMessageBox::Ok);
}

QString QtDesktopServices::saveFileName(QWidget* owner, const QString& title, const QString& folder,
                                        const QString& proposedName)
{
    QFileDialog dialog(owner, title, folder, kIniFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    dialog.selectFile(proposedName);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString QtDesktopServices::openFileName(QWidget* owner, const QString& title, const QString& folder)
{
    return openFileNameFiltered(owner, title, folder, kIniFilter);
}

QString QtDesktopServices::openFileNameFiltered(QWidget* owner, const QString& title, const QString& folder,
                                                const QString& filter)
{
    QFileDialog dialog(owner, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString QtDesktopServices::exportFileName(QWidget* owner, const QString& title, const QString& folder,
                                          const QString& proposedName, const QString& filter, const QString& suffix)
{
    QFileDialog dialog(owner, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(proposedName);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void QtDesktopServices::playMoveSound()
{
    prepareMoveSound();
    if (player_)
        player_->Play();
}

void QtDesktopServices::keepAwake()
{
    if (!busChecked_) {
        busChecked_ = true;
        const QDBusConnection bus = QDBusConnection::sessionBus();
        busAvailable_ = bus.isConnected() && bus.interface() &&
                        bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.ScreenSaver"));
    }
    if (!busAvailable_)
        return;
    // The clock asks every second; a screen saver waits minutes. Telling it twice a minute
    // keeps the screen on without a call and its answer waking the clock every second.
    constexpr qint64 kActivityEveryMs = 30'000;
    if (lastActivity_.isValid() && lastActivity_.elapsed() < kActivityEveryMs)
        return;
    lastActivity_.start();
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("SimulateUserActivity"));
    QDBusConnection::sessionBus().asyncCall(call);
}

void QtDesktopServices::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}
