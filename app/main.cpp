// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopServices.h"
#include "support/ShippedFiles.h"
#include "ui/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Arguments Qt does not take for itself name files to add to the list, as a file manager's
    // "Open With" gives them.

    // The desktop's menu entry, so that a Wayland desktop shows the window under its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.quorvane.tessaly"));

    DesktopServices services;
    MainWindow window(services.services(),
                      shippedFilesFolder(QCoreApplication::applicationDirPath()));
    // The extension prompt and the folder browser open over the window they serve.
    services.prompt.setOwner(&window);
    services.folderBrowser.setOwner(&window);
    // Closing the window ends the program at once: a command waiting in a yield stops there.
    QObject::connect(&window, &MainWindow::ending, &app, [&services] {
        services.events.setEnding();
        QCoreApplication::quit();
    });
    window.Form_Load();
    if (!services.events.isEnding())
        window.addStartFiles(QCoreApplication::arguments().mid(1));
    if (services.events.isEnding())
        return 0;
    return app.exec();
}
