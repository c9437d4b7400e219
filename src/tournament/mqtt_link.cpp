// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqtt_link.h"

#include <mosquitto.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>

namespace {

constexpr int kKeepAliveSeconds = 5; // the hall sees a lost board within a few seconds of this
constexpr unsigned kFirstDelay = 1;
constexpr unsigned kLongestDelay = 30;

void InitLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

std::string RefusedText(int rc)
{
    switch (rc) {
    case 1:
        return "ブローカーがこの版のMQTTを受け付けません";
    case 2:
        return "ブローカーがこの時計の識別名を拒否しました";
    case 3:
        return "ブローカーが応答できない状態です";
    case 4:
    case 5: // mosquitto answers a wrong password with "not authorised"
        return "ユーザー名かパスワードが違います（接続が許可されていません）";
    default:
        return "ブローカーが接続を拒否しました";
    }
}

std::string ConnectFailureText(int rc)
{
    if (rc == MOSQ_ERR_ERRNO) {
        if (errno == ECONNREFUSED)
            return "ブローカーに接続できません（接続を拒否されました）";
        return "ブローカーに接続できません";
    }
    if (rc == MOSQ_ERR_EAI)
        return "ブローカーのアドレスが見つかりません";
    return "ブローカーに接続できません";
}

} // namespace

std::optional<BrokerSettings> ParseBrokerAddress(const std::string& text, bool tls)
{
    BrokerSettings b;
    b.tls = tls;
    b.port = tls ? 8883 : 1883;
    std::string host = text;
    std::string port;
    if (!host.empty() && host[0] == '[') {
        const auto close = host.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        const std::string rest = host.substr(close + 1);
        host = host.substr(1, close - 1);
        if (!rest.empty()) {
            if (rest[0] != ':')
                return std::nullopt;
            port = rest.substr(1);
        }
    } else if (const auto colon = host.rfind(':'); colon != std::string::npos) {
        if (host.find(':') != colon)
            return std::nullopt; // a bare IPv6 address needs its brackets
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
    }
    if (host.empty() || host.find_first_of(" \t/") != std::string::npos)
        return std::nullopt;
    if (!port.empty() || text.ends_with(":")) {
        int p = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
        if (port.empty() || ec != std::errc() || end != port.data() + port.size() || p < 1 || p > 65535)
            return std::nullopt;
        b.port = p;
    }
    b.host = host;
    return b;
}

MqttLink::MqttLink(BrokerSettings broker, std::string clientId, std::optional<LinkWill> will,
                   std::vector<std::string> subscriptions, LinkCallbacks callbacks)
    : broker_(std::move(broker)), subscriptions_(std::move(subscriptions)), callbacks_(std::move(callbacks))
{
    InitLibrary();
    status_.reason = "接続しています";
    mosq_ = mosquitto_new(clientId.c_str(), true, this);
    if (!mosq_) {
        Report({false, "通信の準備ができません"});
        return;
    }
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(mosq_, &MqttLink::OnConnect);
    mosquitto_disconnect_callback_set(mosq_, &MqttLink::OnDisconnect);
    mosquitto_message_callback_set(mosq_, &MqttLink::OnMessage);
    mosquitto_log_callback_set(mosq_, &MqttLink::OnLog);
    mosquitto_reconnect_delay_set(mosq_, kFirstDelay, kLongestDelay, true);
    if (will)
        mosquitto_will_set(mosq_, will->topic.c_str(), static_cast<int>(will->payload.size()), will->payload.data(), 1, true);
    if (!broker_.user.empty())
        mosquitto_username_pw_set(mosq_, broker_.user.c_str(),
                                  broker_.password.empty() ? nullptr : broker_.password.c_str());
    if (broker_.tls) {
        const int rc = mosquitto_tls_set(mosq_, broker_.caFile.empty() ? nullptr : broker_.caFile.c_str(),
                                         broker_.caFile.empty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            Report({false, "CAファイルを読み込めません"});
            return;
        }
    }
    starting_ = true;
    starter_ = std::thread([this] { Start(); });
}

