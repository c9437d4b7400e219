// SPDX-License-Identifier: GPL-3.0-or-later
// One move per press while a screen reader listens. Qt's accessibility bridge then keeps
// every key event from the window, asks the reader over D-Bus whether it takes the key,
// and delivers a copy later (posted, without the key's time stamp); an answer that does not
// come in time delivers all it holds at once. Whether the clock's own filter sees a key
// before or after the bridge depends on which of the two was installed last. The clock
// must count each press once in every one of these orders and timings.
#include "clock/player_keys.h"
#include "param_name.h"
#include "window_fixture.h"

#include <QKeyEvent>
#include <QPointer>
#include <deque>
#include <utility>

namespace {

// Does to key events what the bridge does: an application event filter that takes each
// key event the keyboard sent (one with a time stamp) and gives back a copy without one.
class HoldingBridge : public QObject {
public:
    enum class Answer {
        AtOnce, // the reader answers before the next key
        Late,   // the answers come behind the next key, all together
    };
    explicit HoldingBridge(Answer answer) : answer_(answer) { qApp->installEventFilter(this); }
    ~HoldingBridge() override
    {
        for (auto& [target, copy] : held_)
            delete copy;
    }

    // What is still held, delivered (the last answers came).
    void deliverAll()
    {
        while (!held_.empty()) {
            auto [target, copy] = held_.front();
            held_.pop_front();
            if (target)
                QCoreApplication::postEvent(target, copy);
            else
                delete copy;
        }
    }

    bool eventFilter(QObject* target, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->timestamp() == 0)
            return false; // its own copy coming back
        if (answer_ == Answer::Late)
            deliverAll();
        held_.emplace_back(target, new QKeyEvent(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                                 key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                                 key->isAutoRepeat(), key->count()));
        if (answer_ == Answer::AtOnce)
            deliverAll();
        return true;
    }

private:
    Answer answer_;
    std::deque<std::pair<QPointer<QObject>, QKeyEvent*>> held_;
};

enum class Bridge {
    None,         // no screen reader
    BeforeWindow, // started with the reader already running: the window's filter comes first
    AfterWindow,  // the reader started later: the bridge's filter comes first
};

struct ReaderCase {
    const char* text;
    Bridge bridge;
    HoldingBridge::Answer answer;
    bool playerKeys;
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.text;
}

class ScreenReaderKeys : public WindowFixture, public testing::WithParamInterface<ReaderCase> {
protected:
    static void sendKey(QObject* target, QEvent::Type type, const char* name)
    {
        static ulong stamp = 5000;
        const unsigned sym = KeySymOf(name);
        const Qt::Key qtKey = name == std::string_view("Return") ? Qt::Key_Return : Qt::Key_Shift;
        QKeyEvent key(type, qtKey, Qt::NoModifier, 50, sym, 0, QString(), false);
        key.setTimestamp(stamp += 90);
        QCoreApplication::sendEvent(target, &key);
    }
};

TEST_P(ScreenReaderKeys, EachPressIsOneMove)
{
    const ReaderCase& c = GetParam();
    std::unique_ptr<HoldingBridge> bridge;
    if (c.bridge == Bridge::BeforeWindow)
        bridge = std::make_unique<HoldingBridge>(c.answer);
    ClockDriver w = shown();
    if (c.playerKeys)
        w.setPlayerKeys({true, "Shift_L", "Shift_R"});
    if (c.bridge == Bridge::AfterWindow)
        bridge = std::make_unique<HoldingBridge>(c.answer);

    // The first press starts the game (後手's key with players' keys), each further one
    // ends a move: the player to move presses, the clock hands over.
    constexpr int kPresses = 9;
    for (int i = 0; i < kPresses; ++i) {
        const char* name = !c.playerKeys ? "Return" : i % 2 == 0 ? "Shift_R" : "Shift_L";
        sendKey(w.window().windowHandle(), QEvent::KeyPress, name);
        sendKey(w.window().windowHandle(), QEvent::KeyRelease, name);
        QCoreApplication::processEvents();
        // Players' presses come more than the lock-out apart.
        time.advance(700);
        QCoreApplication::processEvents();
    }
    if (bridge)
        bridge->deliverAll();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_NE(w.sideToMove(), kNoSide) << "the first press starts the game";
    EXPECT_EQ(w.moveCount(), kPresses - 1);
    EXPECT_EQ(w.sideToMove(), (kPresses - 1) % 2 == 0 ? kSente : kGote);
}

using Answer = HoldingBridge::Answer;
INSTANTIATE_TEST_SUITE_P(
    Orders, ScreenReaderKeys,
    testing::Values(ReaderCase{"no reader, Enter", Bridge::None, Answer::AtOnce, false},
                    ReaderCase{"reader before the window, Enter", Bridge::BeforeWindow, Answer::AtOnce, false},
                    ReaderCase{"reader after the window, Enter", Bridge::AfterWindow, Answer::AtOnce, false},
                    ReaderCase{"late answers, reader before, Enter", Bridge::BeforeWindow, Answer::Late, false},
                    ReaderCase{"late answers, reader after, Enter", Bridge::AfterWindow, Answer::Late, false},
                    ReaderCase{"no reader, players keys", Bridge::None, Answer::AtOnce, true},
                    ReaderCase{"reader before the window, players keys", Bridge::BeforeWindow, Answer::AtOnce, true},
                    ReaderCase{"reader after the window, players keys", Bridge::AfterWindow, Answer::AtOnce, true},
                    ReaderCase{"late answers, reader before, players keys", Bridge::BeforeWindow, Answer::Late, true},
                    ReaderCase{"late answers, reader after, players keys", Bridge::AfterWindow, Answer::Late,
                               true}),
    ByIndexAndText{});

} // namespace
