// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/CopyToClipboard.h"
#include "results/ExportWorkbook.h"
#include "results/ListData.h"
#include "results/RowStore.h"
#include "results/SaveCommaDelimited.h"
#include "results/SaveGate.h"
#include "results/SaveTextFile.h"
#include "support/CommandGate.h"
#include "tests/testsupport/FailingDisk.h"
#include "tests/testsupport/FakeServices.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The results list, every service faked, and the four outputs wired as on the window.
struct OutputsHarness : FakeServices {
    RowStore rows;
    RowStoreList list{rows};
    SaveGate saves;
    CommandGate exports{ExcelExportText::StillExporting};
    CommandGate copies{StillCopyingText};
    SaveCommaDelimited saveComma{services(), QStringLiteral("PushButton2_Click"), list, &saves};
    ExportWorkbook exportWorkbook{services(), QStringLiteral("PushButton5_Click"), list, &exports};
    SaveTextFile saveText{services(), QStringLiteral("PushButton6_Click"), rows, &saves};
    CopyToClipboard copy{services(), QStringLiteral("PushButton8_Click"), list, &copies};

    void addRows(const QStringList& texts) {
        for (const QString& row : texts)
            rows.appendText(row);
    }
};

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every name in `folder`, so tests can tell that no temporary file was left behind.
inline QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// A harness whose results are `rows` numbered rows, all saved to "out.txt" on a disk that runs
// short. The test writes the old file, restricts the disk and starts the save.
struct ShortDiskSave {
    ShortDiskSave(ShortDisk::Kind kind, int rows)
        : disk(kind, dir.filePath(QStringLiteral("disk"))),
          path(disk.folder() + QStringLiteral("/out.txt")) {
        for (int i = 0; i < rows; ++i)
            h.rows.appendText(QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')));
        h.dialog.saveAnswers << path;
    }

    QTemporaryDir dir;
    ShortDisk disk;
    QString path;
    OutputsHarness h;
};
