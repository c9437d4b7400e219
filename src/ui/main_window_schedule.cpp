// SPDX-License-Identifier: GPL-3.0-or-later
// The wall clock, the timetable and the replay after a repetition draw, applied to the
// window. The rules live in schedule/ and clock/replay; here they meet the widgets.
#include "main_window.h"

#include "../clock/replay.h"
#include "../clock/time_display.h"
#include "../schedule/schedule_tick.h"
#include "../schedule/timetable.h"
#include "../schedule/wall_clock.h"
#include "bevel_label.h"
#include "byte_paths.h"
#include "desktop_services.h"
#include "hint_texts.h"
#include "image_widget.h"
#include "picture_prefetch.h"
#include "window_style.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <vector>

namespace {


int RandomPictureNumber()
{
    return static_cast<int>(QRandomGenerator::global()->bounded(2));
}

// The window as the timetable sees it, for one tick. `sender` is the tick's sender,
// passed on to the pause toggle so that it speaks nothing of its own.
class WindowScheduleHost final : public ScheduleHost {
public:
    WindowScheduleHost(TFormMain& window, QObject* sender)
        : w_(window)
        , sender_(sender)
    {
    }

    GameFields& game() override { return w_.Fields(); }
    LocalDateTime now() override { return w_.Time().now(); }
    bool gameTimerRunning() override { return w_.Game().TimerRunning(); }

    int backPictureMode() override { return w_.PictureMode(); }
    void setBackPictureMode(int mode) override { w_.SetPictureMode(mode); }
    int pictureNumber() override { return RandomPictureNumber(); }
    void showBackPicture(int side, const std::string& file) override { w_.LoadBackPicture(side, file); }
    void setNowText(const std::string& text) override
    {
        w_.ShowWallClock(QString::fromStdString(text));
    }

    void speak(const std::string& text) override { w_.SpeakTime(text); }
    bool isSpeaking() override { return w_.IsSpeaking(); }
    void afterSilence(std::function<void(ScheduleHost&)> next) override
    {
        // The wall clock ticks on meanwhile; the timetable's step goes on from the window
        // as it is once the voice is silent.
        TFormMain* window = &w_;
        QObject* sender = sender_;
        w_.Game().WhenSilent([window, sender, next = std::move(next)] {
            WindowScheduleHost host(*window, sender);
            next(host);
        });
    }

    void startGame() override { w_.Game().Press(); }
    void toggleClock() override { w_.Game().PauseOrResume(false); }
    void hideCountDown() override { w_.HideCountDown(); }
    void showCountDown() override { w_.ShowCountDown(); }

private:
    TFormMain& w_;
    QObject* sender_;
};

} // namespace

void TFormMain::TimerNowTimer(QObject* sender)
{
    WindowScheduleHost host(*this, sender);
    WallClockTick(host);
}

void TFormMain::ShowCountDown()
{
    const auto text = CountDownText(Fields(), GameTimer->isActive(), time_.now().timeOfDay());
    if (!text) {
        LblStartCountDown->hide();
        return;
    }
    const QString caption = QString::fromStdString(*text);
    LblStartCountDown->setText(caption);
    LblStartCountDown->resize(LblStartCountDown->fontMetrics().horizontalAdvance(caption) + 20,
                              LblStartCountDown->height());
    if (LblStartCountDown->isHidden())
        LblStartCountDown->show();
}

void TFormMain::HideCountDown()
{
    LblStartCountDown->hide();
}

void TFormMain::ShowWallClock(const QString& text)
{
    LblNow->setText(text);
}

void TFormMain::PrefetchStartPictures()
{
    BackPictureMode = StartUpPictureMode(time_.now().hour);
    std::vector<std::filesystem::path> files;
    for (int side : {kSente, kGote}) {
        startPictures_[side] = BackPictureFile(BackPictureMode, RandomPictureNumber());
        files.push_back(Folda / startPictures_[side]);
    }
    files.push_back(Folda / "Data" / "menu.png");
    files.push_back(Folda / "Data" / "teban.png");
    PrefetchPictures(files);
}

void TFormMain::ChooseBackPictures()
{
    for (int side : {kSente, kGote})
        LoadBackPicture(side, startPictures_[side]);
}

bool TFormMain::LoadBackPicture(int side, const std::string& file)
{
    const std::filesystem::path path = Folda / file;
    if (ImgBack[side]->LoadFromFile(path))
        return true;
    if (!IsBackPictureErrorShown) {
        IsBackPictureErrorShown = true;
        // Usually found by the wall-clock tick, whose timetable must not wait for the box.
        NoticeAfterTick(pictureFailureBox_, QStringLiteral("背景の画像を読み込めませんでした。\n") + ShownPath(path));
    }
    return false;
}

void TFormMain::MenuSennichiteClick()
{
    // The players change sides, and the panels with them; the new game's hint names the
    // key of 後手's side.
    game_.Replay();
    DrawLblInfo(); // main times of their own went over with their players
    update();
}
