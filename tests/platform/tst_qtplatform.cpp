// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtEventQueue.h"
#include "platform/QtFileDialog.h"
#include "platform/QtMessageBox.h"
#include "platform/QtShell.h"
#include "platform/SystemClock.h"
#include "support/CommandSteps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestQtPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a filter in the bar-separated form (name|patterns|name|patterns) with the
    // form translateFilter must give. Patterns split at semicolons become space-separated inside
    // parentheses, and pairs join with ";;". "*.*" becomes "*", a name without its own
    // parenthesised list gets one, a trailing bar and blank patterns are dropped, and an empty
    // filter stays empty.
    void filterTranslation_data() {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("qt");
        QTest::newRow("text and html")
            << QStringLiteral("Text/HTML Files (*.txt;*.htm*)|*.txt;*.htm*|All Files (*.*)|*.*")
            << QStringLiteral("Text/HTML Files (*.txt *.htm*);;All Files (*)");
        QTest::newRow("trailing bar")
            << QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|")
            << QStringLiteral("Text Files (*.txt);;All Files (*)");
        QTest::newRow("name without patterns")
            << QStringLiteral("Comma Files|*.csv") << QStringLiteral("Comma Files (*.csv)");
        QTest::newRow("blank patterns")
            << QStringLiteral("Text|*.txt; ;*.log;") << QStringLiteral("Text (*.txt *.log)");
        QTest::newRow("empty") << QString() << QString();
    }
    // Runs once per row of filterTranslation_data; QFETCH reads each column by the name given to
    // addColumn.
    void filterTranslation() {
        QFETCH(QString, windows);
        QFETCH(QString, qt);
        QCOMPARE(QtFileDialog::translateFilter(windows), qt);
    }

    // Rows for displayText's line-break rule: CR LF becomes one LF, and a lone CR becomes LF. So
    // "\r\r" gives two breaks, and "\n\r" also gives two rather than one. Markup passes through
    // unchanged.
    void messageLineBreaks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        QTest::newRow("two CR") << QStringLiteral("at line 110\r\rPlease")
                                << QStringLiteral("at line 110\n\nPlease");
        QTest::newRow("LF") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("LF CR") << QStringLiteral("a\n\rb") << QStringLiteral("a\n\nb");
        QTest::newRow("markup untouched")
            << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>");
    }
    void messageLineBreaks() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(QtMessageBox::displayText(text), shown);
    }

    // Lines break at spaces only, so an address is never cut in two (measured here in
    // characters, at most 50 to a line).
    void messageLinesBreakAtSpaces_data() {
        // First row traced: the text before the address is 42 characters. Adding the space and the
        // 36-character address would pass 50, so that space becomes the break. Second row: the
        // path alone is longer than 50, so it gets a line of its own with breaks on both sides.
        // Third row: existing breaks and double spaces stay when every line is short.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an address stays whole")
            << "Questions? Please contact Team Quorvane at https://www.quorvane.example/contact"
            << "Questions? Please contact Team Quorvane at\nhttps://www.quorvane.example/contact";
        QTest::newRow("a word longer than a line stands alone")
            << "in /a/folder/with/a/name/longer/than/any/line/of/the/box/a.txt here"
            << "in\n/a/folder/with/a/name/longer/than/any/line/of/the/box/a.txt\nhere";
        QTest::newRow("short lines stay as they are") << "a b\n\nc  d"
                                                      << "a b\n\nc  d";
    }
    void messageLinesBreakAtSpaces() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The width of a line is whatever this callable returns, here QString code units, so the
        // limit of 50 is counted in characters.
        const auto characters = [](const QString& line) { return int(line.size()); };
        QCOMPARE(QtMessageBox::wrapAtSpaces(text, characters, 50), shown);
    }

    void yieldProcessesPendingEventsWhenDue() {
        // The constructor argument is large enough that, after the first yield, only
        // forceNextProcessing makes a yield due during this test.
        QtEventQueue queue(3600 * 1000); // only forced yields are due within this test
        int ran = 0;
        // A zero-delay single shot is posted to the event loop, so it runs only when a yield
        // actually processes pending events; ran counts those runs.
        QTimer::singleShot(0, this, [&] { ++ran; });
        queue.yield(); // the first yield is always due
        QCOMPARE(ran, 1);
        QTimer::singleShot(0, this, [&] { ++ran; });
        queue.yield();
        QCOMPARE(ran, 1); // not due yet: the yield costs nothing
        // forceNextProcessing makes just the next yield due. processedCount is 2: the first yield
        // and this forced one, not the skipped one between them.
        queue.forceNextProcessing();
        queue.yield();
        QCOMPARE(ran, 2);
        QCOMPARE(queue.processedCount(), 2);
    }

    // The timer calls setEnding from inside the event processing of the forced yield. That yield
    // then throws CommandAborted instead of returning, and the queue stays ending afterwards.
    void endingDuringAYieldStopsTheCommand() {
        QtEventQueue queue;
        QTimer::singleShot(0, this, [&] { queue.setEnding(); });
        // Forcing makes this first yield process events whatever the default interval is, so the
        // setEnding call surely runs during it.
        queue.forceNextProcessing();
        bool aborted = false;
        try {
            queue.yield();
        } catch (const CommandAborted&) {
            aborted = true;
        }
        QVERIFY(aborted);
        // Every later yield of the command stops it too.
        QVERIFY_THROWS_EXCEPTION(CommandAborted, queue.yield());
    }

    // Whether a program will open a workbook, as a fake xdg-mime on PATH tells; with none, the
    // document is not handed to a launcher and opening it fails, so the user is told where it is.
    void defaultApplicationOfAWorkbook_data() {
        QTest::addColumn<QString>("script"); // the fake xdg-mime's body; empty: there is none
        QTest::addColumn<QString>("entry");  // a desktop entry to place, "home/" or "system/"
        // The enum is carried as int, and the test compares int(found) against it.
        QTest::addColumn<int>("expected");
        using D = QtShell::DefaultApplication;
        // A fake xdg-mime prints the names of desktop entries, semicolon-separated in the second
        // row. Found needs a named entry to exist under applications in the home or system folder.
        // A named entry with no file, or empty output ("true" prints nothing and succeeds), gives
        // None. A failing exit code or no xdg-mime on PATH gives Unknown.
        QTest::newRow("entry in the user's folder") << "echo sheets.desktop"
                                                    << "home/sheets.desktop" << int(D::Found);
        QTest::newRow("entry in the system's folder, second of two")
            << "echo 'gone.desktop;sheets.desktop'"
            << "system/sheets.desktop" << int(D::Found);
        QTest::newRow("named, but its entry is gone") << "echo sheets.desktop"
                                                      << "" << int(D::None);
        QTest::newRow("no default") << "true"
                                    << "system/sheets.desktop" << int(D::None);
        QTest::newRow("xdg-mime fails") << "exit 3"
                                        << "" << int(D::Unknown);
        QTest::newRow("no xdg-mime") << ""
                                     << "" << int(D::Unknown);
    }
    void defaultApplicationOfAWorkbook() {
        QFETCH(QString, script);
        QFETCH(QString, entry);
        QFETCH(int, expected);
        // bin holds the fake tool, and home/applications and system/applications stand for the
        // user's and the system's data folders. PATH, XDG_DATA_HOME and XDG_DATA_DIRS are pointed
        // at them below.
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        for (const char* sub : {"home/applications", "system/applications"})
            QVERIFY(QDir(dir.path()).mkpath(QString::fromLatin1(sub)));
        if (!script.isEmpty()) {
            QFile fake(bin + QStringLiteral("/xdg-mime"));
            QVERIFY(fake.open(QIODevice::WriteOnly));
            fake.write("#!/bin/sh\necho \"$@\" > \"${0%/*}/asked\"\n" + script.toUtf8() + "\n");
            fake.close();
            // Owner read, write and execute bits, so the shell can run the file as a program.
            QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        if (!entry.isEmpty()) {
            // An entry such as "home/sheets.desktop" splits into the folder "home" and the file
            // name after the first slash, placed in that folder's applications subfolder.
            const QString folder = entry.section(QLatin1Char('/'), 0, 0);
            QFile desktop(dir.filePath(folder + QStringLiteral("/applications/") +
                                       entry.section(QLatin1Char('/'), 1)));
            QVERIFY(desktop.open(QIODevice::WriteOnly));
            desktop.write("[Desktop Entry]\nType=Application\nName=Sheets\nExec=sheets %f\n");
        }
        const QString workbook = dir.filePath(QStringLiteral("Results.xlsx"));
        // An empty file is enough; the check on "asked" at the end expects the spreadsheet MIME
        // type to be queried for it.
        QFile(workbook).open(QIODevice::WriteOnly);
        // The three variables are saved so they can be put back before any QCOMPARE. A failing
        // comparison returns from the test function, and restoring afterwards would leave the fake
        // environment in place for the rows after it.
        const QByteArray path = qgetenv("PATH"), home = qgetenv("XDG_DATA_HOME"),
                         dirs = qgetenv("XDG_DATA_DIRS");
        // PATH holds only bin, so in the row without a script no xdg-mime is found at all.
        qputenv("PATH", QFile::encodeName(bin));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
        // The system's own folders stay behind ours: they hold the file types.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("system"))) + ':' +
                                     (dirs.isEmpty() ? "/usr/local/share:/usr/share" : dirs));

        // Queried while the fake environment is still in place.
        const auto found = QtShell::defaultApplicationFor(workbook);
        // Nothing would open it: not even a launcher is started.
        const bool opened = expected == int(QtShell::DefaultApplication::None)
                                ? QtShell().openPath(workbook)
                                : false;

        qputenv("PATH", path);
        qputenv("XDG_DATA_HOME", home);
        qputenv("XDG_DATA_DIRS", dirs);
        QCOMPARE(int(found), expected);
        // In Found and Unknown rows, opened is false by construction; only None rows actually test
        // that openPath fails.
        QVERIFY(!opened);
        // Every row with a fake tool also checks the exact arguments it received: "query default"
        // and the workbook's MIME type.
        if (!script.isEmpty()) {
            QFile asked(bin + QStringLiteral("/asked"));
            QVERIFY(asked.open(QIODevice::ReadOnly));
            QCOMPARE(
                asked.readAll().trimmed(),
                QByteArray("query default "
                           "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
        }
    }

    // Two generators given the same seed must give the same 50 draws, each within the inclusive
    // range 1..100. between(5, 5) must return its single value, and between(10, 1), with its
    // bounds reversed, must still land within 1..10.
    void seededRandomRepeatsItself() {
        SystemRandom a;
        SystemRandom b;
        a.seed(1234);
        b.seed(1234);
        for (int i = 0; i < 50; ++i) {
            const int v = a.between(1, 100);
            QCOMPARE(b.between(1, 100), v);
            QVERIFY(v >= 1 && v <= 100);
        }
        QCOMPARE(a.between(5, 5), 5);
        const int swapped = a.between(10, 1);
        QVERIFY(swapped >= 1 && swapped <= 10);
    }

    // Only two readings are checked: the first is not negative, and the second is not lower than
    // the first.
    void monotonicClockDoesNotGoBack() {
        SystemClock clock;
        const auto first = clock.monotonicMilliseconds();
        QVERIFY(first >= 0);
        QVERIFY(clock.monotonicMilliseconds() >= first);
    }
};

QTEST_MAIN(TestQtPlatform)
#include "tst_qtplatform.moc"
