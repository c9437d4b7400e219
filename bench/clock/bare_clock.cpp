// SPDX-License-Identifier: GPL-3.0-or-later
// The limits the clock's figures are measured against: the barest programs that show what a
// running clock shows. A window of the clock's size with its figures (72 px bold) and its
// used-time line (27 px) in the clock's font, counted once a second, either
//   labels  two plain labels whose text is set each second, or
//   digits  one widget that lays its letters out once, draws each letter once into a picture,
//           and repaints only the letters that changed, each a copy of its picture.
// Run as
//   bare_clock labels|digits start-up         prints when the first paint is done (also as a
//                                             time of the monotonic clock), and exits
//   bare_clock labels|digits ticks N          N ticks after ten that warm it up; under callgrind
//                                             the dump "running clock" holds exactly their
//                                             instructions
//   bare_clock labels|digits beside N R       after its start-up prints "ready", waits for a
//                                             line on its input, then runs N ticks and prints
//                                             each R ticks' processor time and wake-ups, and
//                                             its resident memory at the end (clock_bench runs
//                                             it beside the clock in the same seconds)
#include "process_figures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

QFont ClockFont(int pixels, bool bold)
{
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QString Hms(int seconds)
{
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// The two texts at second `n` of a move: the time left counting down, the time used up.
QString Figures(int n)
{
    return Hms(3600 - n);
}
QString UsedLine(int n)
{
    return QStringLiteral("今回消費 ") + Hms(n);
}

const QColor kBackground(0, 0, 128);

class Window : public QWidget {
public:
    Window()
    {
        resize(760, 455);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, kBackground);
        p.setColor(QPalette::WindowText, Qt::white);
        setPalette(p);
    }
    virtual void Show(int second) = 0;
};

class Labels : public Window {
public:
    Labels()
    {
        figures_.setFont(ClockFont(72, true));
        figures_.move(30, 80);
        used_.setFont(ClockFont(27, false));
        used_.move(125, 240);
    }
    void Show(int second) override
    {
        figures_.setText(Figures(second));
        figures_.adjustSize();
        used_.setText(UsedLine(second));
        used_.adjustSize();
    }

private:
    QLabel figures_{this};
    QLabel used_{this};
};

// A line of letters laid out once: each letter's box from the advances of its font, and each
// letter drawn once into a picture of its own that a repaint copies.
class Line {
public:
    Line(const QFont& font, QPoint pen)
        : font_(font)
        , metrics_(font)
        , pen_(pen)
    {
    }
    // The rectangle of the letters that differ from the text shown before.
    QRect Set(const QString& text)
    {
        QRect changed;
        if (text.size() != text_.size()) {
            x_.clear();
            qreal x = pen_.x();
            for (const QChar c : text) {
                x_.push_back(static_cast<int>(x));
                x += metrics_.horizontalAdvance(c);
            }
            x_.push_back(static_cast<int>(x));
            changed = Box(0, text.size()) | Box(0, text_.size());
        } else {
            for (qsizetype i = 0; i < text.size(); ++i)
                if (text[i] != text_[i])
                    changed |= Box(i, i + 1);
        }
        text_ = text;
        return changed;
    }
    void Paint(QPainter& painter, const QRect& area)
    {
        for (qsizetype i = 0; i < text_.size(); ++i)
            if (Box(i, i + 1).intersects(area))
                painter.drawImage(QPoint(x_[i], top()), Letter(text_[i]));
    }

private:
    int top() const { return pen_.y() - static_cast<int>(metrics_.ascent()) - 1; }
    QRect Box(qsizetype from, qsizetype to) const
    {
        if (from >= to || to >= static_cast<qsizetype>(x_.size()))
            return {};
        return QRect(x_[from], top(), x_[to] - x_[from] + 4, static_cast<int>(metrics_.height()) + 2);
    }
    const QImage& Letter(QChar c)
    {
        auto it = letters_.find(c);
        if (it == letters_.end()) {
            QImage image(static_cast<int>(metrics_.horizontalAdvance(c)) + 4, static_cast<int>(metrics_.height()) + 2,
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setFont(font_);
            p.setPen(Qt::white);
            p.drawText(QPointF(0, metrics_.ascent() + 1), QString(c));
            p.end();
            it = letters_.insert(c, image);
        }
        return *it;
    }

    QFont font_;
    QFontMetricsF metrics_;
    QPoint pen_;
    QString text_;
    std::vector<int> x_;
    QHash<QChar, QImage> letters_;
};

class Digits : public Window {
public:
    void Show(int second) override
    {
        const QRect changed = figures_.Set(Figures(second)) | used_.Set(UsedLine(second));
        if (!changed.isEmpty())
            update(changed);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setPen(Qt::white);
        figures_.Paint(painter, event->rect());
        used_.Paint(painter, event->rect());
    }

private:
    Line figures_{ClockFont(72, true), {30, 80 + 80}};
    Line used_{ClockFont(27, false), {125, 240 + 30}};
};

class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !painted) {
            painted = true;
            // Done when the event that began it has been handled.
            QMetaObject::invokeMethod(this, [this] { done = true; }, Qt::QueuedConnection);
        }
        return false;
    }
    bool done = false;
};

