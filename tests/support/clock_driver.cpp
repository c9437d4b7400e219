// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock_driver.h"

#include "ui/bevel_label.h"
#include "clock/time_source.h"
#include "ui/main_window.h"
#include "until_silent.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// The clock's lock-out after a press.
constexpr int kHandPaceMs = 500;

} // namespace

void ClockDriver::handComesBack() const { w_->Time().sleep(kHandPaceMs); }

QWidget& ClockDriver::window() const { return *w_; }

ClockWidgets ClockDriver::widgets() const
{
    const TFormMain& w = *w_;
    ClockWidgets c;
    c.LblStartCountDown = w.LblStartCountDown;
    c.LblNow = w.LblNow;
    c.LblUnprotected = w.LblUnprotected;
    c.PanelMenu = w.PanelMenu;
    c.ImgMenu = w.ImgMenu;
    c.PanelSente = w.PanelSente;
    c.LblSente = w.LblSente;
    c.LblSenteTime = w.LblSenteTime;
    c.ProgressBarSente = w.ProgressBarSente;
    c.LblSenteKeikaTime = w.LblSenteKeikaTime;
    c.PanelGote = w.PanelGote;
    c.LblGote = w.LblGote;
    c.LblGoteTime = w.LblGoteTime;
    c.LblGoteKeikaTime = w.LblGoteKeikaTime;
    c.PanelTeban = w.PanelTeban;
    c.ImgTeban = w.ImgTeban;
    c.LblSpaceKey = w.LblSpaceKey;
    c.LblTesu = w.LblTesu;
    c.PanelInfo = w.PanelInfo;
    c.LblMaxTimeCaption = w.LblMaxTimeCaption;
    c.LblMaxTime = w.LblMaxTime;
    c.LblLimitTimeCaption = w.LblLimitTimeCaption;
    c.LblLimitTime = w.LblLimitTime;
    c.BtnStopTimer = w.BtnStopTimer;
    c.GameTimer = w.GameTimer;
    c.TimerNow = w.TimerNow;
    c.MainMenu = w.MainMenu;
    c.PanelTime = w.PanelTime;
    c.LblSenGo = w.LblSenGo;
    c.LblTime = w.LblTime;
    c.LblKeikaTime = w.LblKeikaTime;
    c.ProgressBarSecond = w.ProgressBarSecond;
    c.ImgBack = w.ImgBack;
    return c;
}

QAction* ClockDriver::action(Command command) const
{
    const TFormMain& w = *w_;
    switch (command) {
    case Command::Settings: return w.MenuConfig;
    case Command::TurnByOwnPanel: return w.MenuIsTurnByClockClicked;
    case Command::Reset: return w.MenuResetClock;
    case Command::SwapPanels: return w.MenuChangePos;
    case Command::Load: return w.MenuLoadData;
    case Command::Save: return w.MenuSaveData;
    case Command::Replay: return w.MenuSennichite;
    case Command::MoveLog: return w.MenuMoveLog;
    case Command::Shortcut: return w.MenuCreateShortcut;
    case Command::Help: return w.MenuHelp;
    case Command::Version: return w.MenuVersion;
    case Command::Quit: return w.MenuEnd;
    case Command::StopClock: return w.MenuStopTimer;
    case Command::ReadClock: return w.MenuReadClock;
    case Command::FullScreen: return w.MenuFullScreen;
    case Command::MenuByKey: return w.MenuOpenByKey;
    case Command::Correction: return w.MenuCorrection;
    case Command::LiveView: return w.MenuLiveView;
    }
    return nullptr;
}

QMenu* ClockDriver::menu() const { return w_->MainMenu; }

GameFields& ClockDriver::fields() const { return w_->Fields(); }
MoveLog& ClockDriver::log() const { return w_->GameLog; }
int ClockDriver::sideToMove() const { return w_->Fields().Teban; }
int ClockDriver::moveCount() const { return w_->Fields().Tesu; }
GamePhase ClockDriver::phase() const { return w_->PhaseNow(); }

void ClockDriver::press() const { w_->ChangeTeban(); }

void ClockDriver::pressEnter() const
{
    // One counter for every driver, so that no two presses share a stamp.
    static ulong stamp = 0;
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
        key.setTimestamp(stamp += 40);
        QCoreApplication::sendEvent(w_->windowHandle(), &key);
    }
}

void ClockDriver::key(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(w_, key, modifiers);
    handComesBack();
}

void ClockDriver::key(const QKeySequence& sequence) const
{
    const QKeyCombination k = sequence[0];
    QTest::keyClick(w_, k.key(), k.keyboardModifiers());
    handComesBack();
}

