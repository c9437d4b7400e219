// SPDX-License-Identifier: GPL-3.0-or-later
// The clock as a window test drives it: what a player or an arbiter does (a press, a key,
// a click, the stop button, the menu's commands) and what they read (the figures, the
// used time, the move count, whose turn it is, the hint). The only place in the tests
// that knows where the window keeps these; a test that has to look at a widget itself
// (its place, its pixels, its accessible name) finds it through widgets().
//
// A driver is a handle over a window, cheap to copy; it owns nothing.
#pragma once
#include "clock/game_fields.h"
#include "clock/game_phase.h"
#include "clock/move_log.h"
#include "clock/player_keys.h"
#include "storage/live_view_settings.h"

#include <QKeySequence>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <array>
#include <string>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;
class SecondTimer;
class SpeechBinding;
class TBevelLabel;
class TFormConfig;
class TFormMain;
class TFormMoveLog;
class TFormVersion;
class TImage;
class UsageWindow;

// The commands of the menu, by their items, and of the keys without one.
enum class Command {
    Settings,       // 設定
    TurnByOwnPanel, // 手番側の時計をクリックしたときだけ手番を変更する
    Reset,          // 時計リセット
    SwapPanels,     // 先手/後手表示位置交換
    Load,           // 保存された対局状態読み込み
    Save,           // 現在の対局状態保存
    Replay,         // 千日手指し直し
    MoveLog,        // 消費時間
    Shortcut,       // デスクトップにショートカットを作成
    Help,           // 使い方
    Version,        // バージョン情報
    Quit,           // 終了
    StopClock,      // 時計ストップ / 時計スタート (Esc, Pause), as the stop button
    ReadClock,      // 時計の読み上げ (F5)
    FullScreen,     // 全画面表示 (F11)
    MenuByKey,      // the menu key and Shift+F10
    Correction,     // 時間の修正
    LiveView,       // ライブ表示のアドレス
};

// The window's widgets, for a test that must look at one itself. Named as the window
// names them; the per-side arrays are indexed by kSente and kGote.
struct ClockWidgets {
    QLabel* LblStartCountDown = nullptr;
    QLabel* LblNow = nullptr;
    QLabel* LblUnprotected = nullptr;
    QFrame* PanelMenu = nullptr;
    TImage* ImgMenu = nullptr;
    QFrame* PanelSente = nullptr;
    QLabel* LblSente = nullptr;
    TBevelLabel* LblSenteTime = nullptr;
    QProgressBar* ProgressBarSente = nullptr;
    QLabel* LblSenteKeikaTime = nullptr;
    QFrame* PanelGote = nullptr;
    QLabel* LblGote = nullptr;
    TBevelLabel* LblGoteTime = nullptr;
    QLabel* LblGoteKeikaTime = nullptr;
    QFrame* PanelTeban = nullptr;
    TImage* ImgTeban = nullptr;
    QLabel* LblSpaceKey = nullptr;
    QLabel* LblTesu = nullptr;
    QFrame* PanelInfo = nullptr;
    QLabel* LblMaxTimeCaption = nullptr;
    QLabel* LblMaxTime = nullptr;
    QLabel* LblLimitTimeCaption = nullptr;
    QLabel* LblLimitTime = nullptr;
    QPushButton* BtnStopTimer = nullptr;
    SecondTimer* GameTimer = nullptr;
    QTimer* TimerNow = nullptr;
    QMenu* MainMenu = nullptr;
    std::array<QFrame*, 2> PanelTime{};
    std::array<QLabel*, 2> LblSenGo{};
    std::array<TBevelLabel*, 2> LblTime{};
    std::array<QLabel*, 2> LblKeikaTime{};
    std::array<QProgressBar*, 2> ProgressBarSecond{};
    std::array<TImage*, 2> ImgBack{};
};

class ClockDriver {
public:
    // From a window, so that a fixture's window is taken where a driver is asked for.
    ClockDriver(TFormMain& window) : w_(&window) {}

    // The window as any window: to show, close, resize, grab or search it.
    QWidget& window() const;
    ClockWidgets widgets() const;
    QAction* action(Command command) const;
    QMenu* menu() const;

