// くれない: a talking game clock for shogi.
#include "clock/time_source.h"
#include "ui/main_window.h"
#include "ui/qt_desktop_services.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ApplyDarkStyle(app);

    const QString folda = QDir(QApplication::applicationDirPath()).absolutePath() + u'/';
    QtDesktopServices services(folda + QStringLiteral("Data/decision2.mp3"));
    TFormMain window(services, SystemTimeSource(), folda);
    window.setWindowIcon(QIcon(folda + QStringLiteral("Data/emblem.png")));
    window.show();
    return app.exec();
}