void ClockDriver::click(QPoint at) const
{
    QTest::mouseClick(w_->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    handComesBack();
}

void ClockDriver::tick() const { w_->GameTick(); }
void ClockDriver::stopButton() const
{
    w_->BtnStopTimerClick(w_->BtnStopTimer);
    handComesBack();
}
void ClockDriver::stopByTimetable() const { w_->BtnStopTimerClick(w_->TimerNow); }
void ClockDriver::clickStopButton() const
{
    w_->BtnStopTimer->click();
    handComesBack();
}
void ClockDriver::reset() const { w_->MenuResetClockClick(); }
void ClockDriver::swapPanels() const { w_->MenuChangePosClick(); }
void ClockDriver::replay() const { w_->MenuSennichiteClick(); }
void ClockDriver::save() const { w_->MenuSaveDataClick(); }
bool ClockDriver::saveWithDialog() const { return w_->SaveGameWithDialog(); }
void ClockDriver::load() const { w_->MenuLoadDataClick(); }
void ClockDriver::correct() const { w_->MenuCorrectionClick(); }
void ClockDriver::openLiveView() const { w_->MenuLiveViewClick(); }
void ClockDriver::openHelp() const { w_->MenuHelpClick(); }
void ClockDriver::openMenu() const { w_->ImgMenuClick(); }
void ClockDriver::trigger(Command command) const { action(command)->trigger(); }
void ClockDriver::wallClockTick() const { w_->TimerNowTimer(w_->TimerNow); }

bool ClockDriver::enabled(Command command) const { return action(command)->isEnabled(); }
QString ClockDriver::figures(int side) const { return w_->LblTime[side]->text(); }
QString ClockDriver::usedTime(int side) const { return w_->LblKeikaTime[side]->text(); }
QString ClockDriver::nameCaption(int side) const { return w_->LblSenGo[side]->text(); }
QString ClockDriver::moveCountText() const { return w_->LblTesu->text(); }
QString ClockDriver::hint() const { return w_->LblSpaceKey->text(); }
QString ClockDriver::maxTimeText() const { return w_->LblMaxTime->text(); }
QString ClockDriver::limitTimeText() const { return w_->LblLimitTime->text(); }
QString ClockDriver::stopCaption() const { return w_->BtnStopTimer->text(); }
bool ClockDriver::stopEnabled() const { return w_->BtnStopTimer->isEnabled(); }
QString ClockDriver::countdown() const { return w_->LblStartCountDown->text(); }
bool ClockDriver::countdownShown() const { return w_->LblStartCountDown->isVisible(); }
QString ClockDriver::wallClock() const { return w_->LblNow->text(); }
bool ClockDriver::tebanShown() const { return w_->PanelTeban->isVisible(); }
bool ClockDriver::gameTimerRuns() const { return w_->GameTimer->isActive(); }
bool ClockDriver::wallClockRuns() const { return w_->TimerNow->isActive(); }

SpeechBinding& ClockDriver::speech() const { return w_->Speech(); }
bool ClockDriver::loadVoice() const { return w_->LoadVoiceEngine(); }
void ClockDriver::speak(const std::string& text) const { w_->SpeakTime(text); }
bool ClockDriver::isSpeaking() const { return w_->IsSpeaking(); }
void ClockDriver::waitForSilence() const { RunUntilSilent(w_->Game()); }
void ClockDriver::setSpeakEachMove(bool on) const { w_->SetSpeakEachMove(on); }

void ClockDriver::setPlayerKeys(const PlayerKeys& keys) const { w_->SetPlayerKeys(keys); }
const PlayerKeys& ClockDriver::playerKeys() const { return w_->CurrentPlayerKeys(); }
bool ClockDriver::sentePanelOnLeft() const { return w_->SentePanelOnLeft(); }
const LiveViewSettings& ClockDriver::liveSettings() const { return w_->LiveSettings(); }
QString ClockDriver::livePageAddress(const QString& path) const { return w_->LivePageAddress(path); }
TFormConfig& ClockDriver::settingsDialog() const { return w_->SettingsDialog(); }
bool ClockDriver::hasSettingsDialog() const { return w_->HasSettingsDialog(); }
TFormVersion& ClockDriver::versionDialog() const { return w_->VersionDialog(); }
bool ClockDriver::hasVersionDialog() const { return w_->HasVersionDialog(); }
QPointer<UsageWindow> ClockDriver::usageNotes() const { return w_->UsageNotes; }
TFormMoveLog* ClockDriver::moveLogWindow() const { return w_->FormMoveLog; }
void ClockDriver::logCorrection(std::vector<FigureChange> changes) const
{
    AppendCorrection(w_->GameLog, w_->Fields(), std::move(changes), w_->LogNow());
    w_->MoveLogChanged();
    w_->KeepRecoveryCopy();
}
void ClockDriver::flushRecovery() const { w_->FlushRecoveryCopy(); }
void ClockDriver::writeSettings() const { w_->WriteConfigFile(); }
bool ClockDriver::startUpFinished() const { return w_->IsStartUpFinished(); }
void ClockDriver::finishStartUp() const { w_->FinishStartUp(); }

void ClockDriver::relayout() const { w_->FormResize(); }
void ClockDriver::drawFigures(int side) const { w_->DrawTime(side); }
void ClockDriver::drawInfo() const { w_->DrawLblInfo(); }
void ClockDriver::showNameCaptions() const { w_->ShowSenGoCaptions(); }
void ClockDriver::setHint(const QString& text) const { w_->SetHint(text); }
QString ClockDriver::runningHint() const { return w_->RunningHint(); }
bool ClockDriver::loadBackPicture(int side, const std::string& file) const { return w_->LoadBackPicture(side, file); }
int& ClockDriver::backPictureMode() const { return w_->BackPictureMode; }
int ClockDriver::panelLeftPos() const { return w_->PanelTimeLeftPos; }
int ClockDriver::panelRightPos() const { return w_->PanelTimeRightPos; }
int ClockDriver::oldClientHeight() const { return w_->OldFormClientHeight; }
QString& ClockDriver::desktopFolderName() const { return w_->DesktopFoldaName; }
