#include "platform/QtEventQueue.h"
#include "platform/QtFileDialog.h"
#include "platform/QtMessageBox.h"
#include "platform/QtSettingsStore.h"
#include "platform/QtShell.h"
#include "platform/SystemClock.h"
#include "ui/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program keeps no command line: arguments are Qt's own or ignored.

    QtMessageBox messages;
    QtSettingsStore settings;
    QtFileDialog fileDialog;
    QtShell shell;
    SystemClock clock;
    SystemRandom random;
    QtEventQueue events;

    MainWindow window(
        MainWindowServices{messages, settings, fileDialog, shell, clock, random, events},
        QCoreApplication::applicationDirPath());
    // Closing the window ends the program at once: a command waiting in a yield stops there.
    QObject::connect(&window, &MainWindow::ending, &app, [&events] {
        events.setEnding();
        QCoreApplication::quit();
    });
    window.Form_Load();
    if (events.isEnding())
        return 0;
    return app.exec();
}
