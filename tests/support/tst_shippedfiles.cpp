// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ShippedFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestShippedFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The program folder and the folders to create are relative to a temporary root. A build
    // folder with Samples is its own shipped-files folder. An installed program uses the data
    // folder reached through TESSALY_SHIPPED_FROM_PROGRAM when it exists.
    void foundWhereTheProgramRuns_data() {
        QTest::addColumn<QString>("program");  // the program's folder
        QTest::addColumn<QStringList>("made"); // folders that exist
        QTest::addColumn<QString>("expected");

        const QString data = QStringLiteral("prefix/bin/" TESSALY_SHIPPED_FROM_PROGRAM);
        const QString build = QStringLiteral("build");
        const QString bin = QStringLiteral("prefix/bin");
        QTest::newRow("build folder")
            << build << QStringList{QStringLiteral("build/Samples")} << build;
        // The expected data folder is compared in cleaned form, so shippedFilesFolder must return
        // the joined path with any . or .. segments resolved.
        QTest::newRow("installed") << bin << QStringList{bin, data} << QDir::cleanPath(data);
        // An installed program whose data folder is gone still looks beside itself.
        QTest::newRow("installed, no data folder") << bin << QStringList{bin} << bin;
    }
    // A fresh temporary root per row keeps the folders of one case from being seen by another.
    void foundWhereTheProgramRuns() {
        QFETCH(QString, program);
        QFETCH(QStringList, made);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (const QString& folder : made)
            QVERIFY(QDir(root.path()).mkpath(folder));
        QCOMPARE(shippedFilesFolder(root.filePath(program)), root.filePath(expected));
    }
};

QTEST_GUILESS_MAIN(TestShippedFiles)
#include "tst_shippedfiles.moc"
