/*
 * Tests the spreadsheet export behind PushButton5_Click by comparing the call log of a fake
 * spreadsheet: a successful export logs the opening calls, then one entry per header and cell,
 * then the closing calls. The cases cover which rows are written and at which sheet row, how
 * headers are chosen, how many times the export yields, the row limit, and failures. Failures are
 * checked as "step: description" lines taken from the reporter's boxes, and plain messages through
 * their texts.
 */
#include "tests/outputs/OutputsHarness.h"

#include "results/ExcelExport.h"
#include "tests/fakes/TableList.h"

#include <QTest>

using Checks = QList<bool>;

namespace {
// Every export that gets a workbook logs these three calls first and the two below last, so each
// test surrounds its expected cells with them.
const QStringList Opening{"create", "workbook", "visible"};
const QStringList Closing{"fit", "finish"};
} // namespace

class TestExcelExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theResultsGoToTheSheet_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<Checks>("checked");
        QTest::addColumn<QStringList>("cells");
        // With one column the header is "Results" in A1 and list row i goes to sheet row i+2, so a
        // row keeps its sheet row even when rows before it are skipped: the unchecked "a" leaves
        // A2 empty and "b" lands in A3.
        QTest::newRow("all checked, first column keeps its =")
            << QStringList{"10", "x", "=1+1"} << Checks{true, true, true}
            << QStringList{"header A1=Results", "cell A2=10", "cell A3=x", "cell A4==1+1"};
        QTest::newRow("none checked: the header alone")
            << QStringList{"a", "b"} << Checks{false, false} << QStringList{"header A1=Results"};
        QTest::newRow("only the second checked: its own sheet row")
            << QStringList{"a", "b", "c"} << Checks{false, true, false}
            << QStringList{"header A1=Results", "cell A3=b"};
        // An empty first result drops the header as well as its own cell, yet "b" still goes to
        // A3.
        QTest::newRow("first result empty: no header")
            << QStringList{"", "b"} << Checks{true, true} << QStringList{"cell A3=b"};
        QTest::newRow("an empty result leaves its row empty")
            << QStringList{"a", "", "c"} << Checks{true, true, true}
            << QStringList{"header A1=Results", "cell A2=a", "cell A4=c"};
    }
    void theResultsGoToTheSheet() {
        QFETCH(QStringList, rows);
        QFETCH(Checks, checked);
        QFETCH(QStringList, cells);
        OutputsHarness h;
        h.addRows(rows);
        // Each list row gets its checked state by index, so the two lists must be the same length.
        for (qsizetype i = 0; i < checked.size(); ++i)
            h.store.setChecked(i, checked[i]);

        h.commands.PushButton5_Click();

        QCOMPARE(h.spreadsheet.calls, Opening + cells + Closing);
        QVERIFY(h.boxes.shown.isEmpty());
    }

    void anEmptyListStartsNothing() {
        OutputsHarness h;
        h.commands.PushButton5_Click();
        QVERIFY(h.spreadsheet.calls.isEmpty());
        QVERIFY(h.boxes.shown.isEmpty());
    }

    void severalColumnsPackFilledCellsLeftAndDropEqualsSigns() {
        // Three columns: cells that are filled pack left in their sheet row, only the first column
        // keeps "=", and the other columns drop every "=" ("a=b=c" gives "abc").
        TableList list({"A", "B", "C"});
        list.add({"1", "", "=3"});         // row 1 decides the headers: B has none
        list.add({"", "y", "a=b=c"});      // empty cells take no column
        list.add({"skipped", "z"}, false); // unchecked: row 4 stays empty
        list.add({"=x", "=", "w"});        // "=" alone becomes an empty text
        OutputsHarness h;
        // A CommandRun under the button's name lets the export be called directly with a TableList
        // while failures still go to the harness reporter.
        CommandRun run(h.reporter, QStringLiteral("PushButton5_Click"));

        exportListToSpreadsheet(list, {h.spreadsheet, h.boxes, h.events}, run);

        const QStringList cells{"header A1=A", "header B1=C", "cell A2=1", "cell B2=3", "cell A3=y",
                                "cell B3=abc", "cell A5==x",  "cell B5=",  "cell C5=w"};
        QCOMPARE(h.spreadsheet.calls, Opening + cells + Closing);
        // Once per column for the headers, once per row, once per cell of a checked row.
        QCOMPARE(h.events.yields, 3 + 4 + 3 * 3);
    }

    void withoutAnApplicationTheExportEndsAfterOneReport_data() {
        QTest::addColumn<bool>("failCreate");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("report");
        // Exactly one of the two failures is set per row, and the log stops right after the call
        // that failed, with one report each (step 108 or 110).
        QTest::newRow("no application")
            << true << QStringList{"create"} << QStringLiteral("108: No spreadsheet application");
        QTest::newRow("no workbook")
            << false << QStringList{"create", "workbook"} << QStringLiteral("110: No workbook");
    }
    void withoutAnApplicationTheExportEndsAfterOneReport() {
        QFETCH(bool, failCreate);
        QFETCH(QStringList, calls);
        QFETCH(QString, report);
        OutputsHarness h;
        h.addRows({"a", "b", "c"});
        h.spreadsheet.failCreate = failCreate;
        h.spreadsheet.failWorkbook = !failCreate;

        h.commands.PushButton5_Click();

        QCOMPARE(h.spreadsheet.calls, calls);
        QCOMPARE(h.reports(), QStringList{report});
    }

    void aWorkbookNothingCanShowIsNamed() {
        OutputsHarness h;
        h.addRows({"a"});
        h.spreadsheet.showFails = true;
        h.commands.PushButton5_Click();
        // The workbook that cannot be shown is named by its path in a single plain box, with no
        // icon.
        QCOMPARE(h.boxes.texts(), QStringList{ExcelExportText::notOpened(
                                      QStringLiteral("/tmp/Tessaly/Results.xlsx"))});
        QVERIFY(h.boxes.shown[0].text.contains(QStringLiteral("/tmp/Tessaly/Results.xlsx")));
        QCOMPARE(h.boxes.shown[0].icon, MessageIcon::None);
    }

    void rowsBeyondTheSheetAreLeftOutWithOneMessage() {
        OutputsHarness h;
        h.addRows({"a", "b", "c", "d", "e"});
        // The limit counts the header row, so of five results only "a" and "b" fit; the message
        // counts 3 rows and names the first 2 results.
        h.spreadsheet.rowLimit = 3; // a header row and two data rows

        h.commands.PushButton5_Click();

        QCOMPARE(h.spreadsheet.calls,
                 (Opening + QStringList{"header A1=Results", "cell A2=a", "cell A3=b"} + Closing));
        QCOMPARE(h.boxes.texts(), QStringList{ExcelExportText::tooManyRows(3)});
        QVERIFY(h.boxes.shown[0].text.contains(QStringLiteral("first 2 results")));
    }

    void uncheckedRowsBeyondTheSheetNeedNoMessage() {
        OutputsHarness h;
        h.addRows({"a", "b", "c", "d"});
        // The message depends on checked rows being left out: only "a" and "b" are checked, and
        // both fit.
        h.store.setChecked(2, false);
        h.store.setChecked(3, false);
        h.spreadsheet.rowLimit = 3;
        h.commands.PushButton5_Click();
        QVERIFY(h.boxes.shown.isEmpty());
    }

    void aCellThatFailsIsReportedOnceAndTheRestGoesOn() {
        OutputsHarness h;
        h.addRows({"a", "bad", "c", "bad"});
        // Both "bad" cells are refused but only one report is made; the failing fit adds its own
        // report, and "finish" is still logged.
        h.spreadsheet.failCellText = QStringLiteral("bad");
        h.spreadsheet.failFit = true;

        h.commands.PushButton5_Click();

        QCOMPARE(h.spreadsheet.calls,
                 (Opening + QStringList{"header A1=Results", "cell A2=a", "cell A4=c"} + Closing));
        QCOMPARE(h.reports(), (QStringList{QStringLiteral("154: Cell refused"),
                                           QStringLiteral("170: Cannot fit")}));
    }

    void rowsRemovedWhileYieldingAreReportedAtTheirSteps() {
        OutputsHarness h;
        h.addRows({"a", "b", "c"});
        h.events.onYield = [&](int n) {
            // Yield 1 is the single header, yield 2 starts row 1 and yield 3 is its cell, so the
            // third row disappears after the row count was taken.
            if (n == 3) // while row 1 is being filled
                h.store.remove(2);
        };

        h.commands.PushButton5_Click();

        // Row 3 is gone: its test fails (and counts as passed), then its text cannot be read.
        QCOMPARE(h.spreadsheet.calls,
                 (Opening + QStringList{"header A1=Results", "cell A2=a", "cell A3=b"} + Closing));
        // The lost row is reported at three steps, and the export still closes normally.
        QCOMPARE(h.reports(), (QStringList{QStringLiteral("142: Index out of bounds"),
                                           QStringLiteral("152: Index out of bounds"),
                                           QStringLiteral("154: Index out of bounds")}));
    }
};

QTEST_GUILESS_MAIN(TestExcelExport)
#include "tst_excelexport.moc"
