// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/testsupport/OutputsHarness.h"

#include "results/SaveCommaDelimited.h"
#include "results/SaveTextFile.h"
#include "tests/testsupport/FailingDisk.h"
#include "tests/testsupport/TableList.h"

#include <QTemporaryDir>
#include <QTest>

using Rows = QList<QStringList>;

// Tests for the comma-delimited save. The writer is called directly with a TableList, and the full
// start path runs through the harness with its fake dialog, message boxes, pointer and event
// queue.
class TestSaveComma : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the headers, the rows and the exact bytes the file must hold. With one header
    // column, the rows' cells join into a single line with commas between them and no header or
    // line end. With two or more columns, the header line ends in a trailing comma plus CR LF, and
    // each row line ends in CR LF with no trailing comma.
    void anyListBecomesCommaDelimitedText_data() {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QByteArray>("bytes");
        const QStringList one{QStringLiteral("Results")};
        // Three one-cell rows x, y and z give the five bytes "x,y,z". The header "Results" is not
        // written and no CR LF follows.
        QTest::newRow("one column: one line, no line end")
            << one << Rows{{QStringLiteral("x")}, {QStringLiteral("y")}, {QStringLiteral("z")}}
            << QByteArray("x,y,z");
        QTest::newRow("a single row") << one << Rows{{QStringLiteral("x")}} << QByteArray("x");
        // With one column and no rows the file is empty, not even a header line.
        QTest::newRow("no rows") << one << Rows{} << QByteArray();
        // A cell holding a comma or a quote is wrapped in quotes, and each quote inside it is
        // doubled, so say "hi" is written as "say ""hi""".
        QTest::newRow("a comma or a quote is quoted")
            << one
            << Rows{{QStringLiteral("a,b")}, {QStringLiteral("say \"hi\"")}, {QStringLiteral("c")}}
            << QByteArray("\"a,b\",\"say \"\"hi\"\"\",c");
        // An empty cell still takes its place between commas, giving two commas in a row.
        QTest::newRow("an empty row")
            << one << Rows{{QStringLiteral("x")}, {QStringLiteral("")}, {QStringLiteral("z")}}
            << QByteArray("x,,z");
        QTest::newRow("two columns")
            << QStringList{QStringLiteral("H1"), QStringLiteral("H2")}
            << Rows{{QStringLiteral("p"), QStringLiteral("q")}} << QByteArray("H1,H2,\r\np,q\r\n");
        QTest::newRow("three columns, two rows")
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
            << Rows{{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                    {QStringLiteral(""), QStringLiteral("x y"), QStringLiteral("")}}
            << QByteArray("A,B,C,\r\n1,2,3\r\n,x y,\r\n");
        QTest::newRow("several columns, no rows: the header alone")
            << QStringList{QStringLiteral("H1"), QStringLiteral("H2")} << Rows{}
            << QByteArray("H1,H2,\r\n");
        // The multi-column layout quotes the same way, headers included. A cell holding a line
        // feed keeps the raw LF inside its quotes, and a lone quote becomes four quote characters.
        QTest::newRow("several columns quoted alike")
            << QStringList{QStringLiteral("H,1"), QStringLiteral("H2")}
            << Rows{{QStringLiteral("a\nb"), QStringLiteral("q")},
                    {QStringLiteral("\""), QStringLiteral("")}}
            << QByteArray("\"H,1\",H2,\r\n\"a\nb\",q\r\n\"\"\"\",\r\n");
        // Text is written as UTF-8 with no byte order mark in front, so the first byte is the
        // first byte of the first cell.
        QTest::newRow("UTF-8 without byte order mark")
            << one << Rows{{QStringLiteral("\u4e2d")}, {QStringLiteral("\u00e9\u20ac")}}
            << QByteArray("\xE4\xB8\xAD,\xC3\xA9\xE2\x82\xAC");
    }
    // Calls WriteCommaDelimited directly, so no save dialog or pointer takes part. The test
    // expects the exact bytes, one yield per row and no message box.
    void anyListBecomesCommaDelimitedText() {
        QFETCH(QStringList, headers);
        QFETCH(Rows, rows);
        QFETCH(QByteArray, bytes);
        TableList list(headers);
        bool checked = false;
        for (const QStringList& cells : rows) {
            list.add(cells, checked); // check marks play no part
            // Alternating the flag gives rows that are unchecked and checked in turn, so a writer
            // that skipped either kind would drop rows and fail the byte comparison.
            checked = !checked;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        FakeMessageBox boxes;
        FakeEventQueue events;

        WriteCommaDelimited(list, path, boxes, events);

        QCOMPARE(readAll(path), bytes);
        // The writer yields to the event queue once for each row: three rows give three yields and
        // no rows give none.
        QCOMPARE(events.yields, rows.size());
        QVERIFY(boxes.shown.isEmpty());
    }

    void theResultsListIsOneLine_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("x, y, z") << QStringList{QStringLiteral("x"), QStringLiteral("y"),
                                                QStringLiteral("z")}
                                 << QByteArray("x,y,z");
        QTest::newRow("one row") << QStringList{QStringLiteral("x")} << QByteArray("x");
        QTest::newRow("no rows") << QStringList{} << QByteArray();
        QTest::newRow("an empty row")
            << QStringList{QStringLiteral("x"), QStringLiteral(""), QStringLiteral("z")}
            << QByteArray("x,,z");
        QTest::newRow("UTF-8 without byte order mark")
            << QStringList{QStringLiteral("\u00e9"), QStringLiteral("\u4e2d")}
            << QByteArray("\xC3\xA9,\xE4\xB8\xAD");
        QTest::newRow("a comma is quoted")
            << QStringList{QStringLiteral("a,b"), QStringLiteral("c")} << QByteArray("\"a,b\",c");
    }
    // Produces the same one-line format through saveComma.start(). This asks the save dialog once,
    // titled "Save" with initial name "output.txt", and raises the hourglass exactly once before
    // returning to the arrow.
    void theResultsListIsOneLine() {
        QFETCH(QStringList, rows);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        OutputsHarness h;
        h.addRows(rows);
        // Guarded because setChecked(0, ...) needs at least one row to exist.
        if (!rows.isEmpty())
            h.rows.setChecked(0, false); // check marks play no part
        h.dialog.saveAnswers << path;

        h.saveComma.start();

        QCOMPARE(readAll(path), bytes);
        QCOMPARE(h.events.yields, rows.size());
        QVERIFY(h.boxes.shown.isEmpty());
        QCOMPARE(h.dialog.asked.size(), 1);
        QCOMPARE(h.dialog.asked[0].title, QStringLiteral("Save"));
        QCOMPARE(h.dialog.asked[0].initialName, QStringLiteral("output.txt"));
        QCOMPARE(h.pointer.history,
                 (QList<PointerShape>{PointerShape::Hourglass, PointerShape::Arrow}));
    }

    void theOverwriteQuestionComesUnderTheHourglass_data() {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("yes") << MessageAnswer::Yes << QByteArray("x,y");
        QTest::newRow("no: unchanged") << MessageAnswer::No << QByteArray("old\r\ncontent");
    }
    // When the chosen file already exists, the overwrite question appears while the hourglass is
    // already showing. The onShow hook records the pointer shape at the moment the box appears.
    // Both answers still end with the arrow, and on No the old bytes are left as they were.
    void theOverwriteQuestionComesUnderTheHourglass() {
        QFETCH(MessageAnswer, answer);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFile(path, "old\r\ncontent"));
        OutputsHarness h;
        h.addRows({QStringLiteral("x"), QStringLiteral("y")});
        h.dialog.saveAnswers << path;
        h.boxes.setNextAnswer(answer);
        // Default is a value the pointer never takes in these tests, so a hook that never ran
        // would fail the later comparison with Hourglass.
        PointerShape duringQuestion = PointerShape::Default;
        h.boxes.onShow = [&](const FakeMessageBox::Shown&) { duringQuestion = h.pointer.current; };

        h.saveComma.start();

        QCOMPARE(h.boxes.texts(),
                 QStringList{QStringLiteral("Are you sure you wish to overwrite ") + path +
                             QStringLiteral(" ?")});
        QCOMPARE(h.boxes.shown[0].buttons, MessageButtons::YesNo);
        QCOMPARE(h.boxes.shown[0].icon, MessageIcon::None);
        QCOMPARE(duringQuestion, PointerShape::Hourglass);
        QCOMPARE(h.pointer.history,
                 (QList<PointerShape>{PointerShape::Hourglass, PointerShape::Arrow}));
        QCOMPARE(readAll(path), after);
    }

    // No save answer is queued, so the dialog comes back cancelled. Then no box is shown and the
    // pointer is never touched.
    void cancellingWritesNothing() {
        QTemporaryDir dir;
        OutputsHarness h;
        h.addRows({QStringLiteral("x")});
        h.saveComma.start();
        QVERIFY(h.boxes.shown.isEmpty());
        QVERIFY(h.pointer.history.isEmpty());
        QVERIFY(namesIn(dir.path()).isEmpty());
    }

    // The rows are cleared during the second yield, so the next row read fails. The writer stops
    // there with a single report and leaves the existing file unchanged, with no other file beside
    // it, and the arrow comes back after the failure.
    void aRowThatVanishesEndsTheWriterAndTheOldFileStays() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFile(path, "old"));
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        h.dialog.saveAnswers << path;
        // onYield receives the running yield count. Each row is read after its yield, so at n == 2
        // row "a" is done and row "b" is about to be read.
        h.events.onYield = [&](int n) {
            if (n == 2)
                h.rows.clear(); // "Clear Results" meanwhile
        };

        h.saveComma.start();

        QCOMPARE(h.reports(), QStringList{QStringLiteral("122: Index out of bounds")});
        QCOMPARE(h.events.yields, 2); // the writer ended at the failure
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("out.txt")});
        QCOMPARE(h.pointer.current, PointerShape::Arrow);
    }

    // Covers failures on the target. The targets are an existing folder, a path under a folder
    // that does not exist, and /dev/full, which opens but fails every write for lack of space. All
    // three are reported with the same prefix.
    void writerFailuresAreReportedAtTheCallingStep_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("report");
        QTest::newRow("a folder") << QStringLiteral("sub")
                                  << QStringLiteral("122: Path/File access error");
        QTest::newRow("a missing folder")
            << QStringLiteral("missing/out.txt") << QStringLiteral("122: Path/File access error");
        // This row is added only where /dev/full exists, so other systems run just the first two
        // rows.
        if (QFileInfo::exists(QStringLiteral("/dev/full")))
            QTest::newRow("a full device")
                << QStringLiteral("/dev/full") << QStringLiteral("122: Disk full");
    }
    void writerFailuresAreReportedAtTheCallingStep() {
        QFETCH(QString, target);
        QFETCH(QString, report);
        QTemporaryDir dir;
        // "sub" is created so the first row's target is an existing folder. The last check expects
        // "sub" to be the only entry, so a failed save leaves no file behind in the temporary
        // folder.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("b")});
        h.dialog.saveAnswers << QDir(dir.path()).filePath(target);

        h.saveComma.start();

        QCOMPARE(h.reports(), QStringList{report});
        QCOMPARE(h.pointer.history,
                 (QList<PointerShape>{PointerShape::Hourglass, PointerShape::Arrow}));
        QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("sub")});
    }

    // Runs out of space in the two ways ShortDisk offers, a full tmpfs and a file size limit. Each
    // way gets a large save and a one-row save with no room left at all.
    void aSaveTheDiskCannotHoldLeavesTheOldFileWhole_data() {
        QTest::addColumn<ShortDisk::Kind>("disk");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("room");
        // 96,000 rows of 11 bytes: more than the writer's buffer, and cut where less is left over
        // than a file device's own buffer would quietly have taken.
        const qint64 large = (1 << 20) - 4096;
        for (const auto disk : {ShortDisk::Kind::FullTmpfs, ShortDisk::Kind::FileSizeLimit}) {
            const char* name = disk == ShortDisk::Kind::FullTmpfs ? "full tmpfs" : "size limit";
            // The large case has room for (1 << 20) - 4096 = 1,044,480 bytes, while 96,000 rows of
            // 11 bytes need 1,056,000, which is 11,520 bytes too many.
            QTest::addRow("%s, large", name) << disk << 96000 << large;
            QTest::addRow("%s, a few bytes", name) << disk << 1 << qint64(0);
        }
    }
    void aSaveTheDiskCannotHoldLeavesTheOldFileWhole() {
        QFETCH(ShortDisk::Kind, disk);
        QFETCH(int, rows);
        QFETCH(qint64, room);
        // ShortDiskSave supplies the restricted disk, the target path and a harness already filled
        // with rows. A non-empty unavailable() means the setup cannot be made here, and the test
        // skips with that reason as its message.
        ShortDiskSave save(disk, rows);
        ShortDisk& shortDisk = save.disk;
        if (!shortDisk.unavailable().isEmpty())
            QSKIP(qPrintable(shortDisk.unavailable()));
        const QString& path = save.path;
        OutputsHarness& h = save.h;
        QVERIFY(writeFile(path, "precious"));

        // The space limit is applied only after "precious" has been written, so the old file fits.
        // It is released right after the save, so the checks that follow and the cleanup have
        // room.
        QVERIFY(shortDisk.restrict(room));
        h.saveComma.start();
        shortDisk.release();

        // For the comma save, the large and the tiny case give the same single report, and the old
        // file keeps all its bytes.
        QCOMPARE(h.reports(), QStringList{QStringLiteral("122: Disk full")});
        QCOMPARE(readAll(path), QByteArray("precious"));
        QCOMPARE(namesIn(shortDisk.folder()), QStringList{QStringLiteral("out.txt")});
    }

    // A text save started from inside the comma save's first yield is refused with the
    // AnotherSaveRunningText box. The comma save already running still finishes and writes "a,b".
    void aSaveWhileTheCommaSaveYieldsIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("b")});
        h.dialog.saveAnswers << path;
        h.events.onYield = [&](int n) {
            if (n == 1)
                h.saveText.start();
        };
        h.saveComma.start();
        QCOMPARE(h.boxes.texts(), QStringList{AnotherSaveRunningText});
        QCOMPARE(readAll(path), QByteArray("a,b"));
    }
};

QTEST_GUILESS_MAIN(TestSaveComma)
#include "tst_savecomma.moc"
