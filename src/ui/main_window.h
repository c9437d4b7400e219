// SPDX-License-Identifier: GPL-3.0-or-later
// The one window of the clock. The game itself is the controller's (game/game_controller.h):
// the window shows it on both panels and hands it the players' presses and the commands.
// Its handlers are spread over several files by subject: main_window.cpp (start-up,
// layout, closing), main_window_clock.cpp (the game on the panels), main_window_resize.cpp,
// main_window_schedule.cpp (wall clock, timetable, replay), main_window_storage.cpp
// (settings file, saved games), main_window_commands.cpp (launcher, usage notes, version).
#pragma once
#include "../clock/game_fields.h"
#include "../clock/time_display.h"
#include "../game/game_controller.h"
#include "../clock/held_key.h"
#include "../clock/player_keys.h"
#include "../clock/move_log.h"
#include "../speech/speech_binding.h"
#include "../game/second_timer.h"
#include "../storage/file_error.h"
#include "../storage/live_view_settings.h"
#include "../storage/tournament_settings.h"
#include "../storage/recovery_copies.h"
#include "window_size_rules.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QSize>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <tuple>

class QFrame;
class QLabel;
class QMenu;
class QAction;
class QKeyEvent;
class QProgressBar;
class QPushButton;
class QTimer;
class TBevelLabel;
class ClockPanel;
class TImage;
class DesktopServices;
class TimeSource;
class TFormConfig;
class TFormVersion;
class UsageWindow;
class TFormMoveLog;
class BackgroundWriter;
class LiveView;
class BoardClient;
struct LinkStatus;
struct LoadedGame;
struct WindowSettings;
struct RecoveredGame;
struct SettingsInput;
struct SettingsValues;
struct SettingsChanges;

class TFormMain : public QWidget {
    Q_OBJECT
    DesktopServices& services_;
    TimeSource& time_;
    GameController game_;

public:
    // `folda` is the program folder, as the file system names it.
    TFormMain(DesktopServices& services, TimeSource& time, const std::filesystem::path& folda,
              QWidget* parent = nullptr);
    ~TFormMain() override;

    // The game as it stands: what the rules, the files and the tests read and change.
    GameFields& Fields() { return game_.Fields(); }
    const GameFields& Fields() const { return game_.Fields(); }
    GameController& Game() { return game_; }
    const GameController& Game() const { return game_; }

private:
    // The window's own widgets: only the window reaches them, and the tests' driver, which
    // plays the clock as a player would (tests/support/clock_driver.h).
    friend class ClockDriver;

    // --- controls (parent-owned) ---
    QLabel* LblStartCountDown = nullptr;
    QLabel* LblNow = nullptr;
    // Shown while the recovery copy cannot be written: the game is not protected.
    QLabel* LblUnprotected = nullptr;
    QFrame* PanelMenu = nullptr;
    TImage* ImgMenu = nullptr;
    QFrame* PanelSente = nullptr;
    TImage* ImgSente = nullptr;
    QLabel* LblSente = nullptr;
    TBevelLabel* LblSenteTime = nullptr;
    QProgressBar* ProgressBarSente = nullptr;
    QLabel* LblSenteKeikaTime = nullptr;
    QFrame* PanelGote = nullptr;
    TImage* ImgGote = nullptr;
    QLabel* LblGote = nullptr;
    TBevelLabel* LblGoteTime = nullptr;
    QProgressBar* ProgressBarGote = nullptr;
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
    // The game's tick (the controller's), due every second from the start of the move.
    SecondTimer* GameTimer = nullptr;
    QTimer* TimerNow = nullptr;

