// SPDX-License-Identifier: GPL-3.0-or-later
// One connection to an MQTT broker through libmosquitto, on a thread of the link's own.
// Nothing here waits for the network on the caller's thread: the connection (with its
// name lookup) is made on that thread, publishing only queues the message, and a
// connection lost or never made is tried again with a growing delay (1 s to 30 s) for as
// long as the link lives. The callbacks run on the link's thread; a window hands them on
// to its own.
#pragma once
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct mosquitto;
struct mosquitto_message;

struct BrokerSettings {
    std::string host = "127.0.0.1";
    int port = 1883;
    bool tls = false;
    std::string caFile; // with TLS: the certificate of the authority that signed the broker's
    std::string user;
    std::string password; // never logged, never shown
};

// "host:port", "host" (port 1883, 8883 with TLS), "[v6::addr]:port".
std::optional<BrokerSettings> ParseBrokerAddress(const std::string& text, bool tls);

struct LinkStatus {
    bool connected = false;
    std::string reason; // in Japanese, why it is not connected; empty when it is
    bool operator==(const LinkStatus&) const = default;
};

struct LinkCallbacks {
    // A change of the connection, told once per change.
    std::function<void(const LinkStatus&)> status;
    std::function<void(const std::string& topic, const std::string& payload, bool retained)> message;
};

struct LinkWill {
    std::string topic;
    std::string payload;
};

class MqttLink {
public:
    MqttLink(BrokerSettings broker, std::string clientId, std::optional<LinkWill> will,
             std::vector<std::string> subscriptions, LinkCallbacks callbacks);
    ~MqttLink();
    MqttLink(const MqttLink&) = delete;
    MqttLink& operator=(const MqttLink&) = delete;

    // Retained at QoS 1, and published again on every new connection: the latest payload
    // of each kept topic is what the broker holds once the link is back.
    void Keep(const std::string& topic, const std::string& payload);
    // Once, QoS 1, not retained; lost when the link is down.
    void Send(const std::string& topic, const std::string& payload, bool retain = false);

    LinkStatus Status() const;

private:
    static void OnConnect(mosquitto*, void* self, int rc);
    static void OnDisconnect(mosquitto*, void* self, int rc);
    static void OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* m);
    static void OnLog(mosquitto*, void* self, int level, const char* text);
    void Report(LinkStatus status);
    std::string FailureText(int rc);
    void Run();
    // A connection's attempt (`attempt` calls the library), never beside a publish.
    int Connect(const std::function<int()>& attempt);
    // After a new connection: the subscriptions and the kept topics.
    void Resume();
    // Waits `seconds` unless the link is closed meanwhile; true when it is.
    bool WaitClosing(unsigned seconds);

    BrokerSettings broker_;
    std::vector<std::string> subscriptions_;
    LinkCallbacks callbacks_;
    mosquitto* mosq_ = nullptr;
    std::thread thread_;
    std::condition_variable closingChanged_;
    bool closing_ = false;      // under mutex_
    bool connectedSince_ = false; // a connection was made since the last wait; under mutex_
    bool up_ = false;             // connected now; under mutex_
    bool justUp_ = false;         // connected, not yet subscribed and published; under mutex_
    int subscribesPending_ = 0;   // subscriptions the broker has not confirmed yet; under mutex_
    mutable std::mutex mutex_;
    // Held by the library's calls that write onto its socket from another thread than the
    // link's (a publish) and by those that open it (a connection's attempt); taken before
    // none of ours, and never in the library's callbacks.
    std::mutex socketMutex_;
    int connectErrno_ = 0; // what the last attempt left in errno; the link's thread's own
    std::map<std::string, std::string> kept_;
    LinkStatus status_;
    bool everReported_ = false;
    std::string tlsProblem_;
    std::string refusal_; // the broker's refusal of the last attempt
};
