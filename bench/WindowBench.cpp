// Start-up of the main window and the cost of a yield to the event queue. Not a test: figures.
//
//   tessaly-window-bench [YIELDS]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "platform/DesktopServices.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long long yields = argc > 1 ? std::atoll(argv[1]) : 10'000'000;

    // Start-up as the program does it, with a store that has the start-up picture switched off.
    QTemporaryDir dir;
    DesktopServices services(dir.filePath(QStringLiteral("Quorvane.conf")));
    services.settings.WriteSetting(QStringLiteral("ShowAgain"), QStringLiteral("1"));
    const double appSeconds = double(sinceStart.nsecsElapsed()) / 1e9;

    QElapsedTimer timer;
    timer.start();
    MainWindow window(services.services(),
                      QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    window.Form_Load();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double windowSeconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("start-up: application %.1f ms, window built, loaded and exposed %.1f ms\n",
                appSeconds * 1e3, windowSeconds * 1e3);

    // A long command yields once per file, row or cell; with nothing pending that must cost
    // next to nothing.
    timer.restart();
    for (long long i = 0; i < yields; ++i)
        services.events.yield();
    const double yieldSeconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf(
        "yield with nothing pending: %.1f ns each (%lld yields, events processed %d times)\n",
        yieldSeconds * 1e9 / double(yields), yields, services.events.processedCount());
    return 0;
}