    // --- the game ---
    GameFields& fields() const;
    MoveLog& log() const;
    int sideToMove() const; // kSente, kGote or kNoSide before the start
    int moveCount() const;  // 手数
    GamePhase phase() const;

    // --- what the players and the arbiter do ---
    // The rule a press runs: ends the move, or starts the game. What the key itself
    // decides first (a held key, a paused clock) is pressEnter's.
    void press() const;
    // Enter pressed and released on the keyboard, each with a time stamp of its own (a
    // release and a press sharing one is how the X server repeats a key).
    void pressEnter() const;
    // A key pressed and released, to the window (as the focus would take it).
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    void key(const QKeySequence& sequence) const; // its first key
    // A left click at a point of the window, delivered as a real one.
    void click(QPoint at) const;
    // One firing of the game's timer (the test moves its clock itself).
    void tick() const;
    // The stop button's command (時計ストップ / 時計スタート), as the button gives it.
    void stopButton() const;
    // The same, as the timetable gives it: no announcement.
    void stopByTimetable() const;
    // The button itself clicked.
    void clickStopButton() const;
    // The reset as the rules do it (the menu's item asks first while a game is under way).
    void reset() const;
    void swapPanels() const;
    void replay() const; // 千日手指し直し
    void save() const;
    bool saveWithDialog() const;
    void load() const;
    void correct() const; // 時間の修正
    void openLiveView() const;
    void openHelp() const;
    void openMenu() const; // by the menu button's picture
    void trigger(Command command) const;
    // One tick of the wall clock (the timetable's and the count-down's).
    void wallClockTick() const;

    // --- what they read ---
    bool enabled(Command command) const;
    QString figures(int side) const;  // "00:59:57"
    QString usedTime(int side) const; // "今回消費 00:00:03"
    QString nameCaption(int side) const; // "先手 山田"
    QString moveCountText() const;   // "12手"
    QString hint() const;
    QString maxTimeText() const;     // "1時間00分"
    QString limitTimeText() const;   // "30秒以内"
    QString stopCaption() const;     // "時計ストップ" or "時計スタート"
    bool stopEnabled() const;
    QString countdown() const;       // the start's or the next stop's count-down
    bool countdownShown() const;
    QString wallClock() const;       // the time of day
    bool tebanShown() const;         // the 手番 marker
    bool gameTimerRuns() const;
    bool wallClockRuns() const;

    // --- the voice ---
    SpeechBinding& speech() const;
    bool loadVoice() const;
    void speak(const std::string& text) const;
    bool isSpeaking() const;
    void waitForSilence() const;
    void setSpeakEachMove(bool on) const;

    // --- settings, files and the other windows ---
    void setPlayerKeys(const PlayerKeys& keys) const;
    const PlayerKeys& playerKeys() const;
    bool sentePanelOnLeft() const;
    const LiveViewSettings& liveSettings() const;
    QString livePageAddress(const QString& path) const;
    TFormConfig& settingsDialog() const;
    bool hasSettingsDialog() const;
    TFormVersion& versionDialog() const;
    bool hasVersionDialog() const;
    QPointer<UsageWindow> usageNotes() const;
    TFormMoveLog* moveLogWindow() const;
    void logCorrection(std::vector<FigureChange> changes) const;
    void flushRecovery() const;
    void writeSettings() const; // Config.ini
    bool startUpFinished() const;
    void finishStartUp() const;

    // --- the layout ---
    void relayout() const; // what a resize does
    void drawFigures(int side) const;
    void drawInfo() const;
    void showNameCaptions() const;
    void setHint(const QString& text) const;
    QString runningHint() const;
    bool loadBackPicture(int side, const std::string& file) const;
    int& backPictureMode() const;
    int panelLeftPos() const;
    int panelRightPos() const;
    int oldClientHeight() const;
    QString& desktopFolderName() const;

    // The half second a hand takes to come back after a press, on the test's clock: a
    // second press within it is a bounce the clock ignores.
    void handComesBack() const;

private:
    TFormMain* w_;
};
