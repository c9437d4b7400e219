// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqtt_link.h"

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

std::string ConnectFailureText(int rc, int error)
{
    if (rc == MOSQ_ERR_ERRNO) {
        if (error == ECONNREFUSED)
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
    // Our own thread runs the library's loop: a publish from the window's thread then only
    // queues its packet and wakes the loop, which alone reads and writes the socket (and
    // its TLS session, which two threads must never use at once).
    mosquitto_threaded_set(mosq_, true);
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(mosq_, &MqttLink::OnConnect);
    mosquitto_disconnect_callback_set(mosq_, &MqttLink::OnDisconnect);
    mosquitto_subscribe_callback_set(mosq_, &MqttLink::OnSubscribe);
    mosquitto_message_callback_set(mosq_, &MqttLink::OnMessage);
    mosquitto_log_callback_set(mosq_, &MqttLink::OnLog);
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
    thread_ = std::thread([this] { Run(); });
}

std::string MqttLink::FailureText(int rc)
{
    const int error = connectErrno_;
    std::lock_guard lock(mutex_);
    // A refused certificate was told as it happened: it is the reason, not the failure.
    return tlsProblem_.empty() ? ConnectFailureText(rc, error) : tlsProblem_;
}

bool MqttLink::WaitClosing(unsigned seconds)
{
    std::unique_lock lock(mutex_);
    return closingChanged_.wait_for(lock, std::chrono::seconds(seconds), [this] { return closing_; });
}

int MqttLink::Connect(const std::function<int()>& attempt)
{
    // A publish from the window's thread meanwhile would write onto the socket the library
    // is opening here.
    const std::lock_guard socket(socketMutex_);
    errno = 0;
    const int rc = attempt();
    // Read at once: whatever runs next may set it anew.
    connectErrno_ = errno;
    return rc;
}

void MqttLink::Run()
{
    // Not the library's own loop thread: after a first attempt that found no broker it
    // never connected, though the broker came seconds later. This one tries again until
    // the link is closed, and is woken from its wait when it is.
    unsigned delay = kFirstDelay;
    int flushing = 0; // turns of the loop since the close
    int rc = Connect([this] { return mosquitto_connect_async(mosq_, broker_.host.c_str(), broker_.port, kKeepAliveSeconds); });
    if (rc != MOSQ_ERR_SUCCESS)
        Report({false, FailureText(rc)});
    for (;;) {
        bool closing = false;
        {
            std::lock_guard lock(mutex_);
            closing = closing_;
        }
        if (rc == MOSQ_ERR_SUCCESS) {
            // Also after the close: what was queued before it (the board's offline, the
            // disconnect) goes out, and the broker's end of it ends the loop.
            // Woken at once by a publish or the close (the library's socket pair).
            rc = mosquitto_loop(mosq_, closing ? 50 : 1000, 1);
            Resume();
            // A broker that takes nothing any more is not waited for beyond a second.
            if (rc == MOSQ_ERR_SUCCESS && !(closing && ++flushing > 20))
                continue;
        }
        if (closing)
            return;
        {
            std::lock_guard lock(mutex_);
            if (connectedSince_)
                delay = kFirstDelay;
            connectedSince_ = false;
        }
        if (WaitClosing(delay))
            return;
        delay = std::min(delay * 2, kLongestDelay);
        // Without waiting for the socket's connect: a host that drops the packets would
        // hold a closing link for minutes.
        rc = Connect([this] { return mosquitto_reconnect_async(mosq_); });
        if (rc != MOSQ_ERR_SUCCESS)
            Report({false, FailureText(rc)});
    }
}

MqttLink::~MqttLink()
{
    if (!mosq_)
        return;
    {
        std::lock_guard lock(mutex_);
        callbacks_ = {};
        closing_ = true;
    }
    closingChanged_.notify_all();
    mosquitto_disconnect(mosq_);
    if (thread_.joinable())
        thread_.join();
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
    // This only queues the packet and wakes the link's thread, but the library writes
    // a packet it can send at once onto the socket itself: never onto one being opened.
    const std::lock_guard socket(socketMutex_);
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

void MqttLink::OnConnect(mosquitto*, void* self, int rc)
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
    {
        std::lock_guard lock(link->mutex_);
        link->tlsProblem_.clear();
        link->refusal_.clear();
        link->connectedSince_ = true;
        link->up_ = true;
        link->justUp_ = true;
    }
    // Told once the subscriptions are in place (Resume, OnSubscribe): a message sent to
    // this link by another client after it is told connected is not missed.
}

void MqttLink::OnSubscribe(mosquitto*, void* self, int, int, const int*)
{
    auto* link = static_cast<MqttLink*>(self);
    bool tell = false;
    {
        std::lock_guard lock(link->mutex_);
        if (link->subscribesPending_ > 0 && --link->subscribesPending_ == 0 && link->up_)
            tell = true;
    }
    if (tell)
        link->Report({true, ""});
}

void MqttLink::Resume()
{
    // Out of the library's callback, which holds its own lock: subscribing and publishing
    // from there take the library's other locks in the opposite order to a publish from
    // the window's thread.
    // The kept topics are read with the socket's turn held: a newer payload the window's
    // thread keeps meanwhile is published after these, never overtaken by its older one.
    const std::lock_guard socket(socketMutex_);
    std::map<std::string, std::string> kept;
    {
        std::lock_guard lock(mutex_);
        if (!justUp_)
            return;
        justUp_ = false;
        kept = kept_;
        subscribesPending_ = static_cast<int>(subscriptions_.size());
    }
    for (const std::string& topic : subscriptions_)
        mosquitto_subscribe(mosq_, nullptr, topic.c_str(), 1);
    for (const auto& [topic, payload] : kept)
        mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, true);
    if (subscriptions_.empty())
        Report({true, ""});
}

void MqttLink::OnDisconnect(mosquitto*, void* self, int rc)
{
    // Why the socket failed, as the library's loop left it: read before anything else runs.
    const int error = errno;
    auto* link = static_cast<MqttLink*>(self);
    if (rc == 0)
        return; // asked for
    std::string reason;
    bool wasUp = false;
    {
        std::lock_guard lock(link->mutex_);
        reason = !link->refusal_.empty() ? link->refusal_ : link->tlsProblem_;
        wasUp = link->up_;
        link->up_ = false;
    }
    // An attempt that never got through is not a connection lost.
    if (reason.empty())
        reason = wasUp ? "ブローカーとの接続が切れました" : ConnectFailureText(MOSQ_ERR_ERRNO, error);
    link->Report({false, reason});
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
    const std::string problem = "ブローカーの証明書を確認できません";
    {
        std::lock_guard lock(link->mutex_);
        link->tlsProblem_ = problem;
    }
    // Told now: a handshake refused while the library connects again ends in no
    // disconnect of its own, and told once, as a repeated status is not news.
    link->Report({false, problem});
}
