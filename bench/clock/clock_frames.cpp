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
#include "clock_driver.h"
#include "fake_desktop_services.h"
#include "fake_time_source.h"
#include "fake_voice.h"
#include "schedule/wall_clock.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

class Frames {
public:
    Frames(QWidget& w, QString folder)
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
    QWidget& w_;
    QString folder_;
    int count_ = 0;
    int stale_ = 0;
};

void FixPictures(const ClockDriver& w)
{
    // The panels' pictures are drawn at random; these steps want the same two each time.
    w.loadBackPicture(kSente, BackPictureFile(w.backPictureMode(), 0));
    w.loadBackPicture(kGote, BackPictureFile(w.backPictureMode(), 1));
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

    TFormMain window(services, time, QFile::encodeName(folda).toStdString());
    const ClockDriver w = window;
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    FixPictures(w);
    // The steps tick by hand: the real timers would add seconds of their own.
    w.widgets().GameTimer->blockSignals(true);
    w.widgets().TimerNow->blockSignals(true);
    Frames shots(window, out);
    auto tick = [&](int n, const char* name) {
        for (int i = 0; i < n; ++i) {
            time.advance(1000);
            w.tick();
            w.wallClockTick();
            shots.shoot(name);
        }
    };

    shots.shoot("ready");
    w.pressEnter();
    shots.shoot("started");
    tick(12, "sente");
    // Figures whose width changes as the digits change.
    w.fields().NokoriTime[kSente] = 10 * 3600 + 2;
    tick(4, "sente-ten-hours");
    w.fields().NokoriTime[kSente] = 62;
    tick(4, "sente-minute");
    w.pressEnter();
    shots.shoot("gote-to-move");
    tick(3, "gote");
    w.stopButton();
    shots.shoot("paused");
    tick(2, "paused");
    w.stopButton();
    shots.shoot("resumed");
    tick(2, "gote-resumed");
    // The main time runs out: 秒読み on a red panel, then the time is over.
    w.fields().NokoriTime[kGote] = 2;
    tick(3, "gote-main-time-spent");
    tick(5, "gote-byoyomi");
    w.fields().KeikaTime[kGote] = 27;
    services.answers = {false};
    tick(3, "gote-time-over");
    shots.shoot("time-over-asked");
    w.pressEnter();
    shots.shoot("sente-after-time-over");
    tick(2, "sente-after-time-over");

    // The panels swapped, and a larger window.
    w.stopButton();
    w.swapPanels();
    shots.shoot("swapped-paused");
    w.stopButton();
    tick(3, "swapped");
    // The layout follows a new size once the window has kept it for a moment.
    auto resize = [&](int width, int height) {
        w.window().resize(width, height);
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
    w.reset();
    FixPictures(w);
    w.fields().IsNoNokoriSecond = true;
    w.reset();
    shots.shoot("minutes-ready");
    w.pressEnter();
    tick(4, "minutes");
    w.reset();
    w.fields().IsNoNokoriSecond = false;
    w.fields().MaxTime = {9999 * 3600 + 59 * 60 + 58, 3600};
    w.reset();
    shots.shoot("long-ready");
    w.pressEnter();
    tick(3, "long");

    // 考慮時間: the limit, then a unit spent.
    w.reset();
    w.fields().MaxTime = {0, 0};
    w.fields().TimeMode = TimeControl::Kouryo;
    w.reset();
    shots.shoot("kouryo-ready");
    w.pressEnter();
    tick(3, "kouryo");
    w.fields().KeikaTime[kSente] = 29;
    tick(3, "kouryo-unit");

    std::printf("%d steps differ from a full repaint\n", shots.stale());
    w.reset();
    return 0;
}
