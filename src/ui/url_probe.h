// SPDX-License-Identifier: GPL-3.0-or-later
// One probe of the update check: HEAD requests for an address, redirects followed one
// by one by our own rules, until an answer tells whether the address is there. It
// never blocks: the answer comes as a signal, and a probe cancelled or started anew
// reports nothing more of its earlier run.
#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

class UrlProbe : public QObject {
    Q_OBJECT
public:
    explicit UrlProbe(QObject* parent = nullptr);
    ~UrlProbe() override;

    // Connection, answers and every redirect of one probe together.
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{10'000};
    void SetTimeLimit(std::chrono::milliseconds limit) { timeLimit_.setInterval(limit); }

    // Asked for each redirect the rules allow, with its absolute target; false refuses
    // it, and the probe ends as missing.
    std::function<bool(const QString& dest)> Redirect;

    void Start(const QString& address);
    void Cancel();
    bool IsRunning() const { return reply_ != nullptr; }
    // Drops the kept-alive connections to the site.
    void CloseConnections();

signals:
    // `found` is true when an answer said the address is there.
    void Finished(bool found);

private:
    void Request(const QUrl& url);
    void OnReplyFinished();
    void Finish(bool found);
    void DropReply();

    QNetworkAccessManager* manager_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    QTimer timeLimit_;
    int redirects_ = 0;
};
