/*
 * Tests the text save behind PushButton6_Click: each result becomes a line of UTF-8 ending in CR
 * LF, written to the path the fake dialog returns, with a question before replacing an existing
 * file. A save shows the hourglass and then the arrow, and yields once per row while reading each
 * row after its yield. Failures are reported once with their step number. When writing fails or is
 * cut short, the old file stays as it was and no extra file is left, and a second save is refused
 * while one is running.
 */
#include "tests/outputs/OutputsHarness.h"

#include "results/SaveTextCommand.h"

#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using Rows = QStringList;

class TestSaveText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsBecomeLines_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QByteArray>("bytes");
        // Every row, the last one included, ends in CR LF; there is no byte order mark, and text
        // is written without quoting, so "a", "b", "c" gives 3 × 3 = 9 bytes.
        QTest::newRow("three rows, nine bytes") << Rows{"a", "b", "c"} << QByteArray("a\r\nb\r\nc\r\n");
        QTest::newRow("empty list, empty file") << Rows{} << QByteArray();
        QTest::newRow("empty row, just CR LF") << Rows{""} << QByteArray("\r\n");
        QTest::newRow("text kept as it is")
            << Rows{" x ", "a,b", "\"q\""} << QByteArray(" x \r\na,b\r\n\"q\"\r\n");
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
        // The fake dialog answers the next save question with this path.
        h.dialog.saveAnswers << path;

        h.commands.PushButton6_Click();

        QCOMPARE(readAll(path), bytes);
        QVERIFY(h.boxes.shown.isEmpty());
        QCOMPARE(h.pointer.history, (QList<PointerShape>{PointerShape::Hourglass, PointerShape::Arrow}));
        // One yield per row, so an empty list yields none.
        QCOMPARE(h.events.yields, rows.size());
        // Only the target remains: the save leaves no other file in the folder.
        QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("out.txt")});
    }

    void theDialogIsAskedWithTheSaveSettings() {
        OutputsHarness h;
        // No save answer is queued, so the dialog is cancelled before any box is shown or the
        // pointer changes.
        h.commands.PushButton6_Click(); // cancelled
        QCOMPARE(h.dialog.asked.size(), 1);
        QVERIFY(h.dialog.asked[0].save);
        QCOMPARE(h.dialog.asked[0].title, QStringLiteral("Save"));
        QCOMPARE(h.dialog.asked[0].initialName, QStringLiteral("output.txt"));
        QCOMPARE(h.dialog.asked[0].filter,
                 QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"));
        QVERIFY(h.boxes.shown.isEmpty());
        QVERIFY(h.pointer.history.isEmpty());
    }

    void anExistingFileIsReplacedOnlyOnYes_data() {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QList<PointerShape>>("pointer");
        // On Yes the file is replaced; on No it keeps its content and the pointer is never
        // touched.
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
        h.addRows({"new"});
        h.dialog.saveAnswers << path;
        h.boxes.setNextAnswer(answer);

        h.commands.PushButton6_Click();

        QCOMPARE(h.boxes.shown.size(), 1);
        // The question holds the full path, with a space before "?".
        QCOMPARE(h.boxes.shown[0].text, QStringLiteral("Are you sure you wish to overwrite ") + path +
                                            QStringLiteral(" ?"));
        QCOMPARE(h.boxes.shown[0].title, QStringLiteral("Tessaly"));
        QCOMPARE(h.boxes.shown[0].icon, MessageIcon::None);
        QCOMPARE(h.boxes.shown[0].buttons, MessageButtons::YesNo);
        QCOMPARE(readAll(path), after);
        QCOMPARE(h.pointer.history, pointer);
    }

    void anEmptyListEmptiesAnExistingFileOnYes() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFile(path, "old"));
        OutputsHarness h;
        h.dialog.saveAnswers << path;
        // No answer is queued for the question, yet the file ends up empty: with the fake's
        // default answer an empty list still replaces the old content.
        h.commands.PushButton6_Click();
        QCOMPARE(h.boxes.shown.size(), 1); // the question only
        QCOMPARE(readAll(path), QByteArray());
    }

    void aTargetThatCannotBeOpenedIsReportedOnce_data() {
        QTest::addColumn<QString>("target"); // relative to a temporary folder unless absolute
        QTest::addColumn<QString>("description");
        QTest::newRow("a folder") << QStringLiteral("sub") << QStringLiteral("Path/File access error");
        QTest::newRow("a missing folder") << QStringLiteral("missing/out.txt")
                                          << QStringLiteral("Path/File access error");
        QTest::newRow("a folder nothing can be written in")
            << QStringLiteral("/proc/tessaly-out.txt") << QString();
    }
    void aTargetThatCannotBeOpenedIsReportedOnce() {
        QFETCH(QString, target);
        QFETCH(QString, description);
        QTemporaryDir dir;
        // "sub" exists in every row, so the first target names a folder and the folder listings
        // below can show that nothing was created.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        const QString path = QDir(dir.path()).filePath(target);
        OutputsHarness h;
        h.addRows({"a", "b", "c"});
        h.dialog.saveAnswers << path;

        h.commands.PushButton6_Click();

        const QStringList reports = h.reports();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].startsWith(QStringLiteral("130: ")), qPrintable(reports[0]));
        if (!description.isEmpty())
            QCOMPARE(reports[0], QStringLiteral("130: ") + description);
        // The open fails before any row is read, and the pointer is still set back.
        QCOMPARE(h.events.yields, 0); // no row was tried
        QCOMPARE(h.pointer.history, (QList<PointerShape>{PointerShape::Hourglass, PointerShape::Arrow}));
        QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("sub")});
        QVERIFY(namesIn(QDir(dir.path()).filePath(QStringLiteral("sub"))).isEmpty());
    }

    void aFullDeviceIsReportedOnceAsDiskFull() {
        // Writes to /dev/full fail for lack of space; this one is reported at step 140.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        OutputsHarness h;
        h.addRows({"a", "b", "c"});
        h.dialog.saveAnswers << QStringLiteral("/dev/full");

        h.commands.PushButton6_Click();

        QCOMPARE(h.reports(), QStringList{QStringLiteral("140: Disk full")});
        QCOMPARE(h.pointer.history, (QList<PointerShape>{PointerShape::Hourglass, PointerShape::Arrow}));
        QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists());
        // The save did not put a regular file in the device's place.
        QVERIFY(!QFileInfo(QStringLiteral("/dev/full")).isFile()); // still the device
    }

    void aFileThatCannotBeWrittenWholeLeavesTheOldFileWhole() {
        // A file size limit makes writes fail as a full disk would, even for root.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFile(path, "precious"));
        OutputsHarness h;
        // 5000 rows of 1000 bytes plus CR LF come to 5,010,000 bytes, far above the 64 KiB limit
        // set below, so the write fails partway.
        const QString row(1000, QLatin1Char('x'));
        for (int i = 0; i < 5000; ++i)
            h.store.appendText(row);
        h.dialog.saveAnswers << path;

        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // With SIGXFSZ ignored, going past the limit makes the write fail instead of ending the
        // process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        h.commands.PushButton6_Click();
        // The limit and the handler are put back before any check, because a failing QCOMPARE
        // returns at once and would leave them in place.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);

        const QStringList reports = h.reports();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0], QStringLiteral("136: Disk full"));
        QVERIFY(h.events.yields < 5000); // the save stopped at the failure
        // The old content survives whole, and the folder holds nothing else.
        QCOMPARE(readAll(path), QByteArray("precious"));
        QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("out.txt")});
        QCOMPARE(h.pointer.current, PointerShape::Arrow);
    }

    void rowsRemovedWhileYieldingAreReportedOnceAndSkipped() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        OutputsHarness h;
        h.addRows({"a", "b", "c", "d"});
        h.dialog.saveAnswers << path;
        h.events.onYield = [&](int n) {
            // Removing the higher index first keeps index 1 pointing at "b"; afterwards the list
            // is "a", "c".
            if (n == 2) { // the user removes rows 2 and 4 meanwhile
                h.store.remove(3);
                h.store.remove(1);
            }
        };

        h.commands.PushButton6_Click();

        // Row 2 is read after its yield and is now "c"; positions 3 and 4 are out of range and
        // share the one report.
        QCOMPARE(readAll(path), QByteArray("a\r\nc\r\n"));
        QCOMPARE(h.reports(), QStringList{QStringLiteral("136: Index out of bounds")});
        QCOMPARE(h.events.yields, 4); // the count was read once
    }

    void aRowChangedWhileYieldingIsWrittenAsItIsThen() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        OutputsHarness h;
        h.addRows({"a", "b"});
        h.dialog.saveAnswers << path;
        h.events.onYield = [&](int n) {
            // During row 2's yield "b" is replaced, so the row read at index 1 is "中", written as
            // its three UTF-8 bytes, and nothing is reported.
            if (n == 1) {
                h.store.remove(1);
                h.store.appendText(QStringLiteral("\u4e2d"));
            }
        };

        h.commands.PushButton6_Click();

        QCOMPARE(readAll(path), QByteArray("a\r\n\xE4\xB8\xAD\r\n"));
        QCOMPARE(h.reports(), QStringList{});
    }

    void aSecondSaveWhileOneIsWritingIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        OutputsHarness h;
        h.addRows({"a", "b"});
        h.dialog.saveAnswers << path << dir.filePath(QStringLiteral("other.txt"));
        h.events.onYield = [&](int n) {
            if (n == 1) {
                // Both clicks made while the first save is running are refused with the same
                // message, before any dialog is asked.
                h.commands.PushButton6_Click();
                h.commands.PushButton2_Click();
            }
        };

        h.commands.PushButton6_Click();

        QCOMPARE(h.boxes.texts(), (QStringList{AnotherSaveRunningText, AnotherSaveRunningText}));
        QCOMPARE(h.boxes.shown[0].icon, MessageIcon::None);
        QCOMPARE(h.dialog.asked.size(), 1);
        QCOMPARE(readAll(path), QByteArray("a\r\nb\r\n"));
        QVERIFY(!h.commands.isSaving());

        // Once the first save has ended, the next one runs.
        h.events.onYield = nullptr;
        // The second queued answer, other.txt, is used now.
        h.commands.PushButton6_Click();
        QCOMPARE(readAll(dir.filePath(QStringLiteral("other.txt"))), QByteArray("a\r\nb\r\n"));
    }

    void aSaveCutShortByTheProgramEndingLeavesTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFile(path, "old"));
        OutputsHarness h;
        h.addRows({"a", "b", "c"});
        h.dialog.saveAnswers << path;
        h.events.onYield = [](int n) {
            // CommandAborted thrown during row 2's yield does not escape the click; the old file
            // stays whole and the saving state is cleared.
            if (n == 2)
                throw CommandAborted{};
        };

        h.commands.PushButton6_Click();

        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("out.txt")});
        QVERIFY(!h.commands.isSaving());
    }
};

QTEST_GUILESS_MAIN(TestSaveText)
#include "tst_savetext.moc"
