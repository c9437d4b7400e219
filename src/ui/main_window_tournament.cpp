// SPDX-License-Identifier: GPL-3.0-or-later
// The clock in an event: the board's state on the broker, fed the same way the live view
// is, and the hall's commands acted on through the window's own start and stop. The
// connection lives on the library's thread; what it tells comes back here queued, and
// nothing here waits for it.
#include "main_window.h"

#include "../clock/game_view.h"
#include "../clock/move_log.h"
#include "../storage/secrets_file.h"
#include "../storage/settings_file.h"
#include "../storage/user_folders.h"
#include "../tournament/board_client.h"
#include "../tournament/board_state.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

std::int64_t NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// When this clock started: a command sent earlier belongs to an earlier round.
const std::int64_t kClockStartMs = NowMs();

} // namespace

void TFormMain::TournamentDeleter::operator()(BoardClient* client) const
{
    client->GoOffline();
    delete client;
}

namespace {

std::filesystem::path TournamentSecretsFile(const std::filesystem::path& folda)
{
    return SecretsFileBeside(StorageFoldersFor(folda).config / kConfigFileName);
}

} // namespace

QString TFormMain::SetTournamentPassword(const std::string& password)
{
    const FileError error = WriteSecret(TournamentSecretsFile(Folda), kTournamentSection, kTournamentPasswordKey, password);
    if (error)
        return QStringLiteral("パスワードを保存できませんでした（%1）")
            .arg(QString::fromStdString(TournamentSecretsFile(Folda).string()));
    return {};
}

bool TFormMain::HasTournamentPassword() const
{
    return ReadSecret(TournamentSecretsFile(Folda), kTournamentSection, kTournamentPasswordKey).has_value();
}

void TFormMain::StartTournament()
{
    ApplyTournament(tournamentSettings_);
}

QString TFormMain::ApplyTournament(const TournamentSettings& settings)
{
    // A clock that leaves the event, or joins another board, is no longer the one the
    // hall meant.
    if (!settings.enabled || settings.event != tournamentSettings_.event || settings.board != tournamentSettings_.board)
        CancelHallStart();
    tournamentSettings_ = settings;
    tournament_.reset();
    tournamentLogSent_ = 0;
    if (!settings.enabled) {
        ShowTournamentSign({true, ""});
        return {};
    }
    const auto topics = TopicsFor(settings.event, settings.board);
    auto broker = ParseBrokerAddress(settings.broker, settings.tls);
    if (!topics || !broker) {
        const QString problem = !topics ? QStringLiteral("大会名か盤番号が正しくありません")
                                        : QStringLiteral("ブローカーのアドレスが正しくありません");
        ShowTournamentSign({false, problem.toStdString()});
        return problem;
    }
    broker->caFile = settings.caFile;
    broker->user = settings.user;
    broker->password =
        ReadSecret(TournamentSecretsFile(Folda), kTournamentSection, kTournamentPasswordKey).value_or("");
    BoardSettings board;
    board.broker = *broker;
    board.event = settings.event;
    board.board = settings.board;
    LinkCallbacks callbacks;
    QPointer<TFormMain> self(this);
    callbacks.status = [self](const LinkStatus& status) {
        QMetaObject::invokeMethod(self, [self, status] {
            if (self)
                self->ShowTournamentSign(status);
        }, Qt::QueuedConnection);
    };
    callbacks.message = [self](const std::string&, const std::string& payload, bool retained) {
        QMetaObject::invokeMethod(self, [self, payload, retained] {
            if (self)
                self->TournamentCommand(payload, retained);
        }, Qt::QueuedConnection);
    };
    ShowTournamentSign({false, "接続しています"});
    tournament_.reset(new BoardClient(board, *topics, kClockStartMs, std::move(callbacks)));
    PublishLiveNow();
    return {};
}

void TFormMain::PublishTournament(const std::string& viewJson)
{
    if (tournament_)
        tournament_->PublishView(viewJson, NowMs());
}

