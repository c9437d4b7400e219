// SPDX-License-Identifier: GPL-3.0-or-later
#include "url_probe.h"

#include "../version/update_check.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <utility>

namespace {

const QByteArray kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const QByteArray kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

} // namespace

UrlProbe::UrlProbe(QObject* parent)
    : QObject(parent)
    , manager_(new QNetworkAccessManager(this))
{
    // The site is asked directly; cookies it sets on the way are kept by the manager's
    // own jar and sent with the redirects that follow.
    manager_->setProxy(QNetworkProxy::NoProxy);
    timeLimit_.setSingleShot(true);
    timeLimit_.setInterval(kDefaultTimeLimit);
    connect(&timeLimit_, &QTimer::timeout, this, [this] { Finish(false); });
}

UrlProbe::~UrlProbe()
{
    DropReply();
}

void UrlProbe::Start(const QString& address)
{
    Cancel();
    redirects_ = 0;
    timeLimit_.start();
    Request(QUrl(address));
}

void UrlProbe::Cancel()
{
    timeLimit_.stop();
    DropReply();
}

void UrlProbe::CloseConnections()
{
    manager_->clearConnectionCache();
}

void UrlProbe::Request(const QUrl& url)
{
    QNetworkRequest request(url);
    // Each redirect passes through our own rules (the not-found page, the limit).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", kAccept);
    request.setRawHeader("User-Agent", kUserAgent);
    reply_ = manager_->head(request);
    connect(reply_, &QNetworkReply::finished, this, &UrlProbe::OnReplyFinished);
}

void UrlProbe::OnReplyFinished()
{
    QNetworkReply* const reply = reply_;
    if (!reply || sender() != reply)
        return;
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    int status = code.isValid() ? code.toInt() : 0;
    // Errors below the content range are the connection's, whatever came before them.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied)
        status = 0;
    QString target;
    const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (location.isValid() && !location.toUrl().isEmpty())
        target = reply->url().resolved(location.toUrl()).toString();
    DropReply();

    switch (NextProbeStep(status, target.toStdString(), redirects_)) {
    case ProbeStep::Found:
        Finish(true);
        break;
    case ProbeStep::Missing:
        Finish(false);
        break;
    case ProbeStep::Follow:
        if (Redirect && !Redirect(target)) {
            Finish(false);
            break;
        }
        ++redirects_;
        Request(QUrl(target));
        break;
    }
}

void UrlProbe::Finish(bool found)
{
    timeLimit_.stop();
    DropReply();
    emit Finished(found);
}

void UrlProbe::DropReply()
{
    QNetworkReply* const reply = std::exchange(reply_, nullptr);
    if (!reply)
        return;
    // Aborting a running reply reports its end at once; nobody is listening any more.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}
