// SPDX-License-Identifier: GPL-3.0-or-later
// One connection to an MQTT broker through libmosquitto, on the library's own thread.
// Nothing here waits for the network on the caller's thread: the first connection (with
// its name lookup) is made on a starter thread, publishing only queues the message, and
// a lost connection is made again by the library with a growing delay (1 s to 30 s).
// The callbacks run on the link's threads; a window hands them on to its own.
#pragma once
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
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* m);
    static void OnLog(mosquitto*, void* self, int level, const char* text);
    void Report(LinkStatus status);
    void Start();
    void Publish(const std::string& topic, const std::string& payload, bool retain);

    BrokerSettings broker_;
    std::vector<std::string> subscriptions_;
    LinkCallbacks callbacks_;
    mosquitto* mosq_ = nullptr;
    std::thread starter_;
    bool loopStarted_ = false;
    mutable std::mutex mutex_;
    std::mutex sendMutex_; // the order of the packets of Send and of the starter's first ones
    struct Held {
        std::string topic;
        std::string payload;
        bool retain = false;
    };
    bool starting_ = false; // the starter has not yet started the library's loop
    std::vector<Held> held_; // what Send was given meanwhile
    std::map<std::string, std::string> kept_;
    LinkStatus status_;
    bool everReported_ = false;
    std::string tlsProblem_;
    std::string refusal_; // the broker's refusal of the last attempt
};
