// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall_command.h"

#include "flat_json.h"

#include <algorithm>
#include <charconv>

namespace {

// Decides whether a clock follows a command from the hall and words the answer.
// CommandGate::Decide hands the payload to Check, which parses it, runs its tests in a fixed order
// and returns the first refusal, or fills act when all pass. The gate keeps state between calls:
// the ids of recent commands, so that one delivered twice acts once. AckJson then turns the
// decision into the reply, taking the reason from RefusalText.
constexpr std::size_t kRememberedIds = 256;

std::optional<HallWord> WordOf(std::string_view text)
{
    if (text == "start")
        return HallWord::Start;
    if (text == "pause")
        return HallWord::Pause;
    if (text == "resume")
        return HallWord::Resume;
    return std::nullopt;
}

// The one phase in which each word makes sense; Check refuses the word in any other.
GamePhase PhaseFor(HallWord word)
{
    switch (word) {
    case HallWord::Start:
        return GamePhase::Ready;
    case HallWord::Pause:
        return GamePhase::Running;
    case HallWord::Resume:
        return GamePhase::Paused;
    }
    return GamePhase::Ready;
}

// Null both when the member is absent and when it is not a string, so callers treat the two alike.
const std::string* StringMember(const FlatObject& o, std::string_view name)
{
    const auto it = o.find(name);
    return it == o.end() ? nullptr : std::get_if<std::string>(&it->second);
}


// ok is only ever cleared, so several calls can share one flag that is tested once at the end.
int TwoDigits(std::string_view s, bool& ok)
{
    if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') {
        ok = false;
        return 0;
    }
    return (s[0] - '0') * 10 + (s[1] - '0');
}

} // namespace

const char* HallWordName(HallWord word)
{
    switch (word) {
    case HallWord::Start:
        return "start";
    case HallWord::Pause:
        return "pause";
    case HallWord::Resume:
        return "resume";
    }
    return "start";
}

std::string RefusalText(CommandRefusal refusal, HallWord word)
{
    switch (refusal) {
    case CommandRefusal::None:
        return "";
    case CommandRefusal::TooLarge:
        return "指示が大きすぎます";
    case CommandRefusal::Malformed:
        return "指示を読み取れません";
    case CommandRefusal::UnknownWord:
        return "知らない指示です";
    case CommandRefusal::MissingId:
        return "指示に番号がありません";
    case CommandRefusal::Repeated:
        return "同じ番号の指示を受け取り済みです";
    case CommandRefusal::Earlier:
        return "この時計の起動より前の指示です";
    case CommandRefusal::Late:
        return "1分以上前に送られた指示です（大会本部と時計の時刻の違いか、通信の遅れ）";
    case CommandRefusal::BadTime:
        return "開始時刻を読み取れません";
    case CommandRefusal::NotAccepted:
        return "この時計は大会本部の操作を受け付けない設定です";
    case CommandRefusal::WrongPhase:
        switch (word) {
        case HallWord::Start:
            return "対局開始前ではありません";
        case HallWord::Pause:
            return "時計が動いていません";
        case HallWord::Resume:
            return "時計が停止中ではありません";
        }
    }
    return "";
}

std::optional<int> ParseCommandTime(std::string_view text)
{
    // The length test comes first because the fixed positions read below rely on it.
    if (text.size() != 5 && text.size() != 8)
        return std::nullopt;
    bool ok = text[2] == ':' && (text.size() == 5 || text[5] == ':');
    const int h = TwoDigits(text.substr(0, 2), ok);
    const int m = TwoDigits(text.substr(3, 2), ok);
    const int s = text.size() == 8 ? TwoDigits(text.substr(6, 2), ok) : 0;
    if (!ok || h > 23 || m > 59 || s > 59)
        return std::nullopt;
    // "09:05" gives 9 * 3600 + 5 * 60 = 32700.
    return h * 3600 + m * 60 + s;
}

int MsUntilSecondOfDay(int secondOfDay, const LocalDateTime& now)
{
    const int nowMs = ((now.hour * 60 + now.minute) * 60 + now.second) * 1000 + now.millisecond;
    // For second 32700 at 09:04:58.500 this is 32700000 - 32698500 = 1500. A full day in
    // milliseconds fits an int.
    return std::max(0, secondOfDay * 1000 - nowMs);
}