void MqttLink::Start()
{
    // The name lookup and the socket's connect happen here, never on the window's thread.
    const int rc = mosquitto_connect_async(mosq_, broker_.host.c_str(), broker_.port, kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS)
        Report({false, ConnectFailureText(rc)});
    // The library's loop tries again by itself, also after a first failure.
    const bool started = mosquitto_loop_start(mosq_) == MOSQ_ERR_SUCCESS;
    // What was sent while the loop was being started goes out now, in its order and
    // before any later Send: the connection may already be up and reported.
    std::lock_guard sending(sendMutex_);
    std::vector<Held> held;
    {
        std::lock_guard lock(mutex_);
        starting_ = false;
        loopStarted_ = started;
        held.swap(held_);
    }
    if (started)
        for (const Held& h : held)
            Publish(h.topic, h.payload, h.retain);
}

MqttLink::~MqttLink()
{
    if (starter_.joinable())
        starter_.join();
    if (!mosq_)
        return;
    {
        std::lock_guard lock(mutex_);
        callbacks_ = {};
    }
    mosquitto_disconnect(mosq_);
    if (loopStarted_)
        mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
}

void MqttLink::Keep(const std::string& topic, const std::string& payload)
{
    {
        std::lock_guard lock(mutex_);
        kept_[topic] = payload;
    }
    Send(topic, payload, true);
}

void MqttLink::Send(const std::string& topic, const std::string& payload, bool retain)
{
    if (!mosq_)
        return;
    std::lock_guard sending(sendMutex_);
    {
        // Until the starter has handed the connection to the library's thread, the library
        // would write the packet itself, here, on the socket the starter is still opening:
        // the starter sends it once the loop runs.
        std::lock_guard lock(mutex_);
        if (starting_) {
            held_.push_back({topic, payload, retain});
            return;
        }
        if (!loopStarted_)
            return;
    }
    Publish(topic, payload, retain);
}

void MqttLink::Publish(const std::string& topic, const std::string& payload, bool retain)
{
    // With the library's thread running this only queues the packet and wakes the thread.
    mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, retain);
}

LinkStatus MqttLink::Status() const
{
    std::lock_guard lock(mutex_);
    return status_;
}

void MqttLink::Report(LinkStatus status)
{
    std::function<void(const LinkStatus&)> tell;
    {
        std::lock_guard lock(mutex_);
        if (everReported_ && status == status_)
            return;
        everReported_ = true;
        status_ = status;
        tell = callbacks_.status;
    }
    if (tell)
        tell(status);
}

void MqttLink::OnConnect(mosquitto* mosq, void* self, int rc)
{
    auto* link = static_cast<MqttLink*>(self);
    if (rc != 0) {
        // The broker closes the connection next: that is the same refusal, not news.
        {
            std::lock_guard lock(link->mutex_);
            link->refusal_ = RefusedText(rc);
        }
        link->Report({false, RefusedText(rc)});
        return;
    }
    for (const std::string& topic : link->subscriptions_)
        mosquitto_subscribe(mosq, nullptr, topic.c_str(), 1);
    std::map<std::string, std::string> kept;
    {
        std::lock_guard lock(link->mutex_);
        kept = link->kept_;
        link->tlsProblem_.clear();
        link->refusal_.clear();
    }
    for (const auto& [topic, payload] : kept)
        mosquitto_publish(mosq, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, true);
    link->Report({true, ""});
}

void MqttLink::OnDisconnect(mosquitto*, void* self, int rc)
{
    auto* link = static_cast<MqttLink*>(self);
    if (rc == 0)
        return; // asked for
    std::string reason;
    {
        std::lock_guard lock(link->mutex_);
        reason = !link->refusal_.empty() ? link->refusal_ : link->tlsProblem_;
    }
    link->Report({false, reason.empty() ? "ブローカーとの接続が切れました" : reason});
}

void MqttLink::OnMessage(mosquitto*, void* self, const mosquitto_message* m)
{
    auto* link = static_cast<MqttLink*>(self);
    std::function<void(const std::string&, const std::string&, bool)> tell;
    {
        std::lock_guard lock(link->mutex_);
        tell = link->callbacks_.message;
    }
    if (tell && m->topic)
        tell(m->topic, std::string(static_cast<const char*>(m->payload), m->payload ? m->payloadlen : 0), m->retain);
}

void MqttLink::OnLog(mosquitto*, void* self, int level, const char* text)
{
    // Only the certificate's refusal is kept: the library's other lines may hold the
    // client's name and are not needed to tell the user what went wrong.
    if (level != MOSQ_LOG_ERR || !text || !std::strstr(text, "certificate verify failed"))
        return;
    auto* link = static_cast<MqttLink*>(self);
    std::lock_guard lock(link->mutex_);
    link->tlsProblem_ = "ブローカーの証明書を確認できません";
}
