// SPDX-License-Identifier: GPL-3.0-or-later
// A clock's side of an event: its board's topics on the broker, the state kept there,
// the command gate and the answers. The window feeds it the same view the live pages
// get and asks it about every command; it never waits for the broker.
#pragma once
#include "hall_command.h"
#include "mqtt_link.h"
#include "topics.h"

#include <cstdint>
#include <memory>
#include <string>

struct BoardSettings {
    BrokerSettings broker;
    std::string event;
    int board = 1;
};

class BoardClient {
public:
    // `topics` from TopicsFor(settings.event, settings.board). `callbacks.message` gets
    // the command topic's messages; hand them to Decide on the thread that knows the game.
    BoardClient(const BoardSettings& settings, BoardTopics topics, std::int64_t clockStartMs, LinkCallbacks callbacks);

    // The live view's JSON of the game: kept on the broker with the board and the time.
    void PublishView(const std::string& viewJson, std::int64_t nowMs);
    // One of the move log's events.
    void PublishLog(const std::string& eventJson);
    // Decides on a command and answers it on the ack topic.
    CommandDecision Decide(const std::string& payload, bool retained, bool accepting, GamePhase phase, std::int64_t nowMs);
    // Published before a clean quit: the will covers every other end.
    void GoOffline();

    const BoardTopics& Topics() const { return topics_; }
    LinkStatus Status() const { return link_->Status(); }

private:
    int board_;
    std::string clockId_;
    BoardTopics topics_;
    CommandGate gate_;
    std::unique_ptr<MqttLink> link_;
};