void TFormMain::PublishTournamentLog()
{
    if (!tournament_)
        return;
    // A reset empties the log: the new game's events are sent from its first.
    if (GameLog.entries.size() < tournamentLogSent_)
        tournamentLogSent_ = 0;
    for (; tournamentLogSent_ < GameLog.entries.size(); ++tournamentLogSent_)
        tournament_->PublishLog(LogEventJson(GameLog.entries[tournamentLogSent_], tournamentSettings_.board));
}

void TFormMain::TournamentCommand(const std::string& payload, bool retained)
{
    if (!tournament_)
        return;
    const CommandDecision d =
        tournament_->Decide(payload, retained, tournamentSettings_.acceptCommands, PhaseNow(), NowMs());
    if (!d.act)
        return;
    switch (d.act->word) {
    case HallWord::Start:
        if (d.act->atSecondOfDay) {
            // One start waits at a time: the hall's latest word on it counts.
            hallStartAt_ = d.act->atSecondOfDay;
            CheckHallStart();
        } else {
            CancelHallStart();
            StartByHall();
        }
        break;
    case HallWord::Pause:
    case HallWord::Resume:
        // As the stop button does, with its spoken text.
        game_.PauseOrResume(true);
        break;
    }
}

void TFormMain::CheckHallStart()
{
    if (!hallStartAt_)
        return;
    const int due = MsUntilSecondOfDay(*hallStartAt_, time_.now());
    if (due == 0) {
        hallStartAt_.reset();
        StartByHall();
        return;
    }
    if (!hallStartTimer_) {
        hallStartTimer_ = new QTimer(this);
        hallStartTimer_->setSingleShot(true);
        connect(hallStartTimer_, &QTimer::timeout, this, &TFormMain::CheckHallStart);
    }
    // The clock's time of day is asked again at least every second: a wall clock set
    // meanwhile moves the start with it, and the last wait ends on the moment itself.
    hallStartTimer_->start(std::min(due, 1000));
}

void TFormMain::CancelHallStart()
{
    hallStartAt_.reset();
    if (hallStartTimer_)
        hallStartTimer_->stop();
}

void TFormMain::StartByHall()
{
    // The first press: the start announcement, 先手 to move. A game started meanwhile by
    // the players, or a window that takes no press now, is left as it is.
    if (PhaseNow() != GamePhase::Ready || !game_.TakesPressNow())
        return;
    game_.PressWithLockOut();
}

void TFormMain::ShowTournamentSign(const LinkStatus& status)
{
    if (status.connected || !tournamentSettings_.enabled) {
        if (LblTournament)
            LblTournament->hide();
        return;
    }
    if (!LblTournament) {
        LblTournament = new QLabel(this);
        LblTournament->setAutoFillBackground(true);
        QPalette p = LblTournament->palette();
        p.setColor(QPalette::Window, QColor(120, 60, 0));
        p.setColor(QPalette::WindowText, Qt::white);
        LblTournament->setPalette(p);
        LblTournament->setAlignment(Qt::AlignCenter);
    }
    const QString text = QStringLiteral("大会本部と未接続");
    const QString reason = QString::fromStdString(status.reason);
    LblTournament->setToolTip(reason);
    LblTournament->setAccessibleName(text);
    LblTournament->setAccessibleDescription(reason);
    // Small, in the top row left of the date, in the window's scale; a long reason is
    // cut short there and read whole in the tooltip and by a screen reader.
    QFont font = LblNow->font();
    font.setPixelSize(std::max(10, font.pixelSize() * 2 / 3));
    LblTournament->setFont(font);
    const QRect now = LblNow->geometry();
    const int left = 8;
    const int room = std::max(60, now.left() - 12 - left);
    const QString full = text + QStringLiteral("（") + reason + QStringLiteral("）");
    LblTournament->setText(QFontMetrics(font).elidedText(full, Qt::ElideRight, room - 8));
    LblTournament->adjustSize();
    LblTournament->resize(LblTournament->width() + 8, LblTournament->height() + 4);
    LblTournament->move(std::max(left, now.left() - 12 - LblTournament->width()),
                        now.center().y() - LblTournament->height() / 2);
    LblTournament->show();
    LblTournament->raise();
}
