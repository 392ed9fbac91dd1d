#include "platform/QtClipboard.h"
#include "platform/QtEventQueue.h"
#include "platform/QtFileDialog.h"
#include "platform/QtFolderBrowser.h"
#include "platform/QtMessageBox.h"
#include "platform/QtSettingsStore.h"
#include "platform/QtShell.h"
#include "platform/QtTextPrompt.h"
#include "platform/SystemClock.h"
#include "platform/XlsxSpreadsheet.h"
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
    QtTextPrompt prompt;
    QtFolderBrowser folderBrowser;
    QtClipboard clipboard;
    XlsxSpreadsheet spreadsheet(shell, clock);

    MainWindow window(MainWindowServices{messages, settings, fileDialog, shell, clock, random,
                                         events, prompt, folderBrowser, clipboard, spreadsheet},
                      QCoreApplication::applicationDirPath());
    // The extension prompt and the folder browser open over the window they serve.
    prompt.setOwner(&window);
    folderBrowser.setOwner(&window);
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
