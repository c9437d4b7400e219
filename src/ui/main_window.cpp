// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "../clock/time_display.h"
#include "../schedule/wall_clock.h"
#include "../clock/announcements.h"
#include "../speech/speakable.h"
#include "../storage/background_writer.h"
#include "../storage/game_folder.h"
#include "../clock/time_control.h"
#include "../storage/recovery.h"
#include "../version/update_check.h"
#include "bevel_label.h"
#include "clock_panel.h"
#include "desktop_services.h"
#include "desktop_shortcut.h"
#include "figure_measures.h"
#include "hint_texts.h"
#include "image_widget.h"
#include "menu_button.h"
#include "move_log_window.h"
#include "accessibility.h"
#include "window_style.h"
#include "../clock/time_source.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

const QString kMissingVoice = QStringLiteral("声のデータが存在しないためしゃべることができません。");

template <typename W>
W* Place(W* widget, int left, int top, int width, int height)
{
    widget->setGeometry(left, top, width, height);
    return widget;
}

} // namespace

QColor ToQColor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

TFormMain::TFormMain(DesktopServices& services, TimeSource& time, const std::filesystem::path& folda,
                     QWidget* parent)
    : QWidget(parent)
    , services_(services)
    , time_(time)
    , game_(services, time)
    , GameLog(game_.Log())
{
    InstallAccessibility();
    Folda = folda;
    setWindowTitle(QStringLiteral("名人戦第1局"));
    resize(kDesignClientSize.width, kDesignClientSize.height);
    setMinimumSize(kMinimumClientSize.width, kMinimumClientSize.height);
    CentreOnScreen();
    PrefetchStartPictures();
    CreateControls();
    CreateMenu();
    FollowGame();
    FormCreate();
    siteAddress_ =
        QString::fromStdString(SiteBaseAddress(qgetenv("KURENAI_SITE_URL").constData(), BuiltInSiteAddress()));
    qApp->installEventFilter(this);
    QTimer::singleShot(0, this, &TFormMain::ApplicationEvents1Idle);
}

TFormMain::~TFormMain()
{
    qApp->removeEventFilter(this);
    disconnect(&game_, nullptr, this, nullptr);
}

void TFormMain::FollowGame()
{
    // The window shows every change of the game, and reacts to a few of them.
    connect(&game_, &GameController::changed, this, &TFormMain::ShowGame);
    connect(&game_, &GameController::ticked, this, [this](int side) {
        DrawTime(side);
        PublishLive();
    });
    connect(&game_, &GameController::logChanged, this, &TFormMain::MoveLogChanged);
    connect(&game_, &GameController::started, this, [this] {
        if (Fields().IsSetTaikyokuTime) {
            TimerNow->stop();
            ShowNextStopTime();
            TimerNow->start();
        } else {
            LblStartCountDown->hide();
        }
    });
    connect(&game_, &GameController::resumed, this, [this] {
        ShowRunningCountDown();
        PanelInfo->setFocus();
    });
    connect(&game_, &GameController::newGame, this, [this] {
        markerFollows_ = true;
        // After a loss on time the wall clock stood still; the new game's date line and
        // timetable need it.
        if (!TimerNow->isActive())
            TimerNow->start();
    });
    connect(&game_, &GameController::timeOverCalled, this, &TFormMain::AskTimeOver);
    connect(&game_, &GameController::gameEnded, this, &TFormMain::ShowResult);
    connect(&game_, &GameController::speechFailed, this,
            [this](const QString& message) { NoticeAfterTick(speakFailureBox_, message); });
}

