// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_view.h"

#include "live_sound.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QRandomGenerator>

#include <array>
#include <cstdio>

std::string NewLiveToken()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::string token;
    for (const quint32 w : words) {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", w);
        token += hex;
    }
    return token;
}

QString LanHost()
{
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                return a.toString();
        }
    }
    return {};
}

std::vector<std::string> HostNames(bool lan)
{
    std::vector<std::string> names = LocalHostNames();
    if (!lan)
        return names;
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        QHostAddress plain = a;
        plain.setScopeId({});
        names.push_back(plain.toString().toStdString());
    }
    const QString name = QHostInfo::localHostName();
    if (!name.isEmpty()) {
        names.push_back(name.toStdString());
        names.push_back(name.toStdString() + ".local");
        const QString domain = QHostInfo::localDomainName();
        if (!domain.isEmpty())
            names.push_back((name + '.' + domain).toStdString());
    }
    return names;
}

LiveView::LiveView(std::filesystem::path pagesFolder)
    : pagesFolder_(std::move(pagesFolder))
{
    thread_.setObjectName(QStringLiteral("live view"));
}

LiveView::~LiveView()
{
    Stop();
}

void LiveView::Stop()
{
    SetLiveSoundSink({});
    if (anchor_) {
        CallAndWait(anchor_, [this] {
            delete server_;
            server_ = nullptr;
        });
        anchor_->deleteLater();
        anchor_ = nullptr;
    }
    server_ = nullptr;
    port_ = 0;
    if (thread_.isRunning()) {
        thread_.quit();
        thread_.wait();
    }
}

QString LiveView::Apply(const LiveViewSettings& settings)
{
    Stop();
    settings_ = settings;
    if (!settings.enabled)
        return {};
    if (settings.port < kMinLivePort || settings.port > kMaxLivePort)
        return QStringLiteral("ライブ表示のポートは%1から%2までの数で指定してください。").arg(kMinLivePort).arg(kMaxLivePort);
    const QByteArray token = settings.lan ? QByteArray::fromStdString(settings.token) : QByteArray();
    if (settings.lan && !IsWellFormedToken(settings.token))
        return QStringLiteral("ライブ表示の合言葉が正しくありません。");

    thread_.start();
    anchor_ = new QObject;
    anchor_->moveToThread(&thread_);
    LiveServer::Listening listening;
    LivePages pages = ReadLivePages(pagesFolder_);
    CallAndWait(anchor_, [&] {
        // Created in its thread: Qt's server keeps parts of itself that cannot be moved.
        auto* server = new LiveServer(std::move(pages), token, HostNames(settings.lan));
        // The network choice listens on every interface, this machine's loopback too.
        const QHostAddress address = settings.lan ? QHostAddress(QHostAddress::Any) : QHostAddress(QHostAddress::LocalHost);
        listening = server->Listen(address, static_cast<quint16>(settings.port));
        if (listening.port == 0) {
            delete server;
            return;
        }
        if (!lastJson_.empty())
            server->Publish(QByteArray::fromStdString(lastJson_));
        server_ = server;
    });

    if (!server_) {
        Stop();
        settings_ = settings;
        if (listening.error == QAbstractSocket::AddressInUseError)
            return QStringLiteral("ライブ表示を始められません。ポート%1はほかのプログラムが使っています。\n"
                                  "設定の[ライブ表示]で別のポートを選んでください。時計はこのまま使えます。")
                .arg(settings.port);
        return QStringLiteral("ライブ表示を始められません(ポート%1: %2)。時計はこのまま使えます。")
            .arg(settings.port)
            .arg(listening.errorText);
    }
    port_ = static_cast<quint16>(settings.port);
    // The voice's blocks, from the engine's thread to the server's, without waiting.
    SetLiveSoundSink([server = server_](LiveSoundEvent event, QByteArray samples, int rate, qint64 wallMs) {
        QMetaObject::invokeMethod(server, [server, event, samples = std::move(samples), rate, wallMs] {
            switch (event) {
            case LiveSoundEvent::Start:
                server->PublishSoundStart(rate, wallMs);
                break;
            case LiveSoundEvent::Samples:
                server->PublishSoundSamples(samples);
                break;
            case LiveSoundEvent::End:
                server->PublishSoundEnd();
                break;
            }
        }, Qt::QueuedConnection);
    });
    return {};
}

void LiveView::Publish(const std::string& json)
{
    if (json == lastJson_)
        return;
    lastJson_ = json;
    if (!server_)
        return;
    QMetaObject::invokeMethod(server_, [server = server_, bytes = QByteArray::fromStdString(json)] {
        server->Publish(bytes);
    }, Qt::QueuedConnection);
}

QString LiveView::Address(const QString& path) const
{
    if (!server_)
        return {};
    std::string host = "127.0.0.1";
    std::string token;
    if (settings_.lan) {
        const QString lan = LanHost();
        if (!lan.isEmpty())
            host = lan.toStdString();
        token = settings_.token;
    }
    return QString::fromStdString(LiveAddress(host, port_, path.toStdString(), token));
}