    QMenu* MainMenu = nullptr;
    QAction* MenuConfig = nullptr;
    QAction* MenuIsTurnByClockClicked = nullptr;
    QAction* MenuResetClock = nullptr;
    QAction* MenuChangePos = nullptr;
    QAction* MenuLoadData = nullptr;
    QAction* MenuSaveData = nullptr;
    QAction* MenuSennichite = nullptr;
    QAction* MenuMoveLog = nullptr;
    QAction* MenuCreateShortcut = nullptr;
    QAction* MenuHelp = nullptr;
    QAction* MenuVersion = nullptr;
    QAction* MenuEnd = nullptr;
    // Keys without a caption of the design: pause and resume (the stop button's caption),
    // full screen, and the key that opens the menu.
    QAction* MenuStopTimer = nullptr;
    QAction* MenuReadClock = nullptr;
    QAction* MenuFullScreen = nullptr;
    QAction* MenuOpenByKey = nullptr;
    // 時間の修正: the arbiter's correction, while the clock is stopped.
    QAction* MenuCorrection = nullptr;
    QAction* MenuLiveView = nullptr;

    // --- per-side control arrays, index kSente / kGote ---
    std::array<QFrame*, 2> PanelTime{};
    std::array<QLabel*, 2> LblSenGo{};
    std::array<TBevelLabel*, 2> LblTime{};
    std::array<QLabel*, 2> LblKeikaTime{};
    std::array<QProgressBar*, 2> ProgressBarSecond{};
    std::array<TImage*, 2> ImgBack{};

    // --- window state ---
    // The program folder: its bytes, never text, since its name may be in any encoding.
    std::filesystem::path Folda;
    QString DesktopFoldaName;
    int OldFormClientWidth = 0;
    int OldFormClientHeight = 0;
    int PanelTimeLeftPos = 0;
    int PanelTimeRightPos = 0;
    int BackPictureMode = 0;

public:

    // --- clock (main_window_clock.cpp) ---
    void DrawTime(int n);
    // Every caption, colour, hint and enabled state from the game as it stands.
    void ShowGame();
    // The hint line's text for the game as it stands.
    QString HintNow() const;
    // A press: ends the move of the side to move, or starts the game.
    void ChangeTeban();
    void ShowNextStopTime();
    void BtnStopTimerClick(QObject* sender);
    void MenuResetClockClick();
    // The menu's reset: asks first while a game is under way.
    void MenuResetClockCommand();
    void MenuIsTurnByClockClickedClick();
    void GameTick();
    // The click rule; true when the click ended a move or started the game.
    bool HandleClick(QPoint clientPos);

    // --- one key and one half per player, the correction (main_window_players.cpp) ---
    void SetPlayerKeys(const PlayerKeys& keys);
    const PlayerKeys& CurrentPlayerKeys() const { return playerKeys_; }
    GamePhase PhaseNow() const;
    bool SentePanelOnLeft() const;
    // A press of the player on `panel`; true when it ended a move or started the game.
    bool HandlePlayerPress(PanelSide panel);
    bool HandlePlayerClick(QPoint clientPos);
    // True when the key is a player's (and so taken, whatever it did).
    bool HandlePlayerKey(const QKeyEvent* key, std::uint64_t stamp);
    std::uint64_t KeyStamp(const QKeyEvent* key);
    // Paused, or stopped by a time over: the figures may be corrected.
    bool IsClockStopped() const;
    void MenuCorrectionClick();
    // Every command that depends on the game (the stop button and its keys, the settings,
    // the files, the replay, the correction, the reset) set from where the game stands;
    // each path that moves the clock ends with it.
    void RefreshCommands();

    // --- speech ---
    bool LoadVoiceEngine();
    // A chosen voice whose data is not installed gives way to an installed one, with a
    // message (main_window_voice.cpp).
    void ReplaceMissingVoice();
    void SpeakTime(const std::string& text) { game_.Speak(text); }
    bool IsSpeaking() const { return game_.IsSpeaking(); }

    // --- for players who cannot see the clock (main_window_reading.cpp) ---
    // F5: whose turn it is and both sides' time, in the clock's voice. The clock's own
    // calls come first: a reading waits while the voice speaks, and is cut short or left
    // out when a call is due before it could end.
    void ReadClockAloud() { game_.ReadClockAloud(); }
    // 着手ごとに読み上げる: each move confirmed by the side now to move.
    void SetSpeakEachMove(bool on) { game_.SetSpeakEachMove(on); }
    bool SpeakEachMove() const { return game_.SpeakEachMove(); }
    // What a screen reader reads for a clock panel.
    QString PanelReading(int side) const;

