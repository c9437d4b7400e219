// SPDX-License-Identifier: GPL-3.0-or-later
// kurenai-screenshot FOLDER PREFIX: the pictures of the clock the metainfo shows, drawn by the
// build from the real main window (offscreen, Qt's own drawing): PREFIX-start.png as the
// window opens, and PREFIX-game.png a few moves into a game started with Enter. FOLDER is a
// program folder of the window's own (Data/ and nothing else: no voice speaks). The clock is
// a fixed one, so the pictures come out the same at every build (the build gives both day
// pictures, of which each panel picks one at random, the same picture).
#include "clock/time_source.h"
#include "clock_driver.h"
#include "ui/desktop_services.h"
#include "ui/main_window.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <filesystem>

namespace {

// No box ever opens: what the window would say (no voice is installed here) is left unsaid.
class SilentDesktop final : public DesktopServices {
public:
    void message(QWidget*, const QString&) override {}
    QWidget* notice(QWidget*, const QString&) override { return nullptr; }
    bool question(QWidget*, const QString&) override { return false; }
    bool confirm(QWidget*, const QString&, const QString&) override { return false; }
    CloseChoice askBeforeClosing(QWidget*, const QString&) override { return CloseChoice::Discard; }
    void information(QWidget*, const QString&) override {}
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString openFileNameFiltered(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString exportFileName(QWidget*, const QString&, const QString&, const QString&, const QString&,
                           const QString&) override
    {
        return {};
    }
    void playMoveSound() override {}
    void keepAwake() override {}
    void openUrl(const QUrl&) override {}
};

// An afternoon in December, moved on only by `advance` and by the window's own short sleeps.
class FixedClock final : public TimeSource {
public:
    LocalDateTime now() const override
    {
        LocalDateTime t{2026, 12, 19, 14, 0, 0, 0, 6};
        const std::uint32_t s = ms_ / 1000;
        t.second = static_cast<int>(s % 60);
        t.minute = static_cast<int>(s / 60 % 60);
        t.hour += static_cast<int>(s / 3600);
        t.millisecond = static_cast<int>(ms_ % 1000);
        return t;
    }
    std::uint32_t tickCount() const override { return ms_; }
    void sleep(int milliseconds) override { ms_ += static_cast<std::uint32_t>(milliseconds); }
    void advance(std::uint32_t milliseconds) { ms_ += milliseconds; }

private:
    std::uint32_t ms_ = 0;
};

// Lets the window handle its events for a moment of real time.
void Settle(int milliseconds)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The clock moves on by `seconds`: the window's second timer is run once for each, as it
// runs once a second of real time.
void Pass(const ClockDriver& window, FixedClock& clock, int seconds)
{
    for (int i = 0; i < seconds; ++i) {
        clock.advance(1000);
        window.tick();
        Settle(5);
    }
}

bool Save(QWidget& window, const std::string& path)
{
    Settle(300);
    if (window.grab().save(QString::fromStdString(path), "PNG"))
        return true;
    std::fprintf(stderr, "kurenai-screenshot: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: kurenai-screenshot FOLDER PREFIX\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyDarkStyle(app);
    SilentDesktop desktop;
    FixedClock clock;
    const std::string prefix = argv[2];
    TFormMain window(desktop, clock, std::filesystem::path(argv[1]));
    window.show();
    Settle(500);
    if (!Save(window, prefix + "-start.png"))
        return 1;

    // Enter starts the game; sente thinks 12 seconds, gote 7, sente is on the move again.
    for (const int seconds : {12, 7, 4}) {
        QTest::keyClick(window.windowHandle(), Qt::Key_Return);
        Pass(window, clock, seconds);
    }
    return Save(window, prefix + "-game.png") ? 0 : 1;
}
