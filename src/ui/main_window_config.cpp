// SPDX-License-Identifier: GPL-3.0-or-later
// The settings command of the menu: the settings dialog over the main window. The dialog
// is given the settings as values and hands back what the user chose; what it must do at
// once while open goes through SettingsActions, which the window answers here.
#include "config_dialog.h"
#include "live_address_window.h"
#include "main_window.h"
#include "settings_actions.h"

#include <QLabel>

namespace {

class WindowSettingsActions final : public QObject, public SettingsActions {
public:
    explicit WindowSettingsActions(TFormMain& window)
        : QObject(&window)
        , window_(window)
    {
    }

    DesktopServices& Services() override { return window_.Services(); }

    void ApplyAtOnce(const AtOnceSettings& values, const AtOnceSettings& before) override
    {
        // Only what changed is written, as each control writes its own value.
        GameFields& g = window_.Fields();
        for (int side : {kSente, kGote}) {
            if (values.countdownMinutes[side] != before.countdownMinutes[side])
                g.SpeakNokoriSeconds_MaxMin[side] = values.countdownMinutes[side];
            if (values.countdownFirstSecond[side] != before.countdownFirstSecond[side])
                g.SpeakNokoriSeconds_FirstSec[side] = values.countdownFirstSecond[side];
            if (values.silenced[side] != before.silenced[side])
                g.IsNoSpeakNokoriTime[side] = values.silenced[side];
        }
        if (values.title != before.title)
            window_.setWindowTitle(QString::fromStdString(values.title));
        if (values.timetableOn != before.timetableOn) {
            g.IsSetTaikyokuTime = values.timetableOn;
            if (!values.timetableOn)
                window_.HideCountDown();
        }
        if (values.startTime != before.startTime)
            g.TaikyokuStartTime = values.startTime;
        for (int row = 0; row < 3; ++row) {
            if (values.stopTimes[row] != before.stopTimes[row])
                g.TaikyokuStopTime[row] = values.stopTimes[row];
            if (values.restartTimes[row] != before.restartTimes[row])
                g.TaikyokuRestartTime[row] = values.restartTimes[row];
        }
        if (values.voice != before.voice)
            g.VoiceNo = values.voice;
        if (values.keys != before.keys)
            window_.SetPlayerKeys(values.keys);
        if (values.speakEachMove != before.speakEachMove)
            window_.SetSpeakEachMove(values.speakEachMove);
    }

    bool TryVoice(int voice, const std::string& sample) override
    {
        window_.Fields().VoiceNo = voice;
        if (!window_.LoadVoiceEngine())
            return false;
        window_.SpeakTime(sample);
        return true;
    }

    bool ConfirmLosingGame(const QString& question, const QString& proceed) override
    {
        return window_.ConfirmLosingGame(question, proceed);
    }

    QString ApplyLiveView(bool enabled, int port, bool lan) override
    {
        // The token stays the window's: it may have been renewed since the dialog opened.
        LiveViewSettings settings = window_.LiveSettings();
        settings.enabled = enabled;
        settings.port = port;
        settings.lan = lan;
        return window_.ApplyLiveView(settings);
    }

    QString LivePageAddress(const QString& path) const override { return window_.LivePageAddress(path); }

    TLiveAddressWindow* LiveAddresses(QWidget* parent) override { return new TLiveAddressWindow(window_, parent); }

    QString ApplyTournament(const TournamentSettings& settings) override { return window_.ApplyTournament(settings); }

    QString SetTournamentPassword(const std::string& password) override
    {
        return window_.SetTournamentPassword(password);
    }

private:
    TFormMain& window_;
};

} // namespace

SettingsInput TFormMain::SettingsNow() const
{
    const GameFields& g = Fields();
    SettingsInput input;
    input.values.times = TimeSettingsOf(g);
    input.values.players = {g.Taikyokusha, g.TaiKyokushaYomi, g.IsAddSan};
    AtOnceSettings& atOnce = input.values.atOnce;
    atOnce.countdownMinutes = g.SpeakNokoriSeconds_MaxMin;
    atOnce.countdownFirstSecond = g.SpeakNokoriSeconds_FirstSec;
    atOnce.silenced = g.IsNoSpeakNokoriTime;
    atOnce.title = windowTitle().toStdString();
    atOnce.timetableOn = g.IsSetTaikyokuTime;
    atOnce.startTime = g.TaikyokuStartTime;
    atOnce.stopTimes = g.TaikyokuStopTime;
    atOnce.restartTimes = g.TaikyokuRestartTime;
    atOnce.voice = g.VoiceNo;
    atOnce.keys = CurrentPlayerKeys();
    atOnce.speakEachMove = SpeakEachMove();
    input.live = LiveSettings();
    input.tournament = Tournament();
    input.hasTournamentPassword = HasTournamentPassword();
    return input;
}

void TFormMain::ApplySettings(const SettingsValues& chosen, const SettingsChanges& changes)
{
    GameFields& g = Fields();
    if (changes.times) {
        const TimeSettings& t = chosen.times;
        g.MaxTime = {t.maxTime, t.goteMaxTime};
        g.LimitTime = {t.limitTime, t.limitTime};
        g.IsNoNokoriSecond = t.wholeMinutes;
        g.TimeMode = t.mode;
        g.KouryoCount = t.kouryoCount;
        g.KouryoTime = t.kouryoTime;
        g.IncrementTime = t.incrementTime;
        DrawLblInfo();
        // A clock that has not started shows the new times at once.
        if (changes.resetsClock || g.Teban == kNoSide)
            MenuResetClockClick();
    }
    if (changes.players) {
        g.Taikyokusha = chosen.players.names;
        g.TaiKyokushaYomi = chosen.players.readings;
        g.IsAddSan = chosen.players.addSan;
        ShowSenGoCaptions();
        if (g.Teban != kNoSide)
            KeepRecoveryCopy();
    }
}

TFormConfig& TFormMain::SettingsDialog()
{
    // It owns no setting (each opening fills it from the window), so it may come late.
    if (!FormConfig) {
        FormConfig = new TFormConfig(*new WindowSettingsActions(*this), Folda, this);
        connect(FormConfig, &TFormConfig::Applied, this, &TFormMain::ApplySettings);
        // What was applied, and what the controls wrote at once, is on disk now rather
        // than only at the window's close: a crash or a power cut later loses none of it.
        connect(FormConfig, &TFormConfig::Closed, this, [this](const SettingsChanges& changes) {
            if (changes.any())
                WriteConfigFile();
        });
    }
    return *FormConfig;
}

void TFormMain::MenuConfigClick()
{
    TFormConfig& dialog = SettingsDialog();
    dialog.Load(SettingsNow());
    dialog.CentreOnScreen();
    dialog.exec();
    // The keyboard comes back to the clock at once: the players' next key is theirs,
    // not lost while the window manager looks for a window to focus.
    if (!closing_ && isVisible())
        activateWindow();
}
