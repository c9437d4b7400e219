// SPDX-License-Identifier: GPL-3.0-or-later
// The version dialog: the program's name and version, the author and the site, and at
// each opening a check in the background whether the running version is the latest.
#pragma once
#include "../version/update_check.h"

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>

enum class UpdateOutcome;

class QLabel;
class QPushButton;
class TBevelLabel;
class UrlProbe;
class DesktopServices;

class TFormVersion : public QDialog {
    Q_OBJECT
public:
    // `folda` is the program folder; `siteAddress` the site's base address, ending in '/'.
    // Without `checkForUpdates` (a distribution's build) the dialog asks no site and says
    // that updates come through the package system.
    TFormVersion(DesktopServices& services, const std::filesystem::path& folda, const QString& siteAddress,
                 QWidget* parent = nullptr, bool checkForUpdates = UpdateCheckBuiltIn());
    ~TFormVersion() override;

    QLabel* Image1 = nullptr;
    TBevelLabel* BevelLabel1 = nullptr;
    TBevelLabel* BevelLabel2 = nullptr;
    QLabel* LblCheckUpdate = nullptr;
    QPushButton* BtnDownLoad = nullptr;
    TBevelLabel* BevelLabel3 = nullptr;
    QLabel* LblURL = nullptr;
    // Shows the licence and the credits of the voice data.
    QPushButton* BtnLicence = nullptr;
    // The HTTP client of the check.
    UrlProbe* IdHTTP1 = nullptr;

    // The last address reached while following redirects; empty after a refused one.
    QString RealURL;

    // True while the check has not yet shown its outcome.
    bool IsChecking() const;

    void FormShow();
    void BtnDownLoadClick();
    void LblURLClick();
    void LblURLMouseEnter();
    void LblURLMouseLeave();
    void BtnLicenceClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    // Probes `address`; `done` gets whether it is there, unless the dialog closes first.
    void ExistsURL(const QString& address, std::function<void(bool)> done);
    bool IdHTTP1Redirect(const QString& dest);
    void ShowCheckText(const QString& text, int left);
    void ShowOutcome(UpdateOutcome outcome);
    void CentreOnScreen();

    DesktopServices& services_;
    std::filesystem::path folda_;
    std::function<void(bool)> pending_;
    bool checkForUpdates_;
};
