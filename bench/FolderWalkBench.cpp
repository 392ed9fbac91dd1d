// SPDX-License-Identifier: GPL-3.0-or-later
// The folder import on a large tree, against `find` on the same tree in the same run.
//
//   tessaly-folder-bench [folders] [files-per-folder] [existing-tree]
//
// Builds a tree (by default 10,000 folders holding 100,000 files), then times `find` over it
// and the "Add All File(s) In Folder" command over it (real file list, real event queue),
// each a few times with a warm cache, and prints the best times and their ratio. Given an
// existing tree, times that one instead of building one.

#include "filelist/AddAllFilesInFolder.h"
#include "filelist/FileListView.h"
#include "platform/QtEventQueue.h"
#include "platform/WindowPointer.h"
#include "tests/testsupport/FakeServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// 100 top folders, each holding the rest evenly; every folder holds `filesPerFolder` files.
bool buildTree(const QString& root, int folders, int filesPerFolder) {
    const int top = std::max(1, std::min(100, folders));
    const int below = (folders - top) / top;
    int made = 0;
    auto fill = [&](const QString& folder) {
        if (!QDir().mkpath(folder))
            return false;
        for (int f = 0; f < filesPerFolder; ++f) {
            QFile file(folder + QStringLiteral("/data%1.txt").arg(f));
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
        ++made;
        return true;
    };
    for (int t = 0; t < top; ++t) {
        const QString topFolder = root + QStringLiteral("/group%1").arg(t, 3, 10, QLatin1Char('0'));
        if (!fill(topFolder))
            return false;
        for (int b = 0; b < below; ++b) {
            if (!fill(topFolder + QStringLiteral("/part%1").arg(b, 3, 10, QLatin1Char('0'))))
                return false;
        }
    }
    std::printf("tree: %d folders, %d files\n", made, made * filesPerFolder);
    return true;
}

double timeFind(const QString& root) {
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    find.start(QStringLiteral("find"), {root});
    find.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e6;
}

double timeImport(const QString& root, FileListView& list, int& entries) {
    list.ClearEntries();
    FakeServices f;
    f.prompt.answers.push_back(QStringLiteral("*"));
    f.browser.answers.push_back(root);
    NoWindowPointer pointer;
    QtEventQueue events;
    AddAllFilesInFolder import(
        {{f.boxes, f.store, f.dialog, f.shell, f.clock, f.random, events, f.prompt, f.browser,
          f.clipboard, f.spreadsheet},
         f.reporter,
         pointer},
        QStringLiteral("folder import"),
        [&list](const QStringList& batch) { list.AppendEntries(batch); },
        QStringLiteral("Extension"));
    QElapsedTimer timer;
    timer.start();
    import.start();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    entries = list.EntryCount();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int folders = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int filesPerFolder = argc > 2 ? std::atoi(argv[2]) : 10;

    QTemporaryDir dir;
    const QString root = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.path();
    if (argc <= 3 && (!dir.isValid() || !buildTree(root, folders, filesPerFolder))) {
        std::fprintf(stderr, "could not build the tree\n");
        return 1;
    }

    FileListView list;
    list.resize(480, 320);
    list.show();

    double bestFind = 1e300;
    double bestImport = 1e300;
    int entries = 0;
    for (int round = 0; round < 3; ++round) {
        bestFind = std::min(bestFind, timeFind(root));
        bestImport = std::min(bestImport, timeImport(root, list, entries));
    }
    std::printf("find:          %8.1f ms\n", bestFind);
    std::printf("folder import: %8.1f ms  (%d entries)\n", bestImport, entries);
    std::printf("ratio:         %8.2f  (allowed: 3)\n", bestImport / bestFind);
    return 0;
}