    // --- layout (main_window.cpp, main_window_resize.cpp) ---
    void DrawLblInfo();
    void MenuChangePosClick();
    void ImgMenuClick();
    // The move count in LblTesu, as "12手".
    void ShowTesu();
    // The menu key, Shift+F10 and Space on the menu button: the menu under its button.
    void ShowMenuFromKeyboard();
    // F11: full screen and back to the window as it was.
    void MenuFullScreenClick();
    void ApplicationEvents1Idle();
    void FormResize();

    // --- wall clock, timetable and replay (main_window_schedule.cpp) ---
    void TimerNowTimer(QObject* sender);
    void ShowCountDown();
    void HideCountDown();
    // The date line, and the pictures' day or night.
    void ShowWallClock(const QString& text);
    int PictureMode() const { return BackPictureMode; }
    void SetPictureMode(int mode) { BackPictureMode = mode; }
    void MenuSennichiteClick();
    // The start's pictures are chosen, and read on another thread, before the controls
    // are made; ChooseBackPictures shows the chosen two.
    void PrefetchStartPictures();
    void ChooseBackPictures();

    // A background picture that cannot be read is reported once, not on every change.
    bool IsBackPictureErrorShown = false;
    // Opens a report in `box` after the running handler (a tick, say) has finished,
    // without blocking anything; nothing while such a box is open or about to open.
    void NoticeAfterTick(QPointer<QWidget>& box, const QString& text);
    // Loads one side's background picture; false (and the one report) when unreadable.
    bool LoadBackPicture(int side, const std::string& file);

    // --- files (main_window_storage.cpp) ---
    bool ConfigFileExists() const;
    void ReadConfigFile();
    void ReadWindowSize();
    void WriteConfigFile();
    // The settings the file keeps beside the game fields, as the window has them now.
    WindowSettings CurrentWindowSettings() const;
    void PrepareGameFolder();
    void MenuSaveDataClick();
    // The file dialog and the save; true once the game is in a file.
    bool SaveGameWithDialog();
    void MenuLoadDataClick();
    // Puts a game read from a file on the clock: paused, or ready when it had not started.
    void ApplyLoadedGame(const LoadedGame& loaded);
    // The info line and the timetable's count-down for a game just put on the clock.
    void ShowLoadedTimetable();

    // --- the recovery copy (main_window_recovery.cpp) ---
    // Keeps the game as it stands now in the recovery copy, off the window thread.
    void KeepRecoveryCopy() { game_.KeepRecoveryCopy(); }
    // No game to recover any more (a reset, a normal end).
    void DropRecoveryCopy() { game_.DropRecoveryCopy(); }
    // Waits until the copy asked for last is on disk.
    void FlushRecoveryCopy() { game_.FlushRecoveryCopy(); }

    // --- questions before a game is lost (main_window_guard.cpp) ---
    // Moves have been made (or the first press started the clock) and the game has not ended.
    bool IsGameUnderWay() const { return game_.IsGameUnderWay(); }
    // Asks `question` with `proceed` and キャンセル while a game is under way; true to go on
    // (always, when there is no game to lose).
    bool ConfirmLosingGame(const QString& question, const QString& proceed);

    // --- the time of every move (main_window_move_log.cpp) ---
    // The game's log (the controller's), appended by the turn change, pause and resume, the
    // time over, the result, the replay and the arbiter's correction; emptied by a reset.
    MoveLog& GameLog;
    // The 消費時間 window, made when first asked for; it lives as long as this one.
    TFormMoveLog* FormMoveLog = nullptr;
    void MenuMoveLogClick();
    // After every change of GameLog: the window shows it, when open.
    void MoveLogChanged();
    // The wall clock now, as the log writes it.
    std::string LogNow() const { return game_.LogNow(); }

