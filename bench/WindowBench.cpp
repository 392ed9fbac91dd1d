// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the main window and the cost of a yield to the event queue. Not a test: figures.
//
//   tessaly-window-bench [YIELDS]
//   tessaly-window-bench --settings stray|long
//
// With --settings, the window starts on a bloated settings store instead, and a keystroke in a
// text box is timed too: "stray" holds 55.9 MB of keys the program does not know, "long" two
// values of 10 MB each. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "platform/DesktopServices.h"
#include "ui/MainWindow.h"
#include "ui/SettingsPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

// The store the window starts on: the start-up picture switched off, plus the bloat asked for.
bool writeSettings(const QString& path, const char* bloat) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray head = "[Tessaly]\nShowAgain=1\n";
    if (std::strcmp(bloat, "long") == 0) {
        const QByteArray value(10'000'000, 'x');
        head += "Text2=" + value + "\nText4=" + value + "\n";
        return file.write(head) == head.size();
    }
    if (file.write(head) != head.size())
        return false;
    if (std::strcmp(bloat, "stray") != 0)
        return true;
    // 1,000,000 keys of 55 bytes and their line ends: 55.9 MB with the head.
    QByteArray block;
    for (int i = 0; i < 1'000'000; ++i) {
        block += "Stray" + QByteArray::number(i).rightJustified(7, '0') + '=' +
                 QByteArray(42, 'v') + '\n';
        if (block.size() > (1 << 20) || i == 999'999) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return true;
}

double peakMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* bloat = argc > 2 && std::strcmp(argv[1], "--settings") == 0 ? argv[2] : nullptr;
    const long long yields = !bloat && argc > 1 ? std::atoll(argv[1]) : 10'000'000;

    // Start-up as the program does it, with a store that has the start-up picture switched off.
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath(QStringLiteral("Quorvane.conf"));
    if (!writeSettings(settingsFile, bloat ? bloat : "")) {
        std::fprintf(stderr, "the settings file cannot be written\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    DesktopServices services(settingsFile);
    const double storeSeconds = double(timer.nsecsElapsed()) / 1e9;
    const double appSeconds = double(sinceStart.nsecsElapsed()) / 1e9;

    timer.restart();
    MainWindow window(services.services(),
                      QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    window.Form_Load();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double windowSeconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("start-up: application %.1f ms (settings store opened in %.1f ms), window built, "
                "loaded and exposed %.1f ms\n",
                appSeconds * 1e3, storeSeconds * 1e3, windowSeconds * 1e3);

    if (bloat) {
        // One keystroke in "Unique character(s) for end position:", as typed.
        QLineEdit* box = window.settingsPanel().text(TextBox::EndMarker);
        box->setFocus();
        timer.restart();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        QCoreApplication::processEvents();
        const double keySeconds = double(timer.nsecsElapsed()) / 1e9;
        std::printf("one keystroke in a text box: %.1f ms; settings file now %lld bytes; "
                    "peak memory %.0f MiB\n",
                    keySeconds * 1e3, QFile(settingsFile).size(), peakMiB());
        return 0;
    }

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
