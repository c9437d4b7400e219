// SPDX-License-Identifier: GPL-3.0-or-later
// The live view as the window uses it: the server started in a thread of its own with
// the user's setting, and each new state of the game handed over without waiting.
#pragma once
#include "../storage/live_view_settings.h"
#include "call_and_wait.h"
#include "live_server.h"

#include <QString>
#include <QThread>

#include <filesystem>
#include <string>
#include <vector>

// A fresh unguessable token: 128 bits from the system's random source, in hex.
std::string NewLiveToken();

// This machine's address on the local network as the others see it (the first IPv4
// address of an interface that is up and not the loopback); empty when there is none.
QString LanHost();

// The names a request may give as its Host: this machine's on the loopback and, for the
// network choice, its addresses and names on the network.
std::vector<std::string> HostNames(bool lan);

class LiveView {
public:
    explicit LiveView(std::filesystem::path pagesFolder);
    ~LiveView();
    LiveView(const LiveView&) = delete;
    LiveView& operator=(const LiveView&) = delete;

    // Stops what runs and starts anew with `settings` (nothing when they are off). The
    // token must be set for the network choice. Returns the problem in Japanese for the
    // user, or an empty text when the view runs (or is off as asked).
    QString Apply(const LiveViewSettings& settings);
    void Stop();
    bool IsRunning() const { return server_ != nullptr; }
    const LiveViewSettings& Settings() const { return settings_; }
    quint16 Port() const { return port_; }

    // Hands the state to the server's thread and returns at once; the last state is
    // served to every page, also to pages that connect later.
    void Publish(const std::string& json);

    // The address of a page (path "/" or "/overlay"), for this computer or, with the
    // network choice, for the others on the network; empty while the view is off.
    QString Address(const QString& path) const;

    // For tests and the benchmark: runs `f(server)` in the server's thread and waits.
    template <typename F>
    void InServerThread(F f)
    {
        if (server_)
            CallAndWait(server_, [this, &f] { f(*server_); });
    }

private:
    std::filesystem::path pagesFolder_;
    LiveViewSettings settings_;
    QThread thread_;
    // Lives in the server's thread: what runs there is called through it.
    QObject* anchor_ = nullptr;
    LiveServer* server_ = nullptr;
    quint16 port_ = 0;
    std::string lastJson_;
};
