// SPDX-License-Identifier: GPL-3.0-or-later
#include "board_client.h"

#include "board_state.h"

#include <unistd.h>

#include <random>

namespace {

// Two clocks set to the same board must not push each other off the broker, as one
// client name would: each connection has a name of its own.
std::string ClientId(int board)
{
    std::random_device random;
    return "kurenai-board" + std::to_string(board) + "-" + std::to_string(getpid()) + "-" + std::to_string(random() % 100000);
}

} // namespace

BoardClient::BoardClient(const BoardSettings& settings, BoardTopics topics, std::int64_t clockStartMs,
                         LinkCallbacks callbacks)
    : board_(settings.board), clockId_(ClientId(settings.board)), topics_(std::move(topics)), gate_(clockStartMs)
{
    link_ = std::make_unique<MqttLink>(settings.broker, clockId_, LinkWill{topics_.online, "0"},
                                       std::vector<std::string>{topics_.command}, std::move(callbacks));
    link_->Keep(topics_.online, "1");
}

void BoardClient::PublishView(const std::string& viewJson, std::int64_t nowMs)
{
    link_->Keep(topics_.state, BoardStateJson(viewJson, board_, clockId_, nowMs));
}

void BoardClient::PublishLog(const std::string& eventJson)
{
    link_->Send(topics_.log, eventJson);
}

CommandDecision BoardClient::Decide(const std::string& payload, bool retained, bool accepting, GamePhase phase,
                                    std::int64_t nowMs)
{
    CommandDecision d = gate_.Decide(payload, retained, accepting, phase, nowMs);
    link_->Send(topics_.ack, AckJson(board_, d, nowMs));
    return d;
}

void BoardClient::GoOffline()
{
    link_->Keep(topics_.online, "0");
}
