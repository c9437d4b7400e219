// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall_boards.h"

#include "../tournament/topics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// Turns the raw messages of the boards' topics into one record per board and words those records
// for the hall. A message goes through Receive, which filters it by topic, size and leaf, then
// hands it to the reader for that leaf; the reader fills the board's entry and tells whether the
// hall took anything from it. The text functions and the CSV only read those entries and never
// change them. JSON that does not parse to an object counts as a message that said nothing, so a
// reader must look at the ok flag before it stores a value.
QJsonObject ObjectOf(const std::string& payload, bool& ok)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(payload), &error);
    ok = error.error == QJsonParseError::NoError && doc.isObject();
    return ok ? doc.object() : QJsonObject();
}

// Quotes a field only when a comma, a quote or a newline would break the row, and doubles the
// quotes inside it: a"b,c becomes "a""b,c". A plain name passes unchanged.
QString Csv(const QString& field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n')))
        return field;
    QString quoted = field;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QStringLiteral("\"") + quoted + QStringLiteral("\"");
}

} // namespace

bool HallBoards::Receive(const std::string& topic, const std::string& payload, std::int64_t nowMs)
{
    // The topic gives the board number and the leaf. Size is checked before any parsing, so an
    // oversized payload costs no more than this comparison.
    const auto parsed = ParseBoardTopic(event_, topic);
    if (!parsed || payload.size() > kMaxBoardMessageBytes)
        return false;
    if (parsed->leaf != "state" && parsed->leaf != "online" && parsed->leaf != "log" && parsed->leaf != "ack")
        return false;
    // An empty state carries nothing to show and is dropped here, which leaves the board's last
    // state standing.
    if (parsed->leaf == "state" && payload.empty())
        return false;
    // Asked before the lookup below, because operator[] creates the entry and the board would then
    // look known in every case.
    const bool known = boards_.contains(parsed->board);
    HallBoard& b = boards_[parsed->board];
    b.board = parsed->board;
    bool changed = false;
    if (parsed->leaf == "online") {
        // Only the exact text "1" means online; anything else, an empty payload too, counts as
        // offline. The first such message is a change even when it says offline, since onlineKnown
        // turns true with it.
        const bool online = payload == "1";
        changed = !b.onlineKnown || b.online != online;
        b.onlineKnown = true;
        b.online = online;
    } else if (parsed->leaf == "log") {
        changed = ReceiveLog(b, payload);
    } else if (parsed->leaf == "ack") {
        changed = ReceiveAnswer(b, payload);
    } else {
        changed = ReceiveState(b, payload, nowMs);
    }
    // A board is shown once it sent something the hall could take, not for noise.
    if (!known && !changed)
        boards_.erase(parsed->board);
    return changed;
}

// Stores the board's answer to a command, replacing the one before it. Everything is checked
// before the first field is written, so a refused message leaves the old answer whole. The id may
// not be empty, as it is what ties the answer to a command.
bool HallBoards::ReceiveAnswer(HallBoard& b, const std::string& payload)
{
    bool ok = false;
    const QJsonObject o = ObjectOf(payload, ok);
    const QJsonValue accepted = o.value(QStringLiteral("accepted"));
    const QString id = o.value(QStringLiteral("id")).toString();
    if (!ok || o.value(QStringLiteral("board")).toInt() != b.board || !accepted.isBool() || id.isEmpty())
        return false;
    b.hasAnswer = true;
    b.answerId = id.toStdString();
    b.answerAccepted = accepted.toBool();
    // A reason is kept only with a refusal, so an accepted command never shows the reason of an
    // earlier one.
    b.answerReason = b.answerAccepted ? QString() : o.value(QStringLiteral("reason")).toString();
    return true;
}

// Takes a state whose own board number agrees with the topic's. Missing fields fall to defaults
// instead of keeping old values: without "teban" it is -1, neither side, and without "sides" the
// captions, figures and units become empty.
bool HallBoards::ReceiveState(HallBoard& b, const std::string& payload, std::int64_t nowMs)
{
    bool ok = false;
    const QJsonObject o = ObjectOf(payload, ok);
    if (!ok || o.value(QStringLiteral("board")).toInt() != b.board)
        return false;
    b.hasState = true;
    b.stateJson = payload;
    b.title = o.value(QStringLiteral("title")).toString();
    b.phase = o.value(QStringLiteral("phase")).toString();
    b.mode = o.value(QStringLiteral("mode")).toString();
    b.teban = o.value(QStringLiteral("teban")).toInt(-1);
    b.tesu = o.value(QStringLiteral("tesu")).toInt();
    // Read as a double because toInt() falls back to its default for a number beyond the int
    // range; a double holds whole numbers exactly up to 2^53.
    b.stateTime = static_cast<std::int64_t>(o.value(QStringLiteral("time")).toDouble());
    const QJsonArray sides = o.value(QStringLiteral("sides")).toArray();
    for (int i = 0; i < 2; ++i) {
        const QJsonObject s = sides.at(i).toObject();
        b.captions[i] = s.value(QStringLiteral("caption")).toString();
        b.figures[i] = s.value(QStringLiteral("figures")).toString();
        b.units[i] = s.value(QStringLiteral("usedLine")).toString();
    }
    // A new game on the board (a reset) has no result yet.
    if (b.phase == QStringLiteral("ready"))
        b.finished = false;
    // Notes when this clock last sent a state, then forgets those not heard from within the
    // window. Clock A at 1000 ms and B at 5000 ms make two, a conflict; when B sends again at
    // 12000, A is 11000 ms old and is erased, so the conflict ends. It is worked out only here,
    // when a state arrives.
    auto& seen = clocks_[b.board];
    seen[o.value(QStringLiteral("clock")).toString()] = nowMs;
    int recent = 0;
    for (auto it = seen.begin(); it != seen.end();) {
        if (nowMs - it->second > kConflictWindowMs) {
            it = seen.erase(it);
        } else {
            ++recent;
            ++it;
        }
    }
    b.conflict = recent > 1;
    return true;
}