    // --- program commands ---
    // The two dialogs, each made when first needed and living as long as the window; the
    // settings dialog is made just after the first paint (FinishStartUp), so that its
    // first opening is as quick as any other.
    TFormConfig& SettingsDialog();  // main_window_config.cpp
    TFormVersion& VersionDialog();  // main_window_commands.cpp
    bool HasSettingsDialog() const { return FormConfig != nullptr; }
    bool HasVersionDialog() const { return FormVersion != nullptr; }
    // 使い方, made at its first opening.
    QPointer<UsageWindow> UsageNotes;
    void MenuConfigClick();
    // The settings as the settings dialog opens with them, and what it hands back on OK
    // (main_window_config.cpp).
    SettingsInput SettingsNow() const;
    void ApplySettings(const SettingsValues& chosen, const SettingsChanges& changes);
    // "先手 山田" and "後手 川口" from the names now registered.
    void ShowSenGoCaptions();
    void MenuHelpClick();
    void MenuVersionClick();
    void MenuCreateShortcutClick();

    // --- start-up (main_window.cpp) ---
    // What the first paint does not need, done once just after it: the settings dialog,
    // the move sound's player and the search for a desktop launcher. Each part is also
    // done where it is first needed, so an earlier call only moves the work.
    void FinishStartUp();
    bool IsStartUpFinished() const { return startUpFinished_; }

    // --- the live view (main_window_live.cpp) ---
    // The game changed: the pages follow once the running handler lets the events in.
    void PublishLive();
    // The same at once, where the state is whole and a slow step (speech) comes next.
    void PublishLiveNow();
    // A new setting from the settings dialog, applied at once and kept in Config.ini;
    // returns the problem for the user, or an empty text.
    QString ApplyLiveView(LiveViewSettings settings);
    // A fresh token for the network choice, applied at once and kept in Config.ini.
    void RenewLiveToken();
    const LiveViewSettings& LiveSettings() const { return liveSettings_; }
    // The address of a page ("/" or "/overlay"), empty while the view does not run.
    QString LivePageAddress(const QString& path) const;
    void MenuLiveViewClick();

    // --- the event's broker (main_window_tournament.cpp) ---
    // A new setting, applied at once; returns the problem for the user, or an empty text.
    QString ApplyTournament(const TournamentSettings& settings);
    const TournamentSettings& Tournament() const { return tournamentSettings_; }
    // The broker's password in Secrets.ini; the problem for the user, or an empty text.
    QString SetTournamentPassword(const std::string& password);
    bool HasTournamentPassword() const;

    DesktopServices& Services() { return services_; }
    TimeSource& Time() { return time_; }
    SpeechBinding& Speech() { return game_.Speech(); }

    // The hint texts of the hint line.
    void SetHint(const QString& text);
    QString StartHint() const;
    QString RunningHint() const;
    QString PlayerKeysRunningHint() const;


protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FormCreate();
    // What the panels show now: a side is measured and repainted only when it changes.
    std::array<ClockPanel*, 2> panels_{};
    QString shownHint_;
    bool markerFollows_ = false;
    int shownTesu_ = -1;
    // The count-down of the timetable once the clock runs (a start, a resume).
    void ShowRunningCountDown();
    // The arbiter ended the game on time: the result in a box.
    void ShowResult(const QString& message);
    // The game as the live view last had it at once; a change of these is sent at once.
    std::tuple<int, int, GamePhase> publishedAtOnce_{kNoSide, -1, GamePhase::Ready};
    // A player's key held down this long reads the clock (players' keys, when chosen).
    static constexpr int kLongPressMs = 1000;
    std::array<QTimer*, 2> longPress_{};
    TFormConfig* FormConfig = nullptr;
    TFormVersion* FormVersion = nullptr;
    // The site the version dialog names, as the environment gave it at start.
    QString siteAddress_;
    bool finishPosted_ = false;
    bool startUpFinished_ = false;
    // Whether the desktop folder has been searched for this clock's launcher; the menu
    // item that makes one is enabled by what it found.
    bool launcherSearched_ = false;
    void LookForLauncher();
    // The panels' pictures chosen at start (files under the program folder).
    std::array<std::string, 2> startPictures_;
    // Whether the window may close now: asks, and offers to save, while a game is under way.
    bool MayClose();
    QString GameUnderWayText() const;
    bool askingToClose_ = false;
    void CreateControls();
    void CreateMenu();
    // The window shows every change of the game from now on, and reacts to a few of them.
    void FollowGame();
    // Moves the window, at its present size, to the middle of its screen's work area.
    void CentreOnScreen();
    void SetPanelTebanTo(int side);
    // Puts a side's figures in the middle of its panel, after its size or font changed.
    void CentreFigures(int side);
    QWidget* HitControl(QPoint clientPos) const;

