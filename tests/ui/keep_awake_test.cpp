// SPDX-License-Identifier: GPL-3.0-or-later
// The screen kept on through the desktop's screen saver service, on a session bus of the
// test's own (run under dbus-run-session): a stand-in service counts what it is told.
#include "ui/qt_desktop_services.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    int activity = 0;
public slots:
    void SimulateUserActivity() { ++activity; }
};

TEST(KeepAwake, TheScreenSaverHearsOfActivityNotEverySecond)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "no session bus: run under dbus-run-session";
    ScreenSaver saver;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

    // The program's own move sound, so that no box reports a missing or broken one.
    QtDesktopServices services(std::filesystem::path(KURENAI_DIR) / "Data" / "decision2.mp3");
    // A running clock asks at every tick.
    for (int tick = 0; tick < 5; ++tick) {
        services.keepAwake();
        QTest::qWait(20);
    }
    QElapsedTimer waited;
    waited.start();
    while (saver.activity == 0 && waited.elapsed() < 3000)
        QTest::qWait(10);
    QTest::qWait(200); // any further call would have come by now
    EXPECT_EQ(saver.activity, 1);
}

} // namespace

#include "keep_awake_test.moc"