void TFormMain::CreateControls()
{
    LblStartCountDown = Place(MakeLabel(this, QStringLiteral("対局開始まで0:00:00"), 27), 8, 5, 321, 41);
    LblStartCountDown->setAlignment(Qt::AlignCenter);
    LblStartCountDown->setAutoFillBackground(true);
    SetBackground(LblStartCountDown, QColor(0, 0, 255));
    SetTextColor(LblStartCountDown, Qt::white);
    LblStartCountDown->hide();

    LblNow = Place(MakeLabel(this, QStringLiteral("11/09(木) 00:00"), 24, true), 501, 17, 197, 29);

    LblUnprotected = Place(MakeLabel(this, QStringLiteral("⚠ 記録停止中"), 16, true), 360, 19, 130, 25);
    LblUnprotected->setAlignment(Qt::AlignCenter);
    LblUnprotected->setAutoFillBackground(true);
    SetBackground(LblUnprotected, QColor(176, 0, 0));
    SetTextColor(LblUnprotected, Qt::white);
    LblUnprotected->setAccessibleName(QStringLiteral("対局の復元用の記録を保存できません"));
    LblUnprotected->hide();

    for (const int side : {kSente, kGote}) {
        ClockPanel* panel = new ClockPanel(side, side == kSente ? 10 : 390, this);
        panel->setAccessibleName(side == kSente ? QStringLiteral("先手の時計") : QStringLiteral("後手の時計"));
        panels_[side] = panel;
    }
    PanelSente = panels_[kSente];
    ImgSente = panels_[kSente]->Picture;
    LblSente = panels_[kSente]->Caption;
    LblSenteTime = panels_[kSente]->Figures;
    ProgressBarSente = panels_[kSente]->Bar;
    LblSenteKeikaTime = panels_[kSente]->Used;
    PanelGote = panels_[kGote];
    ImgGote = panels_[kGote]->Picture;
    LblGote = panels_[kGote]->Caption;
    LblGoteTime = panels_[kGote]->Figures;
    ProgressBarGote = panels_[kGote]->Bar;
    LblGoteKeikaTime = panels_[kGote]->Used;

    // Tab reaches both clocks: a screen reader reads a clock when it gets the focus and
    // whenever asked (Orca's "where am I"), from what the panel shows then, and hears
    // nothing of the figures changing every second.
    for (const int side : {kSente, kGote}) {
        QFrame* panel = side == kSente ? PanelSente : PanelGote;
        panel->setFocusPolicy(Qt::TabFocus);
        SetNameOnDemand(panel, [this, side] { return PanelReading(side); });
    }

    PanelTeban = Place(new QFrame(this), 13, 280, 84, 50);
    PanelTeban->setAutoFillBackground(true);
    SetBackground(PanelTeban, ToQColor(kMainTimeColor));
    ImgTeban = Place(new TImage(PanelTeban), 0, 0, 84, 50);
    ImgTeban->setAccessibleName(QStringLiteral("手番"));
    PanelTeban->hide();

    LblSpaceKey = Place(MakeLabel(this, kStartHint, 13), 8, 359, 193, 81);
    LblSpaceKey->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LblSpaceKey->setWordWrap(true);
    SetTextColor(LblSpaceKey, QColor(0, 255, 0));

    LblTesu = Place(MakeLabel(this, QStringLiteral("0手"), 48, true), 219, 351, 150, 61);
    LblTesu->setAlignment(Qt::AlignRight | Qt::AlignTop);

    PanelInfo = Place(new QFrame(this), 375, 351, 243, 69);
    PanelInfo->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PanelInfo->setAutoFillBackground(true);
    SetBackground(PanelInfo, QColor(128, 0, 128));
    // It holds the focus whenever the window is activated, so that no button takes Enter,
    // but Tab goes only to the controls that do something.
    PanelInfo->setFocusPolicy(Qt::NoFocus);
    auto infoLabel = [this](const QString& text, int pixels, bool bold, QPoint at, const QColor& colour) {
        QLabel* label = MakeLabel(PanelInfo, text, pixels, bold);
        label->move(at);
        SetTextColor(label, colour);
        FitToText(label);
        return label;
    };
    LblMaxTimeCaption = infoLabel(QStringLiteral("持ち時間:"), 16, false, {7, 6}, Qt::black);
    LblMaxTime = infoLabel(QStringLiteral("10時間00分"), 21, true, {8, 31}, QColor(255, 255, 0));
    LblLimitTimeCaption = infoLabel(QStringLiteral("消費後1手"), 16, false, {135, 6}, Qt::black);
    LblLimitTime = infoLabel(QStringLiteral("30秒以内"), 21, true, {135, 31}, QColor(255, 255, 0));

    BtnStopTimer = Place(new QPushButton(kStopCaption, this), 650, 356, 102, 57);
    BtnStopTimer->setFont(KurenaiFont(16));
    BtnStopTimer->setEnabled(false);
    // Tab reaches it, and Space presses it; Enter stays the key that ends a move.
    BtnStopTimer->setFocusPolicy(Qt::TabFocus);
    BtnStopTimer->setToolTip(QStringLiteral("対局を中断または再開します。[Esc]キーまたは[Pause]キーでも押せます。"));
    connect(BtnStopTimer, &QPushButton::clicked, this, [this] { BtnStopTimerClick(BtnStopTimer); });

    auto* menuButton = new TMenuButton(this);
    PanelMenu = Place(menuButton, 717, 12, 33, 33);
    ImgMenu = Place(new TImage(PanelMenu), 0, 0, 33, 33);
    ImgMenu->SetFocusRingOf(PanelMenu);
    ImgMenu->setAccessibleName(QStringLiteral("メニュー"));
    connect(menuButton, &TMenuButton::pressed, this, &TFormMain::ShowMenuFromKeyboard);
    ImgMenu->setToolTip(QStringLiteral("メニューを表示します。"));
    PanelMenu->setToolTip(QStringLiteral("メニューを表示します。"));
    connect(ImgMenu, &TImage::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton || b == Qt::RightButton)
            ImgMenuClick();
    });

    // The marker sits on top of the clock panels.
    PanelTeban->raise();

    GameTimer = &game_.Timer();
    TimerNow = new QTimer(this);
    TimerNow->setTimerType(Qt::PreciseTimer);
    TimerNow->setInterval(1000);
    connect(TimerNow, &QTimer::timeout, this, [this] { TimerNowTimer(TimerNow); });
}

