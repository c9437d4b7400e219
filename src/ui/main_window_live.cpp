// SPDX-License-Identifier: GPL-3.0-or-later
// The live view: the pages in a browser follow the window. The window never waits for
// them: it hands each new state to the server's thread and goes on.
#include "main_window.h"

#include "../clock/game_view.h"
#include "../live/live_sound.h"
#include "../live/live_view.h"
#include "desktop_services.h"
#include "hint_texts.h"
#include "live_address_window.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

void TFormMain::LiveViewDeleter::operator()(LiveView* live) const
{
    delete live;
}

void TFormMain::StartLiveView()
{
    if (!liveSettings_.enabled)
        return;
    const QString problem = ApplyLiveView(liveSettings_);
    if (!problem.isEmpty())
        NoticeAfterTick(liveProblemBox_, problem);
}

QString TFormMain::ApplyLiveView(LiveViewSettings settings)
{
    // The network choice needs a token; it is made once and kept with the setting.
    if (settings.lan && !IsWellFormedToken(settings.token))
        settings.token = NewLiveToken();
    liveSettings_ = settings;
    if (!live_)
        live_.reset(new LiveView(Folda / "Data" / "live"));
    // Pages that ask for it hear the clock's own voice.
    game_.Speech().SetSampleTap(&LiveSoundTap, nullptr);
    const QString problem = live_->Apply(settings);
    MenuLiveView->setEnabled(live_->IsRunning());
    if (live_->IsRunning())
        PublishLiveNow();
    return problem;
}

void TFormMain::PublishLive()
{
    if ((!live_ || !live_->IsRunning()) && !tournament_)
        return;
    if (livePending_)
        return;
    // Many changes of one handler (a move redraws both sides, recolours, counts) make
    // one state, built when they are all done.
    livePending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (livePending_)
            PublishLiveNow();
    });
}

void TFormMain::PublishLiveNow()
{
    livePending_ = false;
    const bool live = live_ && live_->IsRunning();
    if (!live && !tournament_)
        return;
    WindowFacts facts;
    facts.title = game_.Title();
    for (int i : {kSente, kGote})
        facts.captions[i] = game_.Caption(i);
    facts.paused = game_.IsPaused();
    facts.senteOnLeft = SentePanelOnLeft();
    const std::string json = GameViewJson(MakeGameView(Fields(), facts));
    if (live)
        live_->Publish(json);
    PublishTournament(json);
}

void TFormMain::RenewLiveToken()
{
    if (!liveSettings_.lan)
        return;
    LiveViewSettings settings = liveSettings_;
    settings.token = NewLiveToken();
    const QString problem = ApplyLiveView(settings);
    // The old token must not come back with the next start.
    WriteConfigFile();
    if (!problem.isEmpty())
        services_.message(this, problem);
}

QString TFormMain::LivePageAddress(const QString& path) const
{
    return live_ ? live_->Address(path) : QString();
}

void TFormMain::MenuLiveViewClick()
{
    if (!live_ || !live_->IsRunning())
        return;
    if (!liveWindow_)
        liveWindow_ = new TLiveAddressWindow(*this);
    static_cast<TLiveAddressWindow*>(liveWindow_.data())->Refresh();
    liveWindow_->show();
    liveWindow_->raise();
    liveWindow_->activateWindow();
}