bool HallBoards::ReceiveLog(HallBoard& b, const std::string& payload)
{
    bool ok = false;
    const QJsonObject o = ObjectOf(payload, ok);
    if (!ok)
        return false;
    const QString kind = o.value(QStringLiteral("kind")).toString();
    const int side = o.value(QStringLiteral("side")).toInt(-1);
    // The side in this entry is the one whose time ran out, so the other wins: side 0 gives winner
    // 1. In 終局 below the side is the winner itself, and any value but 0 or 1 means no winner.
    if (kind == QStringLiteral("時間切れ") && (side == 0 || side == 1)) {
        b.finished = true;
        b.winner = 1 - side;
        b.ending = kind;
        b.resultTesu = o.value(QStringLiteral("tesu")).toInt();
        return true;
    }
    if (kind == QStringLiteral("終局")) {
        b.finished = true;
        b.winner = side == 0 || side == 1 ? side : -1;
        b.ending = kind;
        b.resultTesu = o.value(QStringLiteral("tesu")).toInt();
        return true;
    }
    if (kind == QStringLiteral("対局開始")) {
        // Only a board that had a result changes by a new game. For a board not known before this
        // returns false, and Receive removes the entry again.
        const bool changed = b.finished;
        b.finished = false;
        return changed;
    }
    return false;
}

// Copies the entries in ascending board number, the order of the map. The caller's list stays as
// it is when later messages arrive.
std::vector<HallBoard> HallBoards::InOrder() const
{
    std::vector<HallBoard> out;
    out.reserve(boards_.size());
    for (const auto& [number, board] : boards_)
        out.push_back(board);
    return out;
}

QString HallBoards::ResultsCsv() const
{
    QString out = QStringLiteral("盤,先手,後手,勝者,手数,終わり方\n");
    for (const auto& [number, b] : boards_) {
        if (!b.finished)
            continue;
        out += QString::number(number) + QLatin1Char(',') + Csv(b.captions[0]) + QLatin1Char(',') + Csv(b.captions[1]) +
               QLatin1Char(',') + Csv(HallWinnerText(b)) + QLatin1Char(',') + QString::number(b.resultTesu) +
               QLatin1Char(',') + Csv(b.ending) + QLatin1Char('\n');
    }
    return out;
}

// The order of the tests is the rule: a conflict hides everything else, and offline hides the
// phase, which is only the last one heard. A board whose online state is unknown is shown by its
// phase.
QString HallPhaseText(const HallBoard& b)
{
    if (b.conflict)
        return QStringLiteral("盤番号が重複");
    if (b.onlineKnown && !b.online)
        return QStringLiteral("オフライン");
    if (b.phase == QStringLiteral("ready"))
        return QStringLiteral("対局前");
    if (b.phase == QStringLiteral("running"))
        return QStringLiteral("対局中");
    if (b.phase == QStringLiteral("paused"))
        return QStringLiteral("停止中");
    if (b.phase == QStringLiteral("timeover"))
        return QStringLiteral("時間切れ");
    if (b.phase == QStringLiteral("ended"))
        return QStringLiteral("終局");
    return QStringLiteral("不明");
}

// Empty for an unfinished game or one without a winner, which also keeps the index into captions
// within 0 and 1. Without a caption the side's own name stands in.
QString HallWinnerText(const HallBoard& b)
{
    if (!b.finished || (b.winner != 0 && b.winner != 1))
        return QString();
    return b.captions[b.winner].isEmpty() ? (b.winner == 0 ? QStringLiteral("先手") : QStringLiteral("後手"))
                                          : b.captions[b.winner];
}

QString HallAnswerText(const HallBoard& b, const std::string& id)
{
    if (!b.hasAnswer || b.answerId != id)
        return QString();
    if (b.answerAccepted)
        return QStringLiteral("受付");
    return QStringLiteral("拒否（%1）").arg(b.answerReason);
}

QString HallAnswersSummary(const HallBoards& boards, const std::string& id, const QString& what)
{
    int taken = 0;
    int silent = 0;
    int refusedCount = 0;
    // The rest of a long list is in the table's column: the line must stay one line.
    constexpr int kListedRefusals = 8;
    QStringList refused;
    for (const HallBoard& b : boards.InOrder()) {
        if (b.hasAnswer && b.answerId == id) {
            if (b.answerAccepted)
                ++taken;
            else if (++refusedCount <= kListedRefusals)
                refused.append(QStringLiteral("第%1盤 %2").arg(b.board).arg(b.answerReason));
        } else if (!b.onlineKnown || b.online) {
            ++silent;
        }
    }
    QString out = what + QStringLiteral(": 受付 %1盤").arg(taken);
    if (refusedCount > kListedRefusals)
        refused.append(QStringLiteral("ほか%1盤").arg(refusedCount - kListedRefusals));
    if (refusedCount > 0)
        out += QStringLiteral("、拒否 %1盤（%2）").arg(refusedCount).arg(refused.join(QStringLiteral("、")));
    if (silent > 0)
        out += QStringLiteral("、応答なし %1盤").arg(silent);
    return out;
}
