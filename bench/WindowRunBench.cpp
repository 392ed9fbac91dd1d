// SPDX-License-Identifier: GPL-3.0-or-later
// The extraction as the window runs it: files listed in the real main window (offscreen, the
// real event queue, the results list as the sink), cut by comma, timed from the press of
// "Extract Columns From File(s)" to the last row in the list. Not a test: figures.
//
//   tessaly-window-run-bench [--runs N] FILE...
//
// Prints the seconds of each run, their median, and the rows the list holds after one run.

#include "filelist/FileListView.h"
#include "platform/DesktopServices.h"
#include "results/ResultsListView.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList files;
    int runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = args[++i].toInt();
        else
            files << args[i];
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: tessaly-window-run-bench [--runs N] FILE...\n");
        return 2;
    }

    // Extraction by delimiter, comma; no start-up picture.
    QTemporaryDir dir;
    DesktopServices services(dir.filePath(QStringLiteral("Quorvane.conf")));
    for (const char* key : {"Option6", "Option9"})
        services.settings.WriteSetting(QString::fromLatin1(key), QStringLiteral("True"));
    for (const char* key : {"Option5", "Option7", "Option8", "Option10", "Option11"})
        services.settings.WriteSetting(QString::fromLatin1(key), QStringLiteral("False"));
    services.settings.WriteSetting(QStringLiteral("ShowAgain"), QStringLiteral("1"));
    MainWindow window(services.services(),
                      QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    window.Form_Load();
    window.fileList().AppendEntries(files);

    std::vector<double> seconds;
    qsizetype rows = 0;
    for (int run = 0; run < runs; ++run) {
        window.results().clearRows();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        window.extractColumns();
        window.results().flush();
        seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        rows = window.results().store().size();
        std::printf("run %d: %.3f s, %lld rows\n", run + 1, seconds.back(), (long long)rows);
        std::fflush(stdout);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("median %.3f s for %lld files, %lld rows\n", seconds[seconds.size() / 2],
                (long long)files.size(), (long long)rows);
    return 0;
}
