// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/testsupport/OutputsHarness.h"

#include "results/CopyToClipboard.h"
#include "tests/testsupport/TableList.h"

#include <QTest>

using Rows = QList<QStringList>;
using Checks = QList<bool>;

class TestClipboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkedRowsBecomePaddedLines_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<Checks>("checked");
        QTest::addColumn<QString>("text");
        // Lines end with CR LF, and trailing spaces of a line are dropped, so "x " gives x.
        QTest::newRow("trailing spaces go")
            << 1 << Rows{{QStringLiteral("abc")}, {QStringLiteral("x ")}} << Checks{true, true}
            << QStringLiteral("abc\r\nx\r\n");
        QTest::newRow("a row of spaces is an empty line")
            << 1 << Rows{{QStringLiteral("   ")}} << Checks{true} << QStringLiteral("\r\n");
        // Every column but the last is padded with spaces to its longest cell and followed by a
        // TAB. The first column is 4 wide here, so ab gets two spaces.
        QTest::newRow("two columns padded")
            << 2
            << Rows{{QStringLiteral("ab"), QStringLiteral("1")},
                    {QStringLiteral("abcd"), QStringLiteral("2")}}
            << Checks{true, true} << QStringLiteral("ab  \t1\r\nabcd\t2\r\n");
        // The unchecked abcdef still sets the first column's width to 6, so ab gets four spaces.
        QTest::newRow("unchecked rows count for the widths")
            << 2
            << Rows{{QStringLiteral("abcdef"), QStringLiteral("0")},
                    {QStringLiteral("ab"), QStringLiteral("1")}}
            << Checks{false, true} << QStringLiteral("ab    \t1\r\n");
        QTest::newRow("no row checked: empty text")
            << 1 << Rows{{QStringLiteral("a")}, {QStringLiteral("b")}} << Checks{false, false}
            << QString();
        // The headers are H1 and H2, yet a is not padded to two characters, so header texts do not
        // count toward the widths.
        QTest::newRow("the last column is not padded")
            << 2
            << Rows{{QStringLiteral("a"), QStringLiteral("1")},
                    {QStringLiteral("b"), QStringLiteral("123")}}
            << Checks{true, true} << QStringLiteral("a\t1\r\nb\t123\r\n");
        // Only trailing spaces are trimmed, so the padding before the TAB of an empty last cell
        // stays.
        QTest::newRow("an empty last cell keeps the TAB before it")
            << 2
            << Rows{{QStringLiteral("a"), QStringLiteral("")},
                    {QStringLiteral("abc"), QStringLiteral("x")}}
            << Checks{true, true} << QStringLiteral("a  \t\r\nabc\tx\r\n");
        QTest::newRow("spaces inside are kept")
            << 1 << Rows{{QStringLiteral(" a  b")}} << Checks{true} << QStringLiteral(" a  b\r\n");
        // The widths are 3 and 2. a gets two spaces and b gets one, and the empty last cell still
        // leaves its TAB.
        QTest::newRow("three columns")
            << 3
            << Rows{{QStringLiteral("a"), QStringLiteral("bb"), QStringLiteral("c")},
                    {QStringLiteral("aaa"), QStringLiteral("b"), QStringLiteral("")}}
            << Checks{true, true} << QStringLiteral("a  \tbb\tc\r\naaa\tb \t\r\n");
    }
    void checkedRowsBecomePaddedLines() {
        QFETCH(int, columns);
        QFETCH(Rows, rows);
        QFETCH(Checks, checked);
        QFETCH(QString, text);
        QStringList headers;
        for (int c = 1; c <= columns; ++c)
            headers << QStringLiteral("H%1").arg(c);
        TableList list(headers);
        for (qsizetype r = 0; r < rows.size(); ++r)
            list.add(rows[r], checked[r]);
        FakeClipboard clipboard;
        FakeEventQueue events;

        // The clipboard must be cleared and then set exactly once with the whole text.
        CopyListToClipboard(list, clipboard, events);

        QCOMPARE(clipboard.operations,
                 (QStringList{QStringLiteral("clear"), QStringLiteral("set:") + text}));
        QCOMPARE(clipboard.text, text);
    }

    void anEmptyListLeavesTheClipboardAlone() {
        TableList list({QStringLiteral("Results")});
        FakeClipboard clipboard;
        FakeEventQueue events;
        CopyListToClipboard(list, clipboard, events);
        // With no rows at all, neither clear nor set is called, so the fake's earlier content
        // remains.
        QVERIFY(clipboard.operations.isEmpty());
        QCOMPARE(clipboard.text, QStringLiteral("(previous content)"));
    }

    void theCommandCopiesTheResultsAndSaysHowToPaste_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("operations");
        QTest::newRow("rows") << QStringList{QStringLiteral("abc"), QStringLiteral("x ")}
                              << QStringList{QStringLiteral("clear"),
                                             QStringLiteral("set:abc\r\nx\r\n")};
        QTest::newRow("no rows: clipboard untouched") << QStringList{} << QStringList{};
    }
    void theCommandCopiesTheResultsAndSaysHowToPaste() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, operations);
        OutputsHarness h;
        h.addRows(rows);

        // The command shows its confirmation message even when no rows were copied, as the no-rows
        // data row expects.
        h.copy.start();

        QCOMPARE(h.clipboard.operations, operations);
        QCOMPARE(h.boxes.shown.size(), 1);
        QCOMPARE(
            h.boxes.shown[0].text,
            QStringLiteral("Results have been copied to the clipboard.\r\rClick a text area "
                           "where you normally type and press Ctrl+V to paste the clipboard."));
        QCOMPARE(h.boxes.shown[0].title, QStringLiteral("Tessaly"));
        QCOMPARE(h.boxes.shown[0].icon, MessageIcon::None);
        QCOMPARE(h.boxes.shown[0].buttons, MessageButtons::Ok);
        // Once per cell for the widths, once per row and once per cell of a checked row.
        QCOMPARE(h.events.yields, 3 * rows.size());
    }

    void uncheckedResultsAreLeftOut() {
        OutputsHarness h;
        h.addRows({QStringLiteral("longest one"), QStringLiteral("b"), QStringLiteral("c")});
        // The unchecked first row is the longest, but a single column gets no padding, so it
        // leaves no trace in the text.
        h.rows.setChecked(0, false);
        h.copy.start();
        QCOMPARE(h.clipboard.text, QStringLiteral("b\r\nc\r\n"));
    }

    void aVanishedRowIsReportedAndTheClipboardKeepsItsContent() {
        OutputsHarness h;
        h.addRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Removes the third row from inside an early yield, during the width pass, so a later read
        // of that row fails.
        h.events.onYield = [&](int n) {
            if (n == 2)
                h.rows.remove(2);
        };

        h.copy.start();

        // The failure is reported and the copy stops before clear, so the previous content
        // survives.
        QVERIFY(h.clipboard.operations.isEmpty());
        QCOMPARE(h.clipboard.text, QStringLiteral("(previous content)"));
        QCOMPARE(h.reports(), QStringList{QStringLiteral("106: Index out of bounds")});
        QCOMPARE(h.boxes.shown.last().text, CopiedToClipboardText); // the message still comes
    }
};

QTEST_GUILESS_MAIN(TestClipboard)
#include "tst_clipboard.moc"
