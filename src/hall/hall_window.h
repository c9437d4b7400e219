// SPDX-License-Identifier: GPL-3.0-or-later
// 大会本部: every board of the event in board order, large enough for a projector, and
// the hall's three commands to every clock, each after a question. The broker's thread
// hands each message here queued; the table is redrawn at most four times a second, so
// hundreds of boards updating every second cost a few redraws, not hundreds.
#pragma once
#include "../tournament/mqtt_link.h"
#include "hall_boards.h"

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class QTimer;

struct HallSettings {
    BrokerSettings broker;
    std::string event;
    int livePort = 0; // the pages /hall and /overlay on 127.0.0.1; 0 for none
};

class HallWindow : public QWidget {
    Q_OBJECT
public:
    // `connectToBroker`: false leaves the window without a broker (for tests that feed Receive).
    explicit HallWindow(HallSettings settings, bool connectToBroker = true, QWidget* parent = nullptr);
    ~HallWindow() override;

    // One message of a board's topic, on the window's thread.
    void Receive(const std::string& topic, const std::string& payload);
    // The table as it is now (also called by the refresh timer when something changed).
    void Refresh();
    const HallBoards& Boards() const { return boards_; }
    // The command as sent: {"command":…,"id":…,"time":…[,"at":"HH:MM"]}.
    static std::string CommandJson(const char* word, const std::string& id, const QString& at = QString());
    // The id of the last command sent, whose answers the table and the answers' line show.
    const std::string& LastCommandId() const { return lastId_; }

signals:
    void refreshed();

private:
    // `what` names the command in the answers' line (the button's caption).
    void Ask(const QString& question, const char* word, const QString& what, const QString& at = QString());
    void Send(const char* word, const QString& at, const QString& what);
    void ShowStatus(const LinkStatus& status);
    void ShowAnswers(const QString& answers);
    void ExportResults();

    HallSettings settings_;
    HallBoards boards_;
    std::unique_ptr<MqttLink> link_;
    class HallServer* server_ = nullptr;
    QString pagesLine_; // where the pages are, or why they are not
    QTableWidget* table_ = nullptr;
    QTableWidget* results_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* answers_ = nullptr; // how the boards answered the last command
    std::string lastId_;
    QString lastWhat_;
    QTimeEdit* at_ = nullptr;
    QTimer* refresh_ = nullptr;
    bool dirty_ = false;
    int sent_ = 0;
};

// Opens the hall with the [Tournament] setting of Config.ini in `configFolder` (and its
// password in Secrets.ini); the problem for the user when it cannot.
QString HallSettingsFrom(const std::filesystem::path& configFile, HallSettings& out);
