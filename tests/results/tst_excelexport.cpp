// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/testsupport/OutputsHarness.h"

#include "results/ExportWorkbook.h"
#include "tests/testsupport/TableList.h"

#include <QTest>

using Checks = QList<bool>;

namespace {
// The calls the fake spreadsheet records before any cell in every full export: create, add a
// workbook, make it visible.
const QStringList Opening{QStringLiteral("create"), QStringLiteral("workbook"),
                          QStringLiteral("visible")};
// The calls that end every full export: fit the columns, then finish.
const QStringList Closing{QStringLiteral("fit"), QStringLiteral("finish")};
} // namespace

class TestExcelExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theResultsGoToTheSheet_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<Checks>("checked");
        QTest::addColumn<QStringList>("cells");
        // Cells are recorded as address=text, so cell A4==1+1 means the text =1+1 is written
        // unchanged to A4.
        QTest::newRow("all checked, first column keeps its =")
            << QStringList{QStringLiteral("10"), QStringLiteral("x"), QStringLiteral("=1+1")}
            << Checks{true, true, true}
            << QStringList{QStringLiteral("header A1=Results"), QStringLiteral("cell A2=10"),
                           QStringLiteral("cell A3=x"), QStringLiteral("cell A4==1+1")};
        QTest::newRow("none checked: the header alone")
            << QStringList{QStringLiteral("a"), QStringLiteral("b")} << Checks{false, false}
            << QStringList{QStringLiteral("header A1=Results")};
        // Each result keeps its own sheet row by list position, so the second result goes to row 3
        // even though it is the only one written.
        QTest::newRow("only the second checked: its own sheet row")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
            << Checks{false, true, false}
            << QStringList{QStringLiteral("header A1=Results"), QStringLiteral("cell A3=b")};
        QTest::newRow("first result empty: no header")
            << QStringList{QStringLiteral(""), QStringLiteral("b")} << Checks{true, true}
            << QStringList{QStringLiteral("cell A3=b")};
        // An empty result makes no call, which leaves A3 empty instead of moving c up.
        QTest::newRow("an empty result leaves its row empty")
            << QStringList{QStringLiteral("a"), QStringLiteral(""), QStringLiteral("c")}
            << Checks{true, true, true}
            << QStringList{QStringLiteral("header A1=Results"), QStringLiteral("cell A2=a"),
                           QStringLiteral("cell A4=c")};
    }
    void theResultsGoToTheSheet() {
        QFETCH(QStringList, rows);
        QFETCH(Checks, checked);
        QFETCH(QStringList, cells);
        OutputsHarness h;
        h.addRows(rows);
        for (qsizetype i = 0; i < checked.size(); ++i)
            h.rows.setChecked(i, checked[i]);

        h.exportWorkbook.start();

        // The whole call sequence is compared, so any extra, missing or reordered call fails the
        // test.
        QCOMPARE(h.spreadsheet.calls, Opening + cells + Closing);
        QVERIFY(h.boxes.shown.isEmpty());
    }

    void anEmptyListStartsNothing() {
        OutputsHarness h;
        // With no rows, the spreadsheet is never created and no message is shown.
        h.exportWorkbook.start();
        QVERIFY(h.spreadsheet.calls.isEmpty());
        QVERIFY(h.boxes.shown.isEmpty());
    }

    // Each cell stays under its column's header, an empty one leaving its sheet cell empty, and
    // keeps every character: cells go in as texts, never read as formulas.
    void severalColumnsKeepTheirSheetColumnsAndEveryCharacter() {
        TableList list({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        list.add({QStringLiteral("1"), QStringLiteral(""), QStringLiteral("=3")});
        list.add({QStringLiteral(""), QStringLiteral("y"), QStringLiteral("a=b=c")});
        list.add({QStringLiteral("skipped"), QStringLiteral("z")},
                 false); // unchecked: row 4 stays empty
        list.add({QStringLiteral("=x"), QStringLiteral("="), QStringLiteral("w")});
        OutputsHarness h;

        ExportWorkbook(h.services(), QStringLiteral("PushButton5_Click"), list).start();

        // Headers go to row 1 in column order. The second list row becomes sheet row 3 and the
        // fourth becomes row 5.
        const QStringList cells{QStringLiteral("header A1=A"),   QStringLiteral("header B1=B"),
                                QStringLiteral("header C1=C"),   QStringLiteral("cell A2=1"),
                                QStringLiteral("cell C2==3"),    QStringLiteral("cell B3=y"),
                                QStringLiteral("cell C3=a=b=c"), QStringLiteral("cell A5==x"),
                                QStringLiteral("cell B5=="),     QStringLiteral("cell C5=w")};
        QCOMPARE(h.spreadsheet.calls, Opening + cells + Closing);
        // Once per column for the headers, once per row, once per cell of a checked row.
        QCOMPARE(h.events.yields, 3 + 4 + 3 * 3);
    }

    void withoutAnApplicationTheExportEndsAfterOneReport_data() {
        QTest::addColumn<bool>("failCreate");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("report");
        // A failed create stops the export at once, and a failed workbook stops it after create
        // and workbook. Each case gives exactly one report.
        QTest::newRow("no application") << true << QStringList{QStringLiteral("create")}
                                        << QStringLiteral("108: No spreadsheet application");
        QTest::newRow("no workbook")
            << false << QStringList{QStringLiteral("create"), QStringLiteral("workbook")}
            << QStringLiteral("110: No workbook");
    }
    void withoutAnApplicationTheExportEndsAfterOneReport() {
        QFETCH(bool, failCreate);
        QFETCH(QStringList, calls);
        QFETCH(QString, report);
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Exactly one of the two steps is made to fail in each data row.
        h.spreadsheet.failCreate = failCreate;
        h.spreadsheet.failWorkbook = !failCreate;

        h.exportWorkbook.start();

        QCOMPARE(h.spreadsheet.calls, calls);
        QCOMPARE(h.reports(), QStringList{report});
    }

    // The message names the workbook and offers to open its folder.
    void aWorkbookNothingCanShowIsNamed_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("folderOpens");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<int>("boxes");
        // The folder of the fake's workbook path, which is what the shell is asked to open on Yes.
        const QStringList folder{QStringLiteral("/tmp/Tessaly")};
        QTest::newRow("yes") << int(MessageAnswer::Yes) << true << folder << 1;
        QTest::newRow("no") << int(MessageAnswer::No) << true << QStringList() << 1;
        // When opening the folder fails as well, a second message follows the first.
        QTest::newRow("yes, but the folder does not open")
            << int(MessageAnswer::Yes) << false << folder << 2;
    }
    void aWorkbookNothingCanShowIsNamed() {
        QFETCH(int, answer);
        QFETCH(bool, folderOpens);
        QFETCH(QStringList, opened);
        QFETCH(int, boxes);
        OutputsHarness h;
        h.addRows({QStringLiteral("a")});
        // The fake fails to show the workbook, which leads to the message that names it.
        h.spreadsheet.showFails = true;
        h.boxes.setNextAnswer(MessageAnswer(answer));
        h.shell.succeed = folderOpens;
        h.exportWorkbook.start();
        QCOMPARE(h.boxes.shown.size(), boxes);
        // The text comes from notOpened with the full workbook path, and the Yes and No buttons
        // decide whether the folder is opened.
        QCOMPARE(h.boxes.shown[0].text,
                 ExcelExportText::notOpened(QStringLiteral("/tmp/Tessaly/Results.xlsx")));
        QVERIFY(h.boxes.shown[0].text.contains(QStringLiteral("/tmp/Tessaly/Results.xlsx")));
        QCOMPARE(h.boxes.shown[0].icon, MessageIcon::None);
        QCOMPARE(h.boxes.shown[0].buttons, MessageButtons::YesNo);
        QCOMPARE(h.shell.paths, opened);
    }

    void rowsBeyondTheSheetAreLeftOutWithOneMessage() {
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                   QStringLiteral("d"), QStringLiteral("e")});
        h.spreadsheet.rowLimit = 3; // a header row and two data rows

        h.exportWorkbook.start();

        // Only a and b fit under the header; c, d and e make no calls, yet fitting and finishing
        // still run.
        QCOMPARE(h.spreadsheet.calls,
                 (Opening +
                  QStringList{QStringLiteral("header A1=Results"), QStringLiteral("cell A2=a"),
                              QStringLiteral("cell A3=b")} +
                  Closing));
        // A single message covers all the left-out rows. It is built from the limit of 3, so it
        // speaks of 3 - 1 = 2 results kept.
        QCOMPARE(h.boxes.texts(), QStringList{ExcelExportText::tooManyRows(3)});
        QVERIFY(h.boxes.shown[0].text.contains(QStringLiteral("first 2 results")));
    }

    void uncheckedRowsBeyondTheSheetNeedNoMessage() {
        OutputsHarness h;
        h.addRows(
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        // Rows 3 and 4 are past the limit but unchecked, so nothing checked is lost and no message
        // is due.
        h.rows.setChecked(2, false);
        h.rows.setChecked(3, false);
        h.spreadsheet.rowLimit = 3;
        h.exportWorkbook.start();
        QVERIFY(h.boxes.shown.isEmpty());
    }

    void aCellThatFailsIsReportedOnceAndTheRestGoesOn() {
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("bad"), QStringLiteral("c"),
                   QStringLiteral("bad")});
        // The fake refuses each cell whose text is bad, and it fails the fit as well.
        h.spreadsheet.failCellText = QStringLiteral("bad");
        h.spreadsheet.failFit = true;

        h.exportWorkbook.start();

        QCOMPARE(h.spreadsheet.calls,
                 (Opening +
                  QStringList{QStringLiteral("header A1=Results"), QStringLiteral("cell A2=a"),
                              QStringLiteral("cell A4=c")} +
                  Closing));
        // The two bad cells give a single Cell refused report. The other rows and the closing
        // calls still run, and the fit failure is reported on its own.
        QCOMPARE(h.reports(), (QStringList{QStringLiteral("154: Cell refused"),
                                           QStringLiteral("170: Cannot fit")}));
    }

    void rowsRemovedWhileYieldingAreReportedAtTheirSteps() {
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        h.events.onYield = [&](int n) {
            if (n == 3) // while row 1 is being filled
                h.rows.remove(2);
        };

        h.exportWorkbook.start();

        // Row 3 is gone: its test fails (and counts as passed), then its text cannot be read.
        QCOMPARE(h.spreadsheet.calls,
                 (Opening +
                  QStringList{QStringLiteral("header A1=Results"), QStringLiteral("cell A2=a"),
                              QStringLiteral("cell A3=b")} +
                  Closing));
        // The removed row gives three reports, one for each step that reads it, and no cell A4 is
        // written.
        QCOMPARE(h.reports(), (QStringList{QStringLiteral("142: Index out of bounds"),
                                           QStringLiteral("152: Index out of bounds"),
                                           QStringLiteral("154: Index out of bounds")}));
    }
};

QTEST_GUILESS_MAIN(TestExcelExport)
#include "tst_excelexport.moc"
