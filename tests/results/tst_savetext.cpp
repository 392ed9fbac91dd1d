// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/testsupport/OutputsHarness.h"

#include "results/SaveTextFile.h"
#include "tests/testsupport/FailingDisk.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Returns the file's inode number from stat, or 0 if stat fails. Comparing the number before and
// after a save shows whether the same file was rewritten or a new one was put under the same name.
ino_t inodeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

using Rows = QStringList;

// Tests for the plain-text save, each started through the harness with its fake dialog, message
// boxes, pointer and event queue.
class TestSaveText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row is written as its text followed by CR LF, the last row included, so three
    // one-letter rows make nine bytes. Commas, quotes and spaces are written as they stand, with
    // none of the comma save's quoting.
    void rowsBecomeLines_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("three rows, nine bytes")
            << Rows{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
            << QByteArray("a\r\nb\r\nc\r\n");
        QTest::newRow("empty list, empty file") << Rows{} << QByteArray();
        QTest::newRow("empty row, just CR LF") << Rows{QStringLiteral("")} << QByteArray("\r\n");
        QTest::newRow("text kept as it is")
            << Rows{QStringLiteral(" x "), QStringLiteral("a,b"), QStringLiteral("\"q\"")}
            << QByteArray(" x \r\na,b\r\n\"q\"\r\n");
        QTest::newRow("UTF-8 without byte order mark")
            << Rows{QStringLiteral("caf\u00e9 \u20ac"), QStringLiteral("\u4e2d")}
            << QByteArray("caf\xC3\xA9 \xE2\x82\xAC\r\n\xE4\xB8\xAD\r\n");
    }
    void rowsBecomeLines() {
        QFETCH(Rows, rows);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        OutputsHarness h;
        h.addRows(rows);
        h.dialog.saveAnswers << path;

        h.saveText.start();

        QCOMPARE(readAll(path), bytes);
        QVERIFY(h.boxes.shown.isEmpty());
        QCOMPARE(h.pointer.history,
                 (QList<PointerShape>{PointerShape::Hourglass, PointerShape::Arrow}));
        // Exactly one yield per row: none for the empty list, three for three rows.
        QCOMPARE(h.events.yields, rows.size());
        // The target is the only entry left in the folder, so no other file stays behind after a
        // successful save.
        QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("out.txt")});
    }

    // No answer is queued, so the dialog comes back cancelled. The test checks only what the
    // dialog was asked: a save dialog titled "Save", initial name "output.txt", and a filter of
    // label and pattern pairs separated by "|" with a trailing "|".
    void theDialogIsAskedWithTheSaveSettings() {
        OutputsHarness h;
        h.saveText.start(); // cancelled
        QCOMPARE(h.dialog.asked.size(), 1);
        QVERIFY(h.dialog.asked[0].save);
        QCOMPARE(h.dialog.asked[0].title, QStringLiteral("Save"));
        QCOMPARE(h.dialog.asked[0].initialName, QStringLiteral("output.txt"));
        QCOMPARE(h.dialog.asked[0].filter,
                 QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"));
        QVERIFY(h.boxes.shown.isEmpty());
        QVERIFY(h.pointer.history.isEmpty());
    }

    // On Yes the file is replaced and the hourglass shows around the writing. On No the file keeps
    // its bytes and the pointer is never changed. In the comma save, by contrast, the hourglass is
    // already up when the question is asked.
    void anExistingFileIsReplacedOnlyOnYes_data() {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QList<PointerShape>>("pointer");
        QTest::newRow("yes") << MessageAnswer::Yes << QByteArray("new\r\n")
                             << QList<PointerShape>{PointerShape::Hourglass, PointerShape::Arrow};
        QTest::newRow("no") << MessageAnswer::No << QByteArray("old content")
                            << QList<PointerShape>{};
    }
    void anExistingFileIsReplacedOnlyOnYes() {
        QFETCH(MessageAnswer, answer);
        QFETCH(QByteArray, after);
        QFETCH(QList<PointerShape>, pointer);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFile(path, "old content"));
        OutputsHarness h;
        h.addRows({QStringLiteral("new")});
        h.dialog.saveAnswers << path;
        h.boxes.setNextAnswer(answer);

        h.saveText.start();

        // Only one box is shown: the overwrite question naming the path, with no icon and Yes/No
        // buttons.
        QCOMPARE(h.boxes.shown.size(), 1);
        QCOMPARE(h.boxes.shown[0].text, QStringLiteral("Are you sure you wish to overwrite ") +
                                            path + QStringLiteral(" ?"));
        QCOMPARE(h.boxes.shown[0].title, QStringLiteral("Tessaly"));
        QCOMPARE(h.boxes.shown[0].icon, MessageIcon::None);
        QCOMPARE(h.boxes.shown[0].buttons, MessageButtons::YesNo);
        QCOMPARE(readAll(path), after);
        QCOMPARE(h.pointer.history, pointer);
    }

    // No answer is set on the fake box here. The file ending up empty shows that the fake's
    // default answer lets the save go on, and that an empty list still truncates the existing
    // file.
    void anEmptyListEmptiesAnExistingFileOnYes() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFile(path, "old"));
        OutputsHarness h;
        h.dialog.saveAnswers << path;
        h.saveText.start();
        QCOMPARE(h.boxes.shown.size(), 1); // the question only
        QCOMPARE(readAll(path), QByteArray());
    }

    // Covers targets that fail when opened: an existing folder, a path under a missing folder, and
    // a file under /proc, where files cannot be created. The last row has no description, so only
    // its "130: " prefix is checked.
    void aTargetThatCannotBeOpenedIsReportedOnce_data() {
        QTest::addColumn<QString>("target"); // relative to a temporary folder unless absolute
        QTest::addColumn<QString>("description");
        QTest::newRow("a folder") << QStringLiteral("sub")
                                  << QStringLiteral("Path/File access error");
        QTest::newRow("a missing folder")
            << QStringLiteral("missing/out.txt") << QStringLiteral("Path/File access error");
        QTest::newRow("a folder nothing can be written in")
            << QStringLiteral("/proc/tessaly-out.txt") << QString();
    }
    void aTargetThatCannotBeOpenedIsReportedOnce() {
        QFETCH(QString, target);
        QFETCH(QString, description);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        const QString path = QDir(dir.path()).filePath(target);
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        h.dialog.saveAnswers << path;

        h.saveText.start();

        const QStringList reports = h.reports();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].startsWith(QStringLiteral("130: ")), qPrintable(reports[0]));
        if (!description.isEmpty())
            QCOMPARE(reports[0], QStringLiteral("130: ") + description);
        // Opening fails before any row is read, so the event queue is never yielded to.
        QCOMPARE(h.events.yields, 0); // no row was tried
        QCOMPARE(h.pointer.history,
                 (QList<PointerShape>{PointerShape::Hourglass, PointerShape::Arrow}));
        QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("sub")});
        // Neither the temporary folder nor "sub" gains a file, so a failed open creates nothing on
        // the way.
        QVERIFY(namesIn(QDir(dir.path()).filePath(QStringLiteral("sub"))).isEmpty());
    }

    // /dev/full opens but fails every write. The report carries a different prefix from an open
    // failure. Afterwards the path must still be the device and not a regular file, so the save
    // wrote into it directly.
    void aFullDeviceIsReportedOnceAsDiskFull() {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        h.dialog.saveAnswers << QStringLiteral("/dev/full");

        h.saveText.start();

        QCOMPARE(h.reports(), QStringList{QStringLiteral("140: Disk full")});
        QCOMPARE(h.pointer.history,
                 (QList<PointerShape>{PointerShape::Hourglass, PointerShape::Arrow}));
        QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists());
        QVERIFY(!QFileInfo(QStringLiteral("/dev/full")).isFile()); // still the device
    }

    // Mirrors the comma test, but the report's prefix depends on the size of the save: the large
    // save gives "136: Disk full" and the one-row save gives "140: Disk full".
    void aSaveTheDiskCannotHoldLeavesTheOldFileWhole_data() {
        QTest::addColumn<ShortDisk::Kind>("disk");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("report");
        // 87,500 rows of 12 bytes: more than the writer's buffer, and cut where less is left over
        // than a file device's own buffer would quietly have taken.
        const qint64 large = (1 << 20) - 4096;
        for (const auto disk : {ShortDisk::Kind::FullTmpfs, ShortDisk::Kind::FileSizeLimit}) {
            const char* name = disk == ShortDisk::Kind::FullTmpfs ? "full tmpfs" : "size limit";
            // 87,500 rows of 12 bytes need 1,050,000 bytes, which is 5,520 more than the 1,044,480
            // bytes of room.
            QTest::addRow("%s, large", name) << disk << 87500 << large << "136: Disk full";
            QTest::addRow("%s, a few bytes", name) << disk << 1 << qint64(0) << "140: Disk full";
        }
    }
    void aSaveTheDiskCannotHoldLeavesTheOldFileWhole() {
        QFETCH(ShortDisk::Kind, disk);
        QFETCH(int, rows);
        QFETCH(qint64, room);
        QFETCH(QString, report);
        ShortDiskSave save(disk, rows);
        ShortDisk& shortDisk = save.disk;
        if (!shortDisk.unavailable().isEmpty())
            QSKIP(qPrintable(shortDisk.unavailable()));
        const QString& path = save.path;
        OutputsHarness& h = save.h;
        QVERIFY(writeFile(path, "precious"));

        // Same order as in the comma test: write the old file, restrict, save, then release before
        // checking.
        QVERIFY(shortDisk.restrict(room));
        h.saveText.start();
        shortDisk.release();

        QCOMPARE(h.reports(), QStringList{report});
        QCOMPARE(readAll(path), QByteArray("precious"));
        QCOMPARE(namesIn(shortDisk.folder()), QStringList{QStringLiteral("out.txt")});
        QCOMPARE(h.pointer.current, PointerShape::Arrow);
    }

    // The target's folder is made read-and-search only, so no new file can be created beside the
    // target. A writable target is then rewritten in place under the same inode, and its 19 old
    // bytes are cut to the 6 new ones. A read-only target gets a permission report and keeps its
    // content.
    void aFileInAFolderThatCannotBeWrittenIsWrittenInPlace_data() {
        QTest::addColumn<QFile::Permissions>("filePermissions");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("writable: in place")
            << (QFile::ReadOwner | QFile::WriteOwner) << QByteArray("a\r\nb\r\n") << QStringList{};
        QTest::newRow("read-only: refused")
            << QFile::Permissions(QFile::ReadOwner) << QByteArray("old content, longer")
            << QStringList{QStringLiteral("130: Permission denied")};
    }
    void aFileInAFolderThatCannotBeWrittenIsWrittenInPlace() {
        QFETCH(QFile::Permissions, filePermissions);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, reports);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFile(path, "old content, longer"));
        const ino_t file = inodeOf(path);
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("b")});
        h.dialog.saveAnswers << path;

        QVERIFY(QFile::setPermissions(path, filePermissions));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        bool refused = false;
        {
            const PermissionBitsHold hold; // root too
            // Creating a probe file tests whether the folder really refuses writes. The save runs
            // only if the probe is refused; otherwise the test skips after restoring the
            // permissions.
            refused = !QFile(dir.filePath(QStringLiteral("probe"))).open(QIODevice::NewOnly);
            if (refused)
                h.saveText.start();
        }
        // Both permissions are restored before any skip or comparison, so the temporary folder and
        // its file can be removed afterwards.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (!refused)
            QSKIP("a folder cannot be made unwritable here");

        QCOMPARE(h.reports(), reports);
        QCOMPARE(readAll(path), after);
        QCOMPARE(inodeOf(path), file); // the same file, not one put in its place
        QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("out.txt")});
    }

    // The row count is read once at the start, and each row is read after its yield. Yield 1 reads
    // "a". Yield 2 removes rows 3 and 1, leaving [a, c], so index 1 reads "c". Yields 3 and 4 then
    // find indexes 2 and 3 missing. Those two misses give a single report and are skipped.
    void rowsRemovedWhileYieldingAreReportedOnceAndSkipped() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        OutputsHarness h;
        h.addRows(
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        h.dialog.saveAnswers << path;
        h.events.onYield = [&](int n) {
            if (n == 2) { // the user removes rows 2 and 4 meanwhile
                h.rows.remove(3);
                // Index 3 is removed before index 1, so the earlier removal does not shift the
                // later row's index.
                h.rows.remove(1);
            }
        };

        h.saveText.start();

        QCOMPARE(readAll(path), QByteArray("a\r\nc\r\n"));
        QCOMPARE(h.reports(), QStringList{QStringLiteral("136: Index out of bounds")});
        QCOMPARE(h.events.yields, 4); // the count was read once
    }

    // During yield 1, row 1 is removed and a new row is appended at the same index. The writer
    // reads index 1 only after yield 2, so it writes the new text, encoded as the UTF-8 bytes E4
    // B8 AD, and reports nothing.
    void aRowChangedWhileYieldingIsWrittenAsItIsThen() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("b")});
        h.dialog.saveAnswers << path;
        h.events.onYield = [&](int n) {
            if (n == 1) {
                h.rows.remove(1);
                h.rows.appendText(QStringLiteral("\u4e2d"));
            }
        };

        h.saveText.start();

        QCOMPARE(readAll(path), QByteArray("a\r\n\xE4\xB8\xAD\r\n"));
        QCOMPARE(h.reports(), QStringList{});
    }

    // During the first yield, both a second text save and a comma save are refused. Each shows the
    // same box with no icon, and neither asks the dialog, so the second queued answer stays
    // unused. Once the first save ends, the harness is no longer busy, and the next start takes
    // "other.txt" from the queue.
    void aSecondSaveWhileOneIsWritingIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("b")});
        h.dialog.saveAnswers << path << dir.filePath(QStringLiteral("other.txt"));
        h.events.onYield = [&](int n) {
            if (n == 1) {
                h.saveText.start();
                h.saveComma.start();
            }
        };

        h.saveText.start();

        QCOMPARE(h.boxes.texts(), (QStringList{AnotherSaveRunningText, AnotherSaveRunningText}));
        QCOMPARE(h.boxes.shown[0].icon, MessageIcon::None);
        QCOMPARE(h.dialog.asked.size(), 1);
        QCOMPARE(readAll(path), QByteArray("a\r\nb\r\n"));
        QVERIFY(!h.saves.isBusy());

        // Once the first save has ended, the next one runs.
        h.events.onYield = nullptr;
        h.saveText.start();
        QCOMPARE(readAll(dir.filePath(QStringLiteral("other.txt"))), QByteArray("a\r\nb\r\n"));
    }

    // CommandAborted is thrown from the second yield. start() is expected to return normally with
    // the old file untouched, no other file left in the folder and the saves no longer busy.
    void aSaveCutShortByTheProgramEndingLeavesTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFile(path, "old"));
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        h.dialog.saveAnswers << path;
        h.events.onYield = [](int n) {
            if (n == 2)
                throw CommandAborted{};
        };

        h.saveText.start();

        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("out.txt")});
        QVERIFY(!h.saves.isBusy());
    }
};

QTEST_GUILESS_MAIN(TestSaveText)
#include "tst_savetext.moc"