void Settle(int ms)
{
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (argc < 3) {
        std::fprintf(stderr, "usage: bare_clock labels|digits start-up | ticks N | beside N R\n");
        return 2;
    }
    QApplication app(argc, argv);
    const bool digits = std::strcmp(argv[1], "digits") == 0;
    const std::string mode = argv[2];
    const int ticks = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const int roundTicks = argc > 4 ? std::max(1, std::atoi(argv[4])) : ticks;
    // As clock_bench's: every letter drawn once before the ticks counted.
    const int warmUp = mode == "ticks" ? 10 : 0;

    std::unique_ptr<Window> window;
    if (digits)
        window = std::make_unique<Digits>();
    else
        window = std::make_unique<Labels>();
    FirstPaint first;
    app.installEventFilter(&first);
    window->Show(0);
    window->show();
    while (!first.done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (mode == "start-up") {
        std::printf("first paint at %lld ms\npainted at monotonic %lld\n", static_cast<long long>(sinceStart.elapsed()),
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count()));
        std::fflush(stdout);
        std::_Exit(0);
    }
    Settle(1000);
    if (mode == "beside") {
        std::printf("ready\n");
        std::fflush(stdout);
        std::string go;
        std::getline(std::cin, go);
    }

    int second = 0;
    QTimer timer;
    QEventLoop running;
    RoundFigures round;
    QElapsedTimer roundTime;
    const auto startRound = [&] {
        round = {CpuSeconds(), WakeUps(), 0};
        roundTime.start();
    };
    QObject::connect(&timer, &QTimer::timeout, [&] {
        window->Show(++second);
        if (warmUp > 0 && second == warmUp)
            running.quit();
        if (mode == "beside" && second % roundTicks == 0) {
            std::printf("round %.6f %ld %.3f\n", CpuSeconds() - round.cpuSeconds, WakeUps() - round.wakeUps,
                        roundTime.elapsed() / 1000.0);
            std::fflush(stdout);
            startRound();
        }
        if (second >= warmUp + ticks)
            running.quit();
    });
    if (warmUp == 0)
        CALLGRIND_ZERO_STATS;
    startRound();
    const double cpu = CpuSeconds();
    timer.start(1000);
    running.exec();
    if (warmUp > 0) {
        // Counted from here rather than from within the tick's handler, where the frames it
        // runs in would carry their costs across (make bench runs it with collection off).
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        running.exec();
        CALLGRIND_TOGGLE_COLLECT;
    }
    CALLGRIND_DUMP_STATS_AT("running clock");
    std::printf("ticks %d, processor time %.3f ms\n", ticks, 1000 * (CpuSeconds() - cpu));
    std::printf("resident %ld\n", ResidentKb());
    std::fflush(stdout);
    return 0;
}
