// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall_window.h"

#include "hall_server.h"
#include "hall_start.h"

#include "../storage/live_view_settings.h"
#include "../storage/profile_file.h"
#include "../storage/secrets_file.h"
#include "../storage/tournament_settings.h"
#include "../tournament/topics.h"

#include <QAccessible>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <unistd.h>

namespace {

// Shows the organiser every board of the event live and sends commands to all of them at once.
// Messages from the link are queued to the window's event loop, where Receive stores them and
// marks the view dirty; a timer then redraws both tables at most once per period, however many
// messages came. A button leads through Ask, which waits for a Yes, to Send, which gives the
// command an id and publishes it. The boards' answers come back as ordinary messages and are
// matched to the last command by that id, in the table's last column and in the line above it.
constexpr int kRefreshMs = 250;

// Refresh fills these by position, 0 to 8, so a column moved or added here has to move there too.
const QStringList kColumns = {QStringLiteral("盤"),   QStringLiteral("先手"), QStringLiteral("先手の時間"),
                              QStringLiteral("後手"), QStringLiteral("後手の時間"), QStringLiteral("手番"),
                              QStringLiteral("手数"), QStringLiteral("状態"), QStringLiteral("指示への応答")};
// Filled by position as well, 0 to 3, in the second half of Refresh.
const QStringList kResultColumns = {QStringLiteral("盤"), QStringLiteral("勝者"), QStringLiteral("手数"),
                                    QStringLiteral("終わり方")};

// Makes a read-only table without rows, set up once for both tabs; Refresh gives it its rows.
QTableWidget* MakeTable(QWidget* parent, const QStringList& columns, const QString& name)
{
    auto* t = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    t->setHorizontalHeaderLabels(columns);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Fixed widths from the font, not fitted to the contents: fitting measures every cell
    // of a column at each change, which with hundreds of boards updating is most of the
    // hall's work.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The last column takes whatever width is left, so the width set for it below does not hold.
    t->horizontalHeader()->setStretchLastSection(true);
    t->setAccessibleName(name);
    QFont f = t->font();
    f.setPixelSize(28); // read from the back of a hall on a projector
    t->setFont(f);
    t->verticalHeader()->setDefaultSectionSize(44);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Measured from the font after its size is set; with the metrics of the default font the
    // columns would be too narrow for the large text.
    const QFontMetrics m(f);
    for (int c = 0; c < t->columnCount(); ++c) {
        const QString& title = columns[c];
        // The widest thing a column holds: figures, a name of five, a phase of six.
        const QString sample = title.contains(QStringLiteral("時間")) ? QStringLiteral("00:00:00")
                               : title == QStringLiteral("盤")         ? QStringLiteral("000")
                               : title == QStringLiteral("手数")       ? QStringLiteral("000手")
                               : title == QStringLiteral("手番")       ? QStringLiteral("後手")
                                                                      : QStringLiteral("盤番号が重複");
        t->setColumnWidth(c, m.horizontalAdvance(sample) + 24);
    }
    return t;
}

// Reuses the cell's item and touches it only when the text differs, so an unchanged board causes
// no change signals or repaints. The row must exist already, as setItem takes no cell outside the
// table; the table owns the item from then on.
void SetCell(QTableWidget* t, int row, int column, const QString& text)
{
    QTableWidgetItem* item = t->item(row, column);
    if (!item) {
        item = new QTableWidgetItem(text);
        t->setItem(row, column, item);
    } else if (item->text() != text) {
        item->setText(text);
    }
}

// Cuts at the first space only: "先手 山田 太郎" gives "山田 太郎". A caption without a space is shown
// whole.
QString CaptionName(const QString& caption)
{
    // "先手 山田" shows as 山田 under the 先手 column.
    const int space = caption.indexOf(QLatin1Char(' '));
    return space < 0 ? caption : caption.mid(space + 1);
}

} // namespace

// Reads what the hall needs from the configuration file. Returns an empty text on success, else
// the message to show; every check stands before the first write to out, so a failure leaves it as
// it was.
QString HallSettingsFrom(const std::filesystem::path& configFile, HallSettings& out)
{
    ProfileLoad load = LoadProfileFile(configFile);
    if (!load.file)
        return QStringLiteral("設定ファイル %1 に大会の設定がありません").arg(QString::fromStdString(configFile.string()));
    const TournamentSettings s = ReadTournamentSettings(*load.file);
    if (!IsValidEventName(s.event))
        return QStringLiteral("大会名が設定されていません（Config.ini の [Tournament] Event=）");
    const auto broker = ParseBrokerAddress(s.broker, s.tls);
    if (!broker)
        return QStringLiteral("ブローカーのアドレスが正しくありません（[Tournament] Broker=）");
    // Assigned first, because it replaces the whole broker entry and would wipe the certificate
    // file, user and password set after it.
    out.broker = *broker;
    out.broker.caFile = s.caFile;
    out.broker.user = s.user;
    // The password is kept in a separate secrets file beside the configuration. A missing one is
    // no error here and becomes an empty password.
    out.broker.password =
        ReadSecret(SecretsFileBeside(configFile), kTournamentSection, kTournamentPasswordKey).value_or("");
    out.event = s.event;
    // The hall's pages follow the live view's setting of the same file, on this
    // computer only.
    const LiveViewSettings live = ReadLiveViewSettings(*load.file);
    // A port of 0 stands for no pages; the window starts its server only for a port above 0.
    out.livePort = live.enabled ? live.port : 0;
    return {};
}