bool CommandGate::Seen(const std::string& id) const
{
    return std::find(recentIds_.begin(), recentIds_.end(), id) != recentIds_.end();
}

void CommandGate::Remember(const std::string& id)
{
    recentIds_.push_back(id);
    // Beyond the limit the oldest id is forgotten, which keeps memory bounded while the clock
    // runs.
    if (recentIds_.size() > kRememberedIds)
        recentIds_.pop_front();
}

CommandDecision CommandGate::Decide(std::string_view payload, bool retained, bool accepting, GamePhase phase,
                                    std::optional<std::int64_t> nowMs)
{
    CommandDecision d;
    d.refusal = Check(payload, retained, accepting, phase, nowMs, d);
    return d;
}

CommandRefusal CommandGate::Check(std::string_view payload, bool retained, bool accepting, GamePhase phase,
                                  std::optional<std::int64_t> nowMs, CommandDecision& d)
{
    if (payload.size() > kMaxCommandBytes)
        return CommandRefusal::TooLarge;
    const auto object = ReadFlatObject(payload);
    if (!object)
        return CommandRefusal::Malformed;
    const std::string* word = StringMember(*object, "command");
    const std::string* id = StringMember(*object, "id");
    // Copied before any further test so that a refusal can still name the command it answers.
    // Overlong values are left out, which bounds what the ack repeats.
    if (word && word->size() <= 16)
        d.word = *word;
    if (id && id->size() <= kMaxCommandIdBytes)
        d.id = *id;
    const auto known = word ? WordOf(*word) : std::nullopt;
    if (!known)
        return CommandRefusal::UnknownWord;
    if (!id || id->empty() || id->size() > kMaxCommandIdBytes)
        return CommandRefusal::MissingId;
    if (Seen(*id))
        return CommandRefusal::Repeated;
    // Remembered before the tests below, so a command refused by one of them also uses up its id:
    // sent again with the same id it is Repeated, and a new try needs a new id. Commands refused
    // above this line leave no trace.
    Remember(*id);

    HallCommand c;
    c.word = *known;
    c.id = *id;
    if (const auto it = object->find("time"); it != object->end()) {
        const double* ms = std::get_if<double>(&it->second);
        if (!ms)
            return CommandRefusal::Malformed;
        c.sentMs = static_cast<std::int64_t>(*ms);
    }
    // The time is optional. Without it only the retained flag can show that a command is old.
    if (retained || (c.sentMs && *c.sentMs < startMs_))
        return CommandRefusal::Earlier;
    // A command exactly 60000 ms old still passes; 60001 ms is late.
    if (c.sentMs && nowMs && *nowMs - *c.sentMs > kLateCommandMs)
        return CommandRefusal::Late;
    if (const auto it = object->find("at"); it != object->end()) {
        const std::string* at = std::get_if<std::string>(&it->second);
        const auto second = at ? ParseCommandTime(*at) : std::nullopt;
        // A pause or resume with a valid "at" is refused too, not carried out with the time
        // ignored.
        if (!second || c.word != HallWord::Start)
            return CommandRefusal::BadTime;
        c.atSecondOfDay = second;
    }
    // The clock's own setting and phase come last, so a faulty command is told its own fault
    // first.
    if (!accepting)
        return CommandRefusal::NotAccepted;
    if (phase != PhaseFor(c.word))
        return CommandRefusal::WrongPhase;
    d.act = std::move(c);
    return CommandRefusal::None;
}

std::string AckJson(int board, const CommandDecision& decision, std::int64_t unixMillis)
{
    // The word only shapes the WrongPhase reason, which Check gives only for a known word, so the
    // fallback to Start never changes the text.
    const HallWord word = decision.act ? decision.act->word : WordOf(decision.word).value_or(HallWord::Start);
    std::string out = "{\"board\":" + std::to_string(board) + ",\"time\":" + std::to_string(unixMillis);
    out += ",\"id\":" + JsonString(decision.id);
    out += ",\"command\":" + JsonString(decision.word);
    out += ",\"accepted\":";
    out += decision.act ? "true" : "false";
    if (!decision.act)
        out += ",\"reason\":" + JsonString(RefusalText(decision.refusal, word));
    return out + "}";
}
