// SPDX-License-Identifier: GPL-3.0-or-later
// Writes what the running clock's window shows at every step of a scripted game, as PNG
// files in the folder given, so that two builds can be compared pixel by pixel:
//   clock_frames <folder>      (with QT_QPA_PLATFORM=offscreen)
// Each step gives two pictures: NNN-name.png is the window as the screen has it after the
// repaints the step asked for (the offscreen screen keeps the window's backing store), and
// NNN-name.full.png the window painted anew from nothing. Within one build the two must be
// equal (a repaint that left something out shows as a difference); between builds each
// must be equal to its counterpart. The game runs on a settable clock and the pictures are
// fixed, so two runs give the same steps.
#include "bench_program_folder.h"
#include "clock/time_display.h"
#include "fake_desktop_services.h"
#include "fake_time_source.h"
#include "fake_voice.h"
#include "schedule/wall_clock.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

class Frames {
public:
    Frames(TFormMain& w, QString folder)
        : w_(w)
        , folder_(std::move(folder))
    {
    }

    void shoot(const char* name)
    {
        // Every repaint the step asked for reaches the backing store first.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QString base = QStringLiteral("%1/%2-%3").arg(folder_).arg(++count_, 3, 10, QChar(u'0')).arg(name);
        const QPixmap screen = w_.screen()->grabWindow(w_.winId());
        const QImage shown = screen.toImage().convertToFormat(QImage::Format_RGB32);
        const QImage full = w_.grab().toImage().convertToFormat(QImage::Format_RGB32);
        shown.save(base + ".png");
        full.save(base + ".full.png");
        if (shown != full) {
            ++stale_;
            std::printf("%s: the screen differs from a full repaint\n", qPrintable(base));
        }
    }

    int stale() const { return stale_; }

private:
    TFormMain& w_;
    QString folder_;
    int count_ = 0;
    int stale_ = 0;
};

void PressEnter(TFormMain& w)
{
    static ulong stamp = 0;
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
        key.setTimestamp(stamp += 40);
        QCoreApplication::sendEvent(w.windowHandle(), &key);
    }
}

void FixPictures(TFormMain& w)
{
    // The panels' pictures are drawn at random; these steps want the same two each time.
    w.LoadBackPicture(kSente, BackPictureFile(w.BackPictureMode, 0));
    w.LoadBackPicture(kGote, BackPictureFile(w.BackPictureMode, 1));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "clock_frames <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    QTemporaryDir dir;
    const QString folda = MakeBenchProgramFolder(dir);
    FakeVoice voice((folda + "f1/libkoe.so").toStdString());
    FakeDesktopServices services;
    FakeTimeSource time;
    time.setTime(9, 30);

    TFormMain w(services, time, QFile::encodeName(folda).toStdString());
    w.show();
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    FixPictures(w);
    // The steps tick by hand: the real timers would add seconds of their own.
    w.GameTimer->blockSignals(true);
    w.TimerNow->blockSignals(true);
    Frames shots(w, out);
    auto tick = [&](int n, const char* name) {
        for (int i = 0; i < n; ++i) {
            time.advance(1000);
            w.GameTick();
            w.TimerNowTimer(w.TimerNow);
            shots.shoot(name);
        }
    };

    shots.shoot("ready");
    PressEnter(w);
    shots.shoot("started");
    tick(12, "sente");
    // Figures whose width changes as the digits change.
    w.Fields().NokoriTime[kSente] = 10 * 3600 + 2;
    tick(4, "sente-ten-hours");
    w.Fields().NokoriTime[kSente] = 62;
    tick(4, "sente-minute");
    PressEnter(w);
    shots.shoot("gote-to-move");
    tick(3, "gote");
    w.BtnStopTimerClick(w.BtnStopTimer);
    time.advance(500); // the next press comes after the lock-out
    shots.shoot("paused");
    tick(2, "paused");
    w.BtnStopTimerClick(w.BtnStopTimer);
    time.advance(500); // the next press comes after the lock-out
    shots.shoot("resumed");
    tick(2, "gote-resumed");
    // The main time runs out: 秒読み on a red panel, then the time is over.
    w.Fields().NokoriTime[kGote] = 2;
    tick(3, "gote-main-time-spent");
    tick(5, "gote-byoyomi");
    w.Fields().KeikaTime[kGote] = 27;
    services.answers = {false};
    tick(3, "gote-time-over");
    shots.shoot("time-over-asked");
    PressEnter(w);
    shots.shoot("sente-after-time-over");
    tick(2, "sente-after-time-over");

    // The panels swapped, and a larger window.
    w.BtnStopTimerClick(w.BtnStopTimer);
    time.advance(500); // the next press comes after the lock-out
    w.MenuChangePosClick();
    shots.shoot("swapped-paused");
    w.BtnStopTimerClick(w.BtnStopTimer);
    time.advance(500); // the next press comes after the lock-out
    tick(3, "swapped");
    // The layout follows a new size once the window has kept it for a moment.
    auto resize = [&](int width, int height) {
        w.resize(width, height);
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 600)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    resize(1100, 660);
    shots.shoot("larger");
    tick(3, "larger");
    resize(760, 455);
    shots.shoot("back");

    // Whole minutes with the bar, then a main time too long for the panel.
    w.MenuResetClockClick();
    FixPictures(w);
    w.Fields().IsNoNokoriSecond = true;
    w.MenuResetClockClick();
    shots.shoot("minutes-ready");
    PressEnter(w);
    tick(4, "minutes");
    w.MenuResetClockClick();
    w.Fields().IsNoNokoriSecond = false;
    w.Fields().MaxTime = {9999 * 3600 + 59 * 60 + 58, 3600};
    w.MenuResetClockClick();
    shots.shoot("long-ready");
    PressEnter(w);
    tick(3, "long");

    // 考慮時間: the limit, then a unit spent.
    w.MenuResetClockClick();
    w.Fields().MaxTime = {0, 0};
    w.Fields().TimeMode = TimeControl::Kouryo;
    w.MenuResetClockClick();
    shots.shoot("kouryo-ready");
    PressEnter(w);
    tick(3, "kouryo");
    w.Fields().KeikaTime[kSente] = 29;
    tick(3, "kouryo-unit");

    std::printf("%d steps differ from a full repaint\n", shots.stale());
    w.MenuResetClockClick();
    return 0;
}
