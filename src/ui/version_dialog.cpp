// SPDX-License-Identifier: GPL-3.0-or-later
#include "version_dialog.h"

#include "../version/credits.h"
#include "../version/update_check.h"
#include "bevel_label.h"
#include "byte_paths.h"
#include "desktop_services.h"
#include "url_probe.h"
#include "window_style.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {

const QString kChecking = QStringLiteral("最新バージョンチェック中...");
const QString kUnreachable = QStringLiteral("作者のサイトに接続できません。");
const QString kLatest = QStringLiteral("最新バージョンです。");
const QString kNotLatest = QStringLiteral("最新バージョンではありません。");

template <typename W>
W* Place(W* widget, int left, int top, int width, int height)
{
    widget->setGeometry(left, top, width, height);
    return widget;
}

TBevelLabel* MakeHeading(QWidget* parent, const QString& text, int pixels, const QColor& colour)
{
    auto* label = new TBevelLabel(parent);
    label->setFont(KurenaiFont(pixels, true));
    SetTextColor(label, colour);
    label->SetCaption(text);
    label->setAccessibleName(text);
    return label;
}

} // namespace

TFormVersion::TFormVersion(DesktopServices& services, const std::filesystem::path& folda,
                           const QString& siteAddress, QWidget* parent, bool checkForUpdates)
    : QDialog(parent)
    , services_(services)
    , folda_(folda)
    , checkForUpdates_(checkForUpdates)
{
    setWindowTitle(QStringLiteral("くれないのバージョン情報"));
    // A fixed border with only the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(392, 210);

    Image1 = Place(new QLabel(this), 16, 22, 89, 81);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    const QPixmap emblem = LoadPicture(folda_ / "Data" / "emblem.png");
    if (!emblem.isNull())
        Image1->setPixmap(emblem.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->setAccessibleName(QStringLiteral("くれないの紋章"));

    BevelLabel1 = MakeHeading(this, QStringLiteral("くれない"), 29, QColor(0, 255, 0));
    BevelLabel1->setGeometry(124, 22, 211, 35);
    BevelLabel2 = MakeHeading(this, QStringLiteral("Ver 1.71  "), 27, QColor(255, 0, 0));
    BevelLabel2->setGeometry(206, 63, 129, 33);

    LblCheckUpdate = new QLabel(this);
    LblCheckUpdate->setFont(KurenaiFont(13));
    LblCheckUpdate->setMargin(0);
    LblCheckUpdate->setIndent(0);
    ShowCheckText(kChecking, BevelLabel2->x());

    BtnDownLoad = Place(new QPushButton(this), 280, 109, 97, 40);
    BtnDownLoad->setFont(KurenaiFont(12));
    BtnDownLoad->hide();
    connect(BtnDownLoad, &QPushButton::clicked, this, &TFormVersion::BtnDownLoadClick);

    BevelLabel3 = MakeHeading(this, QStringLiteral("作者: くれない開発チーム"), 21, QColor(255, 255, 0));
    BevelLabel3->setGeometry(112, 155, 272, 25);

    LblURL = Place(new QLabel(siteAddress, this), 134, 186, 250, 16);
    LblURL->setFont(KurenaiFont(13));
    LblURL->setMargin(0);
    LblURL->setIndent(0);
    LblURL->setTextFormat(Qt::PlainText);
    SetTextColor(LblURL, Qt::white);
    LblURL->setAccessibleName(siteAddress);
    LblURL->installEventFilter(this);

    BtnLicence = Place(new QPushButton(QStringLiteral("ライセンス"), this), 16, 160, 89, 30);
    BtnLicence->setFont(KurenaiFont(12));
    BtnLicence->setAccessibleName(QStringLiteral("ライセンスと声のデータ"));
    connect(BtnLicence, &QPushButton::clicked, this, &TFormVersion::BtnLicenceClick);

    IdHTTP1 = new UrlProbe(this);
    IdHTTP1->Redirect = [this](const QString& dest) { return IdHTTP1Redirect(dest); };
    connect(IdHTTP1, &UrlProbe::Finished, this, [this](bool found) {
        // Taken out first: the continuation may start the next probe.
        std::function<void(bool)> done = std::exchange(pending_, nullptr);
        if (done)
            done(found);
    });

    FormCreate();
}

TFormVersion::~TFormVersion() = default;

void TFormVersion::FormCreate()
{
    BtnDownLoad->setText(QStringLiteral("最新バージョンを\nダウンロード"));
    BtnDownLoad->setAccessibleName(QStringLiteral("最新バージョンをダウンロード"));
}

bool TFormVersion::IsChecking() const
{
    return static_cast<bool>(pending_);
}

void TFormVersion::ShowCheckText(const QString& text, int left)
{
    LblCheckUpdate->setText(text);
    LblCheckUpdate->setAccessibleName(text);
    LblCheckUpdate->adjustSize();
    LblCheckUpdate->move(left, 120);
}

void TFormVersion::ShowOutcome(UpdateOutcome outcome)
{
    BtnDownLoad->setVisible(outcome == UpdateOutcome::NotLatest);
    switch (outcome) {
    case UpdateOutcome::Unreachable:
        ShowCheckText(kUnreachable, 0);
        // From the right edge: the text is longer than the room right of the version.
        LblCheckUpdate->move(frameGeometry().width() - LblCheckUpdate->width() - 20, LblCheckUpdate->y());
        break;
    case UpdateOutcome::Latest:
        ShowCheckText(kLatest, BevelLabel2->x());
        break;
    case UpdateOutcome::NotLatest:
        ShowCheckText(kNotLatest, 0);
        // Ends just before the button it introduces.
        LblCheckUpdate->move(BtnDownLoad->x() - LblCheckUpdate->width() - 10, LblCheckUpdate->y());
        break;
    }
    IdHTTP1->CloseConnections();
}

void TFormVersion::FormShow()
{
    BtnDownLoad->hide();
    if (!checkForUpdates_) {
        ShowCheckText(QString::fromStdString(PackagedUpdatesText()), 0);
        LblCheckUpdate->move(frameGeometry().width() - LblCheckUpdate->width() - 20, LblCheckUpdate->y());
        return;
    }
    ShowCheckText(kChecking, BevelLabel2->x());
    const QString site = LblURL->text();
    ExistsURL(site, [this, site](bool siteFound) {
        if (!siteFound) {
            ShowOutcome(DecideOutcome(false, false));
            return;
        }
        const QString archive =
            QString::fromStdString(ArchiveAddress(site.toStdString(), BevelLabel2->text().toStdString()));
        ExistsURL(archive, [this](bool archiveFound) { ShowOutcome(DecideOutcome(true, archiveFound)); });
    });
}

void TFormVersion::ExistsURL(const QString& address, std::function<void(bool)> done)
{
    RealURL = address;
    pending_ = std::move(done);
    IdHTTP1->Start(address);
}

bool TFormVersion::IdHTTP1Redirect(const QString& dest)
{
    // The site answers a missing file with a redirect to its not-found page.
    if (IsRefusedRedirect(dest.toStdString())) {
        RealURL.clear();
        return false;
    }
    RealURL = dest;
    return true;
}

void TFormVersion::BtnDownLoadClick()
{
    services_.openUrl(QUrl(QString::fromStdString(DownloadPageAddress(LblURL->text().toStdString()))));
    close();
}

void TFormVersion::BtnLicenceClick()
{
    services_.information(this, QString::fromStdString(LicenceAndCredits()));
}

void TFormVersion::LblURLClick()
{
    services_.openUrl(QUrl(LblURL->text()));
}

void TFormVersion::LblURLMouseEnter()
{
    SetTextColor(LblURL, QColor(255, 0, 0));
}

void TFormVersion::LblURLMouseLeave()
{
    SetTextColor(LblURL, Qt::white);
}

void TFormVersion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is not a new opening.
    if (event->spontaneous())
        return;
    CentreOnScreen();
    FormShow();
}

void TFormVersion::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    // Closing ends the check; the next opening starts a new one.
    pending_ = nullptr;
    IdHTTP1->Cancel();
    IdHTTP1->CloseConnections();
}

bool TFormVersion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LblURL) {
        switch (event->type()) {
        case QEvent::Enter: LblURLMouseEnter(); break;
        case QEvent::Leave: LblURLMouseLeave(); break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                LblURL->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                LblURLClick();
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormVersion::CentreOnScreen()
{
    const QScreen* s = parentWidget() ? parentWidget()->screen() : screen();
    const QRect work = s->availableGeometry();
    const QRect frame = frameGeometry();
    move(pos() + work.center() - frame.center());
}
