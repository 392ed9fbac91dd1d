// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/testsupport/OutputsHarness.h"

#include "results/OutputText.h"
#include "tests/testsupport/TableRows.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Rows = QList<QStringList>;

namespace {

// Runs one of the writer functions against an in-memory buffer and returns whatever bytes it
// produced. The error-text pointer is passed as null and the writer's bool result is ignored, so a
// failed write shows up only as missing bytes in the comparison.
QByteArray written(bool (*write)(const RowStore&, QIODevice&, QString*), const RowStore& store) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(store, buffer, nullptr);
    return buffer.data();
}

} // namespace

// A list of several columns, its sources' or a table's, in each of its four outputs.
class TestTableOutputs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row sets whether File and Line columns come first and whether the cells are a table's
    // fields, then gives the expected output of each of the four routes. The comma output has a
    // header row ("field N", or File, Line, Results) and the plain text has none. In "three cells,
    // a row of one", the short row still fills three columns: "p\t\t" and "p,,". The comma form
    // quotes "x,y" and doubles the inner quotes. The clipboard pads p to the width of "x,y" and
    // the empty middle cell to eight spaces, while the last cell stays empty.
    void everyOutputWritesEveryColumn_data() {
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("table");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("comma");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("sheet");
        QTest::newRow("two cells")
            << false << false << true << Rows{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}
            << QByteArray("a\tb\r\nc\td\r\n") << QByteArray("field 1,field 2\r\na,b\r\nc,d\r\n")
            << u"a\tb\r\nc\td\r\n"_s
            << QStringList{u"header A1=field 1"_s, u"header B1=field 2"_s, u"cell A2=a"_s,
                           u"cell B2=b"_s,         u"cell A3=c"_s,         u"cell B3=d"_s};
        QTest::newRow("three cells, a row of one, quoted")
            << false << false << true << Rows{{u"x,y"_s, u"say \"hi\""_s, u"="_s}, {u"p"_s}}
            << QByteArray("x,y\tsay \"hi\"\t=\r\np\t\t\r\n")
            << QByteArray("field 1,field 2,field 3\r\n\"x,y\",\"say \"\"hi\"\"\",=\r\np,,\r\n")
            << u"x,y\tsay \"hi\"\t=\r\np  \t        \t\r\n"_s
            << QStringList{u"header A1=field 1"_s, u"header B1=field 2"_s,  u"header C1=field 3"_s,
                           u"cell A2=x,y"_s,       u"cell B2=say \"hi\""_s, u"cell C2=="_s,
                           u"cell A3=p"_s};
        // The spreadsheet's expected calls in the row above stop at A3: the empty B3 and C3 cells
        // get no cell call at all.
        QTest::newRow("file and line before one column")
            << true << true << false << Rows{{u"r1"_s}, {u"r2"_s}}
            << QByteArray("/d/a.txt\t1\tr1\r\n/d/a.txt\t2\tr2\r\n")
            << QByteArray("File,Line,Results\r\n/d/a.txt,1,r1\r\n/d/a.txt,2,r2\r\n")
            << u"/d/a.txt\t1\tr1\r\n/d/a.txt\t2\tr2\r\n"_s
            << QStringList{u"header A1=File"_s,   u"header B1=Line"_s, u"header C1=Results"_s,
                           u"cell A2=/d/a.txt"_s, u"cell B2=1"_s,      u"cell C2=r1"_s,
                           u"cell A3=/d/a.txt"_s, u"cell B3=2"_s,      u"cell C3=r2"_s};
    }
    // Builds the rows, starts all four commands and compares each result. For both files, the
    // bytes a writer returns directly and the bytes of the saved file must match.
    void everyOutputWritesEveryColumn() {
        QFETCH(bool, file);
        QFETCH(bool, line);
        QFETCH(bool, table);
        QFETCH(Rows, rows);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, comma);
        QFETCH(QString, clipboard);
        QFETCH(QStringList, sheet);
        OutputsHarness h;
        // The third member is fieldsAsColumns() for a table's cells, or default settings for a
        // single results column.
        h.rows.setColumns({file, line, table ? fieldsAsColumns() : ExtractionSettings()});
        appendCells(h.rows, rows);
        QTemporaryDir dir;
        const QString textPath = dir.filePath(u"out.txt"_s);
        const QString commaPath = dir.filePath(u"out.csv"_s);
        // The answers are taken in order. The text save starts first, so it gets out.txt and the
        // comma save gets out.csv. Swapping the starts below would swap the files.
        h.dialog.saveAnswers << textPath << commaPath;

        h.saveText.start();
        h.saveComma.start();
        h.copy.start();
        h.exportWorkbook.start();

        QCOMPARE(written(writeResultsText, h.rows), text);
        QCOMPARE(readAll(textPath), text);
        QCOMPARE(written(writeCommaJoined, h.rows), comma);
        QCOMPARE(readAll(commaPath), comma);
        QCOMPARE(h.clipboard.text, clipboard);
        // The workbook export always begins with these three calls and ends with these two. The
        // cell calls of the row sit between them.
        const QStringList opening{u"create"_s, u"workbook"_s, u"visible"_s};
        const QStringList closing{u"fit"_s, u"finish"_s};
        QCOMPARE(h.spreadsheet.calls, opening + sheet + closing);
    }
};

QTEST_MAIN(TestTableOutputs)
#include "tst_tableoutputs.moc"