void TFormMain::CreateMenu()
{
    MainMenu = new QMenu(this);
    MainMenu->setAccessibleName(QStringLiteral("メニュー"));
    // Every command's key works in the window with the menu closed, and only while the
    // command is enabled; the menu shows it beside the item. Held down, a key is one press.
    auto item = [this](const QString& caption, bool enabled, void (TFormMain::*handler)(),
                       const QList<QKeySequence>& keys = {}) {
        QAction* a = MainMenu->addAction(caption);
        a->setEnabled(enabled);
        a->setShortcuts(keys);
        a->setAutoRepeat(false);
        addAction(a);
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // A blank row between items, as in the design; a separator, so it can never be chosen
    // (the style draws it empty).
    auto spacer = [this] {
        QAction* a = MainMenu->addSeparator();
        a->setText(kMenuSpacerText);
    };
    auto separator = [this] { MainMenu->addSeparator(); };

    // Pause and resume, as the stop button: Esc is easy to reach and no key that ends a
    // move (Enter, and the Shift keys) comes near it; Pause where the keyboard has one.
    MenuStopTimer = item(kStopCaption, false, nullptr, {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Pause)});
    connect(MenuStopTimer, &QAction::triggered, this, [this] {
        if (BtnStopTimer->isEnabled())
            BtnStopTimerClick(BtnStopTimer);
    });
    spacer();
    MenuConfig = item(QStringLiteral("設定(&C)"), true, &TFormMain::MenuConfigClick,
                      {QKeySequence(Qt::CTRL | Qt::Key_Comma)});
    spacer();
    MenuIsTurnByClockClicked = item(QStringLiteral("手番側の時計をクリックしたときだけ手番を変更する(&T)"), true,
                                    &TFormMain::MenuIsTurnByClockClickedClick, {QKeySequence(Qt::CTRL | Qt::Key_T)});
    MenuIsTurnByClockClicked->setCheckable(true);
    spacer();
    MenuResetClock = item(QStringLiteral("時計リセット(&R)"), true, &TFormMain::MenuResetClockCommand,
                          {QKeySequence(Qt::CTRL | Qt::Key_R)});
    spacer();
    MenuChangePos = item(QStringLiteral("先手/後手表示位置交換(&P)"), true, &TFormMain::MenuChangePosClick,
                         {QKeySequence(Qt::CTRL | Qt::Key_E)});
    MenuFullScreen = item(QStringLiteral("全画面表示(&F)"), true, &TFormMain::MenuFullScreenClick,
                          {QKeySequence(Qt::Key_F11)});
    MenuFullScreen->setCheckable(true);
    // Enabled while the live view runs (main_window_live.cpp).
    MenuLiveView = item(QStringLiteral("ライブ表示のアドレス(&W)"), false, &TFormMain::MenuLiveViewClick,
                        {QKeySequence(Qt::CTRL | Qt::Key_L)});
    spacer();
    MenuLoadData = item(QStringLiteral("保存された対局状態読み込み(&L)"), true, &TFormMain::MenuLoadDataClick,
                        {QKeySequence(Qt::CTRL | Qt::Key_O)});
    spacer();
    MenuSaveData = item(QStringLiteral("現在の対局状態保存(&S)"), true, &TFormMain::MenuSaveDataClick,
                        {QKeySequence(Qt::CTRL | Qt::Key_S)});
    spacer();
    MenuSennichite = item(QStringLiteral("千日手指し直し(&A)"), false, &TFormMain::MenuSennichiteClick,
                          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)});
    spacer();
    MenuCorrection = item(QStringLiteral("時間の修正(&K)"), false, &TFormMain::MenuCorrectionClick,
                          {QKeySequence(Qt::CTRL | Qt::Key_K)});
    spacer();
    // Any time, also while the clock runs: the window stops nothing.
    MenuMoveLog = item(QStringLiteral("消費時間(&G)"), true, &TFormMain::MenuMoveLogClick,
                       {QKeySequence(Qt::CTRL | Qt::Key_G)});
    // The clock read aloud, for players who cannot see it; also while it runs.
    MenuReadClock = item(QStringLiteral("時計の読み上げ(&Y)"), true, &TFormMain::ReadClockAloud,
                         {QKeySequence(Qt::Key_F5)});
    separator();
    MenuCreateShortcut = item(QStringLiteral("デスクトップにショートカットを作成(&D)"), true,
                              &TFormMain::MenuCreateShortcutClick);
    separator();
    MenuHelp = item(QStringLiteral("使い方(&H)"), true, &TFormMain::MenuHelpClick, {QKeySequence(Qt::Key_F1)});
    spacer();
    MenuVersion = item(QStringLiteral("バージョン情報(&V)"), true, &TFormMain::MenuVersionClick,
                       {QKeySequence(Qt::SHIFT | Qt::Key_F1)});
    separator();
    MenuEnd = item(QStringLiteral("終了(&E)"), true, nullptr, {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    connect(MenuEnd, &QAction::triggered, this, &QWidget::close);

    // The menu key and Shift+F10 open the menu under its button, from the keyboard.
    MenuOpenByKey = new QAction(this);
    MenuOpenByKey->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    MenuOpenByKey->setAutoRepeat(false);
    addAction(MenuOpenByKey);
    connect(MenuOpenByKey, &QAction::triggered, this, &TFormMain::ShowMenuFromKeyboard);
    // The stop button's caption is also the item's.
    connect(MainMenu, &QMenu::aboutToShow, this, [this] {
        LookForLauncher();
        RefreshCommands();
    });
}

QPoint TFormMain::MenuPlace() const
{
    // Under the menu button, its right edge at the button's: the window's own corner, on
    // any screen and in full screen alike.
    return PanelMenu->mapToGlobal(QPoint(PanelMenu->width(), PanelMenu->height())) -
           QPoint(MainMenu->sizeHint().width(), 0);
}

void TFormMain::ShowMenuFromKeyboard()
{
    // Below the menu button, with the first item that can be chosen highlighted.
    QAction* first = nullptr;
    for (QAction* a : MainMenu->actions()) {
        if (!a->isSeparator() && a->isEnabled()) {
            first = a;
            break;
        }
    }
    MainMenu->popup(MenuPlace(), nullptr);
    if (first)
        MainMenu->setActiveAction(first);
}

void TFormMain::MenuFullScreenClick()
{
    // Leaving full screen goes back to maximised or normal, whichever it was.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void TFormMain::FormCreate()
{
    Fields().IsStart = true;

    PanelTime = {PanelSente, PanelGote};
    LblSenGo = {LblSente, LblGote};
    LblTime = {LblSenteTime, LblGoteTime};
    LblKeikaTime = {LblSenteKeikaTime, LblGoteKeikaTime};
    ProgressBarSecond = {ProgressBarSente, ProgressBarGote};
    ImgBack = {ImgSente, ImgGote};

    for (int i : {kSente, kGote})
        CentreFigures(i);
    PanelTimeLeftPos = PanelTime[kSente]->x();
    PanelTimeRightPos = PanelTime[kGote]->x();
    SetHint(StartHint());
    OldFormClientWidth = width();
    OldFormClientHeight = height();

    Fields() = GameFields{};
    // The question about a game the last run left behind comes before any other box.
    const std::unique_ptr<RecoveredGame> recovered = AskAboutRecoveryCopy();
    if (ConfigFileExists())
        ReadConfigFile();
    LoadVoiceEngine();
    ChooseBackPictures();
    ImgMenu->LoadFromFile(Folda / "Data" / "menu.png");
    ImgTeban->LoadFromFile(Folda / "Data" / "teban.png");
    ResetTimes(Fields());
    DrawLblInfo();
    PrepareGameFolder();
    Fields().Teban = kNoSide;
    for (int i : {kSente, kGote})
        Fields().KeikaTime[i] = 0;
    Fields().IsTurnEnable = true;
    ShowGame();
    // The date line is right from the first paint, not from the first tick.
    LblNow->setText(QString::fromStdString(NowLabelText(time_.now())));
    TimerNow->start();
    StartRecoveryWriter();
    if (recovered)
        RestoreRecoveredGame(*recovered);
    StartLiveView();
    StartTournament();
}

void TFormMain::FinishStartUp()
{
    if (startUpFinished_)
        return;
    startUpFinished_ = true;
    LookForLauncher();
    services_.prepareMoveSound();
    SettingsDialog();
}

void TFormMain::LookForLauncher()
{
    if (launcherSearched_)
        return;
    launcherSearched_ = true;
    DesktopFoldaName = DesktopFolda();
    MenuCreateShortcut->setEnabled(!DesktopShortcutExists(DesktopFoldaName));
}

void TFormMain::ApplicationEvents1Idle()
{
    if (!Fields().IsStart)
        return;
    Fields().IsStart = false;
    if (ConfigFileExists()) {
        ReadWindowSize();
    } else {
        services_.information(this, QStringLiteral("持ち時間などを変更するには、画面右上のメニューボタンを押して[設定]をクリックしてください。\n"
                                                   "画面上のどこかをクリックするか[Enter]キーを押せば時計が動きだします。"));
    }
}

bool TFormMain::event(QEvent* e)
{
    // The window is on the screen: the rest of the start-up follows once this paint is done.
    if (e->type() == QEvent::Paint && !finishPosted_) {
        finishPosted_ = true;
        QTimer::singleShot(0, this, &TFormMain::FinishStartUp);
    }
    if (e->type() == QEvent::WindowStateChange)
        MenuFullScreen->setChecked(isFullScreen());
    if (e->type() == QEvent::WindowTitleChange)
        game_.SetTitle(windowTitle().toStdString());
    if (e->type() == QEvent::WindowActivate)
        PanelInfo->setFocus(); // FormActivate
    // The window manager has framed the window and handed it the focus: the saved size can
    // be applied now. Not at the frame's first move: a window manager still placing the
    // window may answer that request with the size the window was mapped at.
    if (e->type() == QEvent::WindowActivate && storedOuterSize_ && frameGeometry().size() != size())
        ApplyStoredOuterSize();
    return QWidget::event(e);
}

void TFormMain::closeEvent(QCloseEvent* e)
{
    if (!closing_ && !MayClose()) {
        e->ignore();
        return;
    }
    WriteConfigFile();
    closing_ = true;
    TimerNow->stop();
    // No game left to recover, the copy on disk, the voice silent: the program does not
    // linger after its window has gone.
    game_.Close();
    e->accept();
}

void TFormMain::DrawLblInfo()
{
    // Up to 9999時間59分 keeps clear of the limit beside it, which keeps inside the panel.
    static constexpr int kGap = 4;
    // Different main times show both, sente's first.
    QString maxTime = QString::fromStdString(MaxTimeText(Fields().MaxTime[kSente]));
    if (Fields().MaxTime[kGote] != Fields().MaxTime[kSente])
        maxTime += u'/' + QString::fromStdString(MaxTimeText(Fields().MaxTime[kGote]));
    const ControlTexts control = ControlInfoTexts(Fields());
    const QString limitTime = QString::fromStdString(control.value);
    const QString caption = QString::fromStdString(control.caption);
    // Within the panel's raised border.
    const int inner = PanelInfo->width() - PanelInfo->frameWidth();
    FitTextWidth(LblLimitTimeCaption, caption, inner - LblLimitTimeCaption->x() - kGap);
    LblLimitTimeCaption->setText(caption);
    LblLimitTimeCaption->adjustSize();
    FitTextWidth(LblMaxTime, maxTime, LblLimitTime->x() - LblMaxTime->x() - kGap);
    FitTextWidth(LblLimitTime, limitTime, inner - LblLimitTime->x() - kGap);
    LblMaxTime->setText(maxTime);
    LblMaxTime->adjustSize();
    LblLimitTime->setText(limitTime);
    LblLimitTime->adjustSize();
    // The panel holds the focus while nothing else has it: a reader names it by what it shows.
    PanelInfo->setAccessibleName(LblMaxTimeCaption->text() + u' ' + maxTime + QStringLiteral("、") + LblLimitTimeCaption->text() + u' ' + limitTime);
    PublishLive();
}

void TFormMain::ShowSenGoCaptions()
{
    game_.SettingsChanged();
}

void TFormMain::MenuChangePosClick()
{
    // The panels, and with them each player's key, change sides: the start hint names the
    // other key now.
    markerFollows_ = true;
    game_.SetSenteOnLeft(!game_.SenteOnLeft());
    update();
}

void TFormMain::ShowTesu()
{
    // Right-aligned in its box: a count too long for it (10000手) is narrowed rather
    // than cut at its first digit.
    const QString text = QString::number(Fields().Tesu) + QStringLiteral("手");
    QFont font = LblTesu->font();
    font.setStretch(100);
    const int needed = QFontMetrics(font).horizontalAdvance(text);
    const int room = LblTesu->width();
    const int stretch = needed <= room || room <= 0 ? 100 : std::max(1, 100 * room / needed);
    const int now = LblTesu->font().stretch() > 0 ? LblTesu->font().stretch() : 100;
    if (stretch != now) {
        font.setStretch(stretch);
        LblTesu->setFont(font);
    }
    LblTesu->setText(text);
}

void TFormMain::ImgMenuClick()
{
    MainMenu->popup(MenuPlace());
}

void TFormMain::CentreOnScreen()
{
    // Window managers place a new window wherever they like, some in a corner; the clock
    // opens in the middle of its screen, and never with its top-left corner off it.
    const QRect work = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    const int left = std::max(work.left(), work.left() + (work.width() - frame.width()) / 2);
    const int top = std::max(work.top(), work.top() + (work.height() - frame.height()) / 2);
    move(pos() + QPoint(left, top) - frame.topLeft());
}

void TFormMain::CentreFigures(int side)
{
    panels_[side]->CentreFigures(DrawTimeTexts(Fields(), side));
}

void TFormMain::SetPanelTebanTo(int side)
{
    // The marker is a picture: a reader learns from its name whose turn it is.
    PanelTeban->setAccessibleName(QStringLiteral("手番: ") + (side == kSente ? QStringLiteral("先手") : QStringLiteral("後手")));
    PanelTeban->move(PanelTime[side]->x() + 5, PanelTeban->y());
    SetBackground(PanelTeban, PanelTime[side]->palette().color(QPalette::Window));
}

void TFormMain::SetHint(const QString& text)
{
    shownHint_ = text;
    LblSpaceKey->setText(text);
    FitHintToLine();
    LblSpaceKey->show();
}

// --- speech ---

bool TFormMain::LoadVoiceEngine()
{
    ReplaceMissingVoice();
    const bool ok = game_.Speech().Load(VoiceLibraryPath((Folda / "").native(), Fields().VoiceNo));
    if (!ok)
        services_.message(this, kMissingVoice);
    return ok;
}

void TFormMain::NoticeAfterTick(QPointer<QWidget>& box, const QString& text)
{
    // One box of a kind at a time, opened once the handler that ran into the fault has
    // finished, and never holding up the clock.
    if (box || noticePending_.contains(&box))
        return;
    noticePending_.insert(&box);
    QTimer::singleShot(0, this, [this, &box, text] {
        noticePending_.remove(&box);
        if (!box && !closing_)
            box = services_.notice(this, text);
    });
}

// --- input ---

bool TFormMain::eventFilter(QObject* watched, QEvent* e)
{
    // Every mouse and key event reaches the window's own QWindow before any widget, so
    // watching that object alone sees each press exactly once.
    // The key of pause and resume acts exactly when the button does.
    // The 消費時間 window beside the clock leaves the players' presses to it: a player's
    // key, or Enter, ends the move whichever of the two windows has the focus.
    const bool clockWindow = watched == windowHandle();
    const bool logWindow = FormMoveLog && FormMoveLog->windowHandle() && watched == FormMoveLog->windowHandle();
    if (!clockWindow && !logWindow)
        return false;
    if (logWindow && e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return false;
    if (e->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton && game_.TakesPressNow() && isActiveWindow()) {
            const QPoint at = mapFromGlobal(me->globalPosition().toPoint());
            if (playerKeys_.enabled)
                HandlePlayerClick(at);
            else
                HandleClick(at);
        }
    } else if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        // The keys that end moves are taken here and go no further: a screen reader's
        // bridge behind this filter never holds them, so no copy of them comes back later.
        const auto* ke = static_cast<QKeyEvent*>(e);
        if (playerKeys_.enabled)
            return HandlePlayerKey(ke, KeyStamp(ke));
        if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
            return false;
        // Repeats flagged as such go through the filter too: they tell it the key is
        // still down.
        const std::uint64_t stamp = KeyStamp(ke);
        if (e->type() == QEvent::KeyRelease)
            enterKey_.Release(stamp);
        else if (enterKey_.Press(stamp) && !ke->isAutoRepeat() && Fields().IsTurnEnable)
            ChangeTeban();
        return true;
    } else if (e->type() == QEvent::FocusOut || e->type() == QEvent::Hide) {
        // Whatever key was down, its release may now go to another window.
        enterKey_.Reset();
        for (HeldKeyFilter& key : playerKey_)
            key.Reset();
    }
    return false;
}

std::uint64_t TFormMain::KeyStamp(const QKeyEvent* key)
{
    if (key->timestamp() != 0)
        return key->timestamp();
    // A copy delivered by a screen reader's bridge, which saw the key first (it was
    // installed after this window, when the reader started). This filter goes in front of
    // it again, once the event now being handled is done, so that the keyboard's own events
    // reach it first from now on. The keys are taken as up then: a release the bridge
    // still holds may come after the next press the keyboard sends.
    if (!filterFirstPending_) {
        filterFirstPending_ = true;
        QTimer::singleShot(0, this, [this] {
            filterFirstPending_ = false;
            qApp->installEventFilter(this);
            enterKey_.Reset();
            for (HeldKeyFilter& k : playerKey_)
                k.Reset();
        });
    }
    return copyStamps_.Next(time_.tickCount());
}

QWidget* TFormMain::HitControl(QPoint clientPos) const
{
    // Panels and buttons are searched before plain labels; the topmost one wins.
    const QObjectList& kids = children();
    for (bool labels : {false, true}) {
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            auto* w = qobject_cast<QWidget*>(*it);
            // The notice strip lets clicks through to what it covers.
            if (!w || w->isWindow() || !w->isVisible() || !w->isEnabled() ||
                w->testAttribute(Qt::WA_TransparentForMouseEvents))
                continue;
            if ((qobject_cast<QLabel*>(w) != nullptr) != labels)
                continue;
            if (w->geometry().contains(clientPos))
                return w;
        }
    }
    return nullptr;
}