// Builds the window, then the page server, then the link. The settings argument is moved from, so
// the body uses settings_ only, and boards_ is made from settings_.event, which needs settings_
// declared before it. Without connectToBroker there is no link, and messages can still be given to
// Receive.
HallWindow::HallWindow(HallSettings settings, bool connectToBroker, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)), boards_(settings_.event)
{
    setWindowTitle(QStringLiteral("大会本部 — ") + QString::fromStdString(settings_.event));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* startAll = new QPushButton(QStringLiteral("全対局開始(&S)"), this);
    auto* startAt = new QPushButton(QStringLiteral("時刻に開始(&T)"), this);
    // Offers a time five minutes after the window opened; it does not move on by itself.
    at_ = new QTimeEdit(QTime::currentTime().addSecs(300), this);
    at_->setDisplayFormat(QStringLiteral("HH:mm"));
    at_->setAccessibleName(QStringLiteral("開始時刻"));
    auto* pauseAll = new QPushButton(QStringLiteral("全時計停止(&P)"), this);
    auto* resumeAll = new QPushButton(QStringLiteral("全時計再開(&R)"), this);
    auto* exportCsv = new QPushButton(QStringLiteral("結果をCSVに書き出す(&E)…"), this);
    for (QWidget* w : {static_cast<QWidget*>(startAll), static_cast<QWidget*>(at_), static_cast<QWidget*>(startAt),
                       static_cast<QWidget*>(pauseAll), static_cast<QWidget*>(resumeAll), static_cast<QWidget*>(exportCsv)}) {
        QFont f = w->font();
        f.setPixelSize(20);
        w->setFont(f);
        buttons->addWidget(w);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    // Which boards did not follow the last command and why: a line of its own, never a
    // box that would take the keyboard from the organiser.
    answers_ = new QLabel(this);
    answers_->setAccessibleName(QStringLiteral("指示への応答"));
    answers_->setWordWrap(true);
    {
        QFont f = answers_->font();
        f.setPixelSize(20);
        answers_->setFont(f);
    }
    layout->addWidget(answers_);
    auto* tabs = new QTabWidget(this);
    table_ = MakeTable(tabs, kColumns, QStringLiteral("各盤の時計"));
    results_ = MakeTable(tabs, kResultColumns, QStringLiteral("結果"));
    tabs->addTab(table_, QStringLiteral("対局(&1)"));
    tabs->addTab(results_, QStringLiteral("結果(&2)"));
    layout->addWidget(tabs, 1);
    status_ = new QLabel(this);
    status_->setAccessibleName(QStringLiteral("大会本部の接続"));
    layout->addWidget(status_);

    connect(startAll, &QPushButton::clicked, this,
            [this] { Ask(QStringLiteral("すべての盤の対局を今開始しますか？"), "start", QStringLiteral("全対局開始")); });
    connect(startAt, &QPushButton::clicked, this, [this] {
        // Both times are read at the click, so the question and the command fit the moment the
        // organiser presses, not the one when the window opened.
        const HallStartAt a = StartAtQuestion(at_->time(), QTime::currentTime());
        Ask(a.question, "start", a.what, a.at);
    });
    connect(pauseAll, &QPushButton::clicked, this,
            [this] { Ask(QStringLiteral("すべての盤の時計を停止しますか？"), "pause", QStringLiteral("全時計停止")); });
    connect(resumeAll, &QPushButton::clicked, this,
            [this] { Ask(QStringLiteral("すべての盤の時計を再開しますか？"), "resume", QStringLiteral("全時計再開")); });
    connect(exportCsv, &QPushButton::clicked, this, &HallWindow::ExportResults);

    refresh_ = new QTimer(this);
    refresh_->setInterval(kRefreshMs);
    // Messages only set the flag, so a burst from hundreds of boards costs one redraw, and a quiet
    // hall costs none.
    connect(refresh_, &QTimer::timeout, this, [this] {
        if (dirty_)
            Refresh();
    });
    refresh_->start();
    resize(1280, 720);

    // Done before the first ShowStatus, which appends pagesLine_ to its text. A Listen that
    // returns 0 puts the failure in that line instead of the address, and the hall goes on without
    // pages.
    if (settings_.livePort > 0) {
        server_ = new HallServer(boards_, this);
        const quint16 port = server_->Listen(static_cast<quint16>(settings_.livePort));
        pagesLine_ = port ? QStringLiteral("　http://127.0.0.1:%1/hall").arg(port)
                          : QStringLiteral("　ページを開けません（ポート %1 は使用中です）").arg(settings_.livePort);
    }
    if (!connectToBroker)
        return;
    ShowStatus({false, "接続しています"});
    LinkCallbacks callbacks;
    // The callbacks hold a guarded pointer and queue their work, so the tables are touched only
    // from the window's event loop. The pointer is looked at again when the queued call runs,
    // because the window may have been closed between the two.
    QPointer<HallWindow> self(this);
    callbacks.status = [self](const LinkStatus& status) {
        QMetaObject::invokeMethod(self, [self, status] {
            if (self)
                self->ShowStatus(status);
        }, Qt::QueuedConnection);
    };
    callbacks.message = [self](const std::string& topic, const std::string& payload, bool) {
        // Topic and payload are captured by value: the references end with the callback, before
        // the queued call runs.
        QMetaObject::invokeMethod(self, [self, topic, payload] {
            if (self)
                self->Receive(topic, payload);
        }, Qt::QueuedConnection);
    };
    // The process id keeps two halls on one machine apart. An MQTT broker disconnects the older of
    // two clients with the same id, and they would push each other out in turn.
    const std::string id = "kurenai-hall-" + std::to_string(getpid());
    // Made last, when every widget the callbacks write to exists. It subscribes to the boards of
    // this event only.
    link_ = std::make_unique<MqttLink>(settings_.broker, id, std::nullopt,
                                       std::vector<std::string>{EventBoardsFilter(settings_.event)}, std::move(callbacks));
}

HallWindow::~HallWindow() = default;

// Stamps the message with its arrival time, which is what the conflict window of the boards is
// measured by, and leaves the drawing to the timer.
void HallWindow::Receive(const std::string& topic, const std::string& payload)
{
    if (boards_.Receive(topic, payload, QDateTime::currentMSecsSinceEpoch()))
        dirty_ = true;
}

// Redraws both tables from one snapshot of the boards. Called by the timer when something changed,
// and directly by Send so that a command shows at once.
void HallWindow::Refresh()
{
    // Cleared before the work, not after it, so a change that comes in while handlers of
    // refreshed() run is kept for the next tick.
    dirty_ = false;
    const std::vector<HallBoard> boards = boards_.InOrder();
    // Held back until all cells are written, so the table is painted once and not cell by cell.
    table_->setUpdatesEnabled(false);
    table_->setRowCount(static_cast<int>(boards.size()));
    int finished = 0;
    for (int row = 0; row < static_cast<int>(boards.size()); ++row) {
        const HallBoard& b = boards[static_cast<std::size_t>(row)];
        SetCell(table_, row, 0, QString::number(b.board));
        SetCell(table_, row, 1, CaptionName(b.captions[0]));
        SetCell(table_, row, 2, b.figures[0]);
        SetCell(table_, row, 3, CaptionName(b.captions[1]));
        SetCell(table_, row, 4, b.figures[1]);
        SetCell(table_, row, 5, b.teban == 0 ? QStringLiteral("先手") : b.teban == 1 ? QStringLiteral("後手") : QString());
        SetCell(table_, row, 6, QString::number(b.tesu) + QStringLiteral("手"));
        SetCell(table_, row, 7, HallPhaseText(b));
        // Empty while no command is current: lastId_ is then empty, and an answer with an empty id
        // is never stored.
        const QString answer = HallAnswerText(b, lastId_);
        SetCell(table_, row, 8, answer);
        // A long reason is cut short in the column: whole in the tooltip and the line above.
        table_->item(row, 8)->setToolTip(answer);
        // Set on every pass, in both directions, because the items are reused: a cell red from a
        // refusal has to go back to the normal colour with the next command.
        table_->item(row, 8)->setForeground(b.hasAnswer && b.answerId == lastId_ && !b.answerAccepted
                                                ? QBrush(QColor(200, 0, 0))
                                                : table_->palette().text());
        if (b.finished)
            ++finished;
    }
    table_->setUpdatesEnabled(true);
    // Skipped without a current command, so the message that a command could not be sent stays in
    // the line.
    if (!lastId_.empty())
        ShowAnswers(HallAnswersSummary(boards_, lastId_, lastWhat_));
    // The finished games were counted above, so the rows exist before the loop fills them. Its row
    // number runs apart from the first table's: with boards 2 and 5 finished, they stand in rows 0
    // and 1.
    results_->setRowCount(finished);
    int row = 0;
    for (const HallBoard& b : boards) {
        if (!b.finished)
            continue;
        SetCell(results_, row, 0, QString::number(b.board));
        SetCell(results_, row, 1, HallWinnerText(b));
        SetCell(results_, row, 2, QString::number(b.resultTesu) + QStringLiteral("手"));
        SetCell(results_, row, 3, b.ending);
        ++row;
    }
    emit refreshed();
}

// Builds a command such as {"command":"start","id":"…-1","time":…,"at":"13:30"}; without a time
// the "at" key is left out. Nothing is escaped, which holds while the word is one of the fixed
// ones, the id is made by Send and the time is digits and a colon. Free text must not be passed
// in.
std::string HallWindow::CommandJson(const char* word, const std::string& id, const QString& at)
{
    QString json = QStringLiteral("{\"command\":\"%1\",\"id\":\"%2\",\"time\":%3")
                       .arg(QString::fromLatin1(word), QString::fromStdString(id))
                       .arg(QDateTime::currentMSecsSinceEpoch());
    if (!at.isEmpty())
        json += QStringLiteral(",\"at\":\"%1\"").arg(at);
    return (json + QStringLiteral("}")).toStdString();
}

// Asks first and sends only on Yes. The call returns as soon as the box is open, so the command
// goes out later, from the box's finished signal.
void HallWindow::Ask(const QString& question, const char* word, const QString& what, const QString& at)
{
    // Not modal in the sense of a nested loop: the table goes on following the boards.
    auto* box = new QMessageBox(QMessageBox::Question, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // A stray Enter must not start or stop every clock in the hall.
    box->setDefaultButton(QMessageBox::No);
    // The handler runs after this call has returned, so it keeps its own copy of the word and not
    // the pointer.
    const std::string w = word;
    connect(box, &QMessageBox::finished, this, [this, box, w, at, what](int) {
        if (box->clickedButton() == box->button(QMessageBox::Yes))
            Send(w.c_str(), at, what);
    });
    box->open();
}

// Publishes one command for all boards of the event and makes it the one whose answers are shown.
void HallWindow::Send(const char* word, const QString& at, const QString& what)
{
    // Given to a link that is down, the library would send the command once the broker is
    // back, minutes later maybe, and stop or start every clock when no one expects it.
    if (link_ && !link_->Status().connected) {
        // Without an id the answers column empties on the Refresh below, and the summary does not
        // overwrite the message set here.
        lastId_.clear();
        ShowAnswers(QStringLiteral("%1: ブローカーと未接続のため送れませんでした").arg(what));
        Refresh();
        return;
    }
    // A fresh id for every command: a clock acts on an id once, and its answer names it.
    lastId_ = QStringLiteral("%1-%2").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)).arg(++sent_).toStdString();
    lastWhat_ = what;
    if (link_)
        link_->Send(EventCommandTopic(settings_.event), CommandJson(word, lastId_, at));
    // Shows the new command right away, with no board having answered it, instead of the previous
    // command's answers.
    Refresh();
}