    // A held Enter is one move; so is a held player's key.
    HeldKeyFilter enterKey_;
    CopyStamps copyStamps_;
    bool filterFirstPending_ = false;
    std::array<HeldKeyFilter, 2> playerKey_;
    std::array<quint32, 2> playerKeyCode_{}; // the key codes last pressed as players' keys
    PlayerKeys playerKeys_;
    bool resizing_ = false;
    // The window is closing: no handler that comes back from a wait starts anything.
    bool closing_ = false;
    QPointer<QWidget> speakFailureBox_;
    QPointer<QWidget> voiceFallbackBox_;
    QPointer<QWidget> pictureFailureBox_;
    QSet<QPointer<QWidget>*> noticePending_;
    // Asks whether the game is over once its time over has been announced.
    void AskTimeOver(int side, int tesu);
    // A copy left by a run that did not end normally: the question comes before
    // anything else at start-up, the restore once the window is built.
    std::unique_ptr<RecoveredGame> AskAboutRecoveryCopy();
    void RestoreRecoveredGame(const RecoveredGame& recovered);
    // This clock's own copy (recovery_copies.h), held by its lock for as long as the
    // window lives: another clock in the same folder keeps a copy of its own.
    int recoverySlot_ = 1;
    CopyLock recoveryLock_;
    // Takes charge of this clock's copy: a restored game's, or a free one.
    void StartRecoveryWriter();
    // The copy could not be written, or can be again: the sign and one notice, never
    // from inside a tick.
    void ShowRecoveryOutcome(const FileError& error);
    QPointer<QWidget> recoveryProblemBox_;
    QPointer<QWidget> recoveryRestoredBox_;
    // The stored outer size, given the outer size the window has now (the default of a
    // missing key); it waits for the window manager's frame (main_window_resize.cpp).
    std::function<PixelSize(PixelSize current)> storedOuterSize_;
    void ApplyStoredOuterSize();
    // The layout's scale relative to the design, and whether it was last fitted to a
    // window the window manager sizes (maximised or full screen).
    double layoutScale_ = 1.0;
    bool filledLayout_ = false;
    // How far a filled window's layout is moved to sit in its middle.
    QPoint layoutOffset_;
    void ScaleLayoutTo(double scale);
    void FitNormalWindow();
    // Shrinks the hint's font where its wrapped lines would not fit the hint's box.
    void FitHintToLine();
    // Where the menu opens: under its button.
    QPoint MenuPlace() const;

    struct LiveViewDeleter {
        void operator()(LiveView* live) const;
    };
    std::unique_ptr<LiveView, LiveViewDeleter> live_;
    LiveViewSettings liveSettings_;
    bool livePending_ = false;
    QPointer<QWidget> liveProblemBox_;
    QPointer<QWidget> liveWindow_;
    // Starts the view with the setting read from Config.ini; a problem is a notice.
    void StartLiveView();

    struct TournamentDeleter {
        void operator()(BoardClient* client) const;
    };
    std::unique_ptr<BoardClient, TournamentDeleter> tournament_;
    TournamentSettings tournamentSettings_;
    std::size_t tournamentLogSent_ = 0; // the log's events already on the broker
    QLabel* LblTournament = nullptr;     // 大会本部と未接続, made when first shown
    void StartTournament();
    void PublishTournament(const std::string& viewJson);
    void PublishTournamentLog();
    void TournamentCommand(const std::string& payload, bool retained);
    void StartByHall();
    // A start the hall asked for at a time of day, while it waits; a reset or a load drops it.
    std::optional<int> hallStartAt_;
    QTimer* hallStartTimer_ = nullptr;
    void CheckHallStart();
    void CancelHallStart();
    void ShowTournamentSign(const LinkStatus& status);
};

// The window's colours and fonts in one place.
QColor ToQColor(Rgb c);
