// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop_services.h"

#include "byte_paths.h"

#include <QApplication>
#include <QAudioOutput>
#include <QBuffer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>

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
    // The file is read now, so that a missing one is reported as early as ever; the player
    // waits for prepareMoveSound (the media back end takes longer to start than the window).
    const std::optional<QByteArray> bytes = ReadFileBytes(soundFile_);
    if (!bytes) {
        // Wait for the event loop, so the report comes with the window.
        QTimer::singleShot(0, this, [this] { ReportSoundProblem(); });
        return;
    }
    sound_ = new QBuffer(this);
    sound_->setData(*bytes);
    sound_->open(QIODevice::ReadOnly);
}

void QtDesktopServices::prepareMoveSound()
{
    if (player_)
        return;
    player_ = new QMediaPlayer(this);
    output_ = new QAudioOutput(this);
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::errorOccurred, this, [this] { ReportSoundProblem(); });
    if (sound_)
        player_->setSourceDevice(sound_, FileUrl(soundFile_));
}

QtDesktopServices::~QtDesktopServices()
{
    // Qt 6.4's GStreamer player, destroyed with its sound still set, tears down its decoder
    // from its own destructor, and the decoder's last signal reaches the half-destroyed
    // player: a crash on quitting, now and then. Emptied first, the decoder goes while the
    // player is whole.
    if (player_) {
        player_->stop();
        player_->setSourceDevice(nullptr);
        delete player_;
        player_ = nullptr;
    }
}

void QtDesktopServices::ReportSoundProblem()
{
    if (soundReported_)
        return;
    // Never on top of another box (the missing-voice message comes first at start-up).
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(200, this, [this] { ReportSoundProblem(); });
        return;
    }
    soundReported_ = true;
    message(QApplication::activeWindow(),
            QStringLiteral("着手音のファイルを再生できません。時計は音なしで動きます。\n%1").arg(ShownPath(soundFile_)));
}

void QtDesktopServices::message(QWidget* owner, const QString& text)
{
    ShowBox(owner, QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok);
}

QWidget* QtDesktopServices::notice(QWidget* owner, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The players' Enter keeps ending moves: a report that comes during a game must not
    // take the keyboard from the clock.
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->show();
    // Beside the clock rather than over its figures, where the screen has room for it.
    if (owner && owner->window()->isVisible()) {
        box->adjustSize();
        const QRect clock = owner->window()->frameGeometry();
        const QRect screen = owner->window()->screen()->availableGeometry();
        const QSize size = box->frameGeometry().size();
        const int x = std::clamp(clock.center().x() - size.width() / 2, screen.left(),
                                 std::max(screen.left(), screen.right() - size.width()));
        if (clock.bottom() + 16 + size.height() <= screen.bottom())
            box->move(x, clock.bottom() + 16);
        else if (clock.top() - 16 - size.height() >= screen.top())
            box->move(x, clock.top() - 16 - size.height());
    }
    return box;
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
    if (!player_->sourceDevice())
        return;
    player_->stop();
    player_->setPosition(0);
    player_->play();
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