// Refresh calls this on each redraw, so an unchanged text ends here; otherwise a screen reader
// would be told the same line again and again.
void HallWindow::ShowAnswers(const QString& answers)
{
    if (answers == answers_->text())
        return;
    answers_->setText(answers);
    // Told to a screen reader as it changes, as the line is not focused.
    answers_->setAccessibleDescription(answers);
    QAccessibleEvent changed(answers_, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void HallWindow::ShowStatus(const LinkStatus& status)
{
    // Writes the whole line anew, so the pages' address is added each time. The status given at
    // the start reads ブローカーと未接続（接続しています）.
    status_->setText((status.connected ? QStringLiteral("ブローカーに接続中")
                                       : QStringLiteral("ブローカーと未接続（%1）").arg(QString::fromStdString(status.reason))) +
                     pagesLine_);
}

// Lets the organiser choose a file without stopping the window. Cancelling the dialog writes
// nothing, as fileSelected comes only with an accepted name.
void HallWindow::ExportResults()
{
    auto* dialog = new QFileDialog(this, QStringLiteral("結果をCSVに書き出す"), QString(), QStringLiteral("CSV (*.csv)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Added when the typed name has no ending of its own.
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->selectFile(QString::fromStdString(settings_.event) + QStringLiteral("_結果.csv"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        QFile file(path);
        // The table is built now, not when the dialog opened, so games that ended meanwhile are in
        // it. An existing file of that name is emptied first.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(boards_.ResultsCsv().toUtf8()) < 0) {
            status_->setText(QStringLiteral("結果を書き出せませんでした: %1").arg(file.errorString()));
            return;
        }
        // Stands in the connection's line until the next status from the link replaces it.
        status_->setText(QStringLiteral("結果を書き出しました: %1").arg(path));
    });
    dialog->open();
}
