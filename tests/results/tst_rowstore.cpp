// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/RowStore.h"

#include "extract/RowEncoder.h"
#include "tests/testsupport/TableRows.h"

#include <QTest>

#include <cstdint>
#include <string>

// Lets std::string serve as a QTest data column in manyRowsCostLittleBeyondTheirText.
Q_DECLARE_METATYPE(std::string)

namespace {

// Borrows the QString's buffer; the view is valid only while that string lives unchanged.
std::u16string_view unitsOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Returns each row's text in store order, for comparing whole stores with one QCOMPARE.
QStringList textsOf(const RowStore& store) {
    QStringList out;
    for (qsizetype i = 0; i < store.size(); ++i)
        out << store.text(i);
    return out;
}

// Rows given as text in these tables go in through the UTF-16 door, as rows of UTF-16 input do.
void fill(RowStore& store, const QStringList& rows) {
    for (const auto& row : rows)
        store.appendUtf16Row(unitsOf(row));
}

// Copies a row's stored bytes into a QByteArray so QCOMPARE can compare and print them;
// bytes(index) is called once for the data and once for the size.
QByteArray bytesOf(const RowStore& store, qsizetype index) {
    return QByteArray(store.bytes(index).data(), qsizetype(store.bytes(index).size()));
}

// Three ways for rows to arrive: appendCells row by row; one encoded block handed over at the end;
// or a block handed over after every cell, so one row's cells are spread over several blocks.
enum class Door { OneByOne, Blocks, BlocksSplitInRows };

// Blocks handed to the store the moment the collector or the test lets go of them.
struct StoreBlocks : BlockOwner {
    explicit StoreBlocks(RowStore& to) : store(to) {}
    EncodedRows& block() override { return current; }
    // Gives the filled block to the store, then empties it so the collector writes into a fresh
    // block. The 0 argument is passed as it stands.
    void blockFull() override {
        store.appendBlock(current, 0);
        current.clear();
    }
    RowStore& store;
    EncodedRows current;
};

// Rows of cells as a run delivers them: one by one, or in blocks encoded on a worker and handed
// over as they fill (after every cell, when split).
void fillCells(RowStore& store, const QList<QStringList>& rows, Door door) {
    if (door == Door::OneByOne) {
        appendCells(store, rows);
        return;
    }
    // The store and the encoder are both told the same path, so every row added here carries
    // /d/a.txt as its source.
    const auto encoder = store.makeEncoder();
    store.beginFile(QStringLiteral("/d/a.txt"));
    encoder->beginPiece(QStringLiteral("/d/a.txt"), true);
    StoreBlocks blocks(store);
    RowCollector collector(*encoder, blocks);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Lines start at 1, which aTablesRowKeepsItsCellsTogether checks as source(r)->line == r +
        // 1.
        collector.setLine(r + 1);
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            // The flag is true for every cell but the row's last.
            collector.addCell(unitsOf(rows[r][c]), c + 1 < rows[r].size());
            if (door == Door::BlocksSplitInRows) {
                // After each cell, the collector settles, the block goes to the store and is
                // emptied, and the collector is told the block changed. The next cell, even of the
                // same row, therefore lands in a new block.
                collector.settle();
                blocks.blockFull();
                collector.blockChanged();
            }
        }
    }
    // The last settle and hand-over deliver whatever is still in the block; without them the final
    // rows would never reach the store.
    collector.settle();
    blocks.blockFull();
}

} // namespace

// Lets Door serve as a QTest data column.
Q_DECLARE_METATYPE(Door)

class TestRowStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows are kept as the output files hold them: well-formed UTF-8.
    void utf8RowsReadBackAsTheirCharacters_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("ascii") << QByteArray("abc") << QStringLiteral("abc");
        QTest::newRow("nul and tab") << QByteArray("a\0\tb", 4) << QStringLiteral(u"a\u0000\tb");
        QTest::newRow("2, 3 and 4 bytes") << QByteArray("\xEF\xBB\xBF\xC3\xA9\xF0\x9F\x98\x80")
                                          << QStringLiteral(u"\uFEFF\u00E9\U0001F600");
    }
    // Stored bytes are kept exactly, a leading byte order mark included, and textLength counts
    // UTF-16 units. The last case is 9 bytes (3 + 2 + 4) but 4 units (1 + 1 + 2). A new row starts
    // checked.
    void utf8RowsReadBackAsTheirCharacters() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        RowStore store;
        store.appendUtf8Row(std::string_view(bytes.constData(), bytes.size()));
        QCOMPARE(store.size(), 1);
        QCOMPARE(bytesOf(store, 0), bytes);
        QCOMPARE(store.text(0), text);
        QCOMPARE(store.textLength(0), text.size());
        QVERIFY(store.isChecked(0));
    }

    void utf16RowsAreKeptAsOutputBytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("back");
        const QString fffd = QStringLiteral(u"\uFFFD");
        QTest::newRow("empty") << QString() << QByteArray() << QString();
        QTest::newRow("ascii") << QStringLiteral("xyz") << QByteArray("xyz")
                               << QStringLiteral("xyz");
        QTest::newRow("euro") << QStringLiteral(u"\u20AC5")
                              << QByteArray("\xE2\x82\xAC"
                                            "5")
                              << QStringLiteral(u"\u20AC5");
        QTest::newRow("byte order mark") << QStringLiteral(u"\uFEFFa")
                                         << QByteArray("\xEF\xBB\xBF"
                                                       "a")
                                         << QStringLiteral(u"\uFEFFa");
        QTest::newRow("surrogate pair")
            << QStringLiteral(u"\U0001F600") << QByteArray("\xF0\x9F\x98\x80")
            << QStringLiteral(u"\U0001F600");
        QTest::newRow("lone high surrogate")
            << QString(QChar(0xD800)) << QByteArray("\xEF\xBF\xBD") << fffd;
        QTest::newRow("lone low surrogate after ascii")
            << (QStringLiteral("ab") + QChar(0xDC00)) << QByteArray("ab\xEF\xBF\xBD")
            << QStringLiteral("ab") + fffd;
    }
    // Row "x" comes first so the row under test sits at index 1 and row 0 can be checked as
    // untouched. A lone surrogate is one unit before and after replacement, so "ab" plus a lone
    // low surrogate is 3 units but 5 stored bytes.
    void utf16RowsAreKeptAsOutputBytes() {
        QFETCH(QString, text);
        QFETCH(QByteArray, stored);
        QFETCH(QString, back);
        RowStore store;
        store.appendUtf8Row("x");
        store.appendUtf16Row(unitsOf(text));
        QCOMPARE(bytesOf(store, 1), stored);
        QCOMPARE(store.text(1), back);
        QCOMPARE(store.textLength(1), text.size()); // in UTF-16 code units, as the clipboard counts
        QCOMPARE(store.text(0), QStringLiteral("x"));
    }

    // appendText follows the same UTF-8 rule: each of these two-byte characters is stored as two
    // bytes.
    void appendTextGoesThroughTheSameRule() {
        RowStore store;
        store.appendText(QStringLiteral(u"caf\u00E9"));
        store.appendText(QStringLiteral(u"\u0101"));
        QCOMPARE(bytesOf(store, 0), QByteArray("caf\xC3\xA9"));
        QCOMPARE(bytesOf(store, 1), QByteArray("\xC4\x81"));
        QCOMPARE(textsOf(store),
                 (QStringList{QStringLiteral(u"caf\u00E9"), QStringLiteral(u"\u0101")}));
    }

    // Removal indices refer to the store as left by earlier removals. In "empty rows", removing 2
    // leaves "", "x", "", and then removing 0 leaves "x", "".
    void removalKeepsEveryOtherRowIntact_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("removals"); // indices, applied in order
        QTest::addColumn<QStringList>("left");
        const QString wide = QStringLiteral(u"w\u0101");
        const QString wideOdd = QStringLiteral(u"\u4E2D\u4E2D\u4E2D");
        QTest::newRow("middle of three")
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
            << QList<int>{1} << QStringList{QStringLiteral("A"), QStringLiteral("C")};
        QTest::newRow("first") << QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                              QStringLiteral("C")}
                               << QList<int>{0}
                               << QStringList{QStringLiteral("B"), QStringLiteral("C")};
        QTest::newRow("last") << QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                             QStringLiteral("C")}
                              << QList<int>{2}
                              << QStringList{QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("only") << QStringList{QStringLiteral("A")} << QList<int>{0} << QStringList{};
        QTest::newRow("empty rows")
            << QStringList{QStringLiteral(""), QStringLiteral("x"), QStringLiteral(""),
                           QStringLiteral("")}
            << QList<int>{2, 0} << QStringList{QStringLiteral("x"), QStringLiteral("")};
        QTest::newRow("odd before wide")
            << QStringList{QStringLiteral("odd"), QStringLiteral("abc"), wide, wideOdd}
            << QList<int>{1} << QStringList{QStringLiteral("odd"), wide, wideOdd};
        QTest::newRow("last wide row goes")
            << QStringList{QStringLiteral("a"), wide, QStringLiteral("b")} << QList<int>{1}
            << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("one of two wide rows goes")
            << QStringList{wide, QStringLiteral("abc"), wideOdd} << QList<int>{0}
            << QStringList{QStringLiteral("abc"), wideOdd};
        QTest::newRow("all, from the front")
            << QStringList{QStringLiteral("a"), wide, QStringLiteral("bc"), wideOdd}
            << QList<int>{0, 0, 0, 0} << QStringList{};
    }
    void removalKeepsEveryOtherRowIntact() {
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, removals);
        QFETCH(QStringList, left);
        RowStore store;
        fill(store, rows);
        for (const int index : removals)
            store.remove(index);
        QCOMPARE(textsOf(store), left);
        // Each remaining row's textLength must still match its own text after the rows around it
        // are gone.
        for (qsizetype i = 0; i < store.size(); ++i)
            QCOMPARE(store.textLength(i), left[i].size());
        // The store goes on taking rows after removals.
        store.appendUtf8Row("tail");
        QCOMPARE(store.text(store.size() - 1), QStringLiteral("tail"));
        QCOMPARE(store.size(), left.size() + 1);
    }

    // Marks move with their rows. After unchecking c, unchecking then rechecking a, and removing
    // b, the marks read true, false, true for a, c, d.
    void checkMarksFollowTheirRows() {
        RowStore store;
        fill(store,
             {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        for (qsizetype i = 0; i < store.size(); ++i)
            QVERIFY(store.isChecked(i));
        store.setChecked(2, false);
        store.setChecked(0, false);
        store.setChecked(0, true);
        store.remove(1);
        QCOMPARE(textsOf(store),
                 (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
        QCOMPARE(store.isChecked(0), true);
        QCOMPARE(store.isChecked(1), false);
        QCOMPARE(store.isChecked(2), true);
    }

    // 100000 rows are added, then cleared. Memory after the clear must fall below 1% of the filled
    // figure, and the store must take rows again.
    void clearEmptiesAndGivesMemoryBack() {
        RowStore store;
        for (int i = 0; i < 100000; ++i)
            store.appendText(QStringLiteral(u"row \u0101 %1").arg(i));
        const std::size_t full = store.memoryUsed();
        store.clear();
        QCOMPARE(store.size(), 0);
        QVERIFY(store.isEmpty());
        QVERIFY(store.memoryUsed() < full / 100);
        store.appendUtf8Row("again");
        QCOMPARE(textsOf(store), QStringList{QStringLiteral("again")});
    }

    // Changing the copy, by removing and unchecking rows, leaves the original's rows and marks as
    // they were.
    void copiesAreIndependent() {
        RowStore a;
        fill(a, {QStringLiteral("one"), QStringLiteral(u"\u0101")});
        RowStore b = a;
        b.remove(0);
        b.setChecked(0, false);
        QCOMPARE(textsOf(a), (QStringList{QStringLiteral("one"), QStringLiteral(u"\u0101")}));
        QVERIFY(a.isChecked(1));
        QCOMPARE(textsOf(b), QStringList{QStringLiteral(u"\u0101")});
    }

    // Each row keeps its file and line through removals and a clear during a run; each path is
    // kept once however many rows and runs name it.
    void sourcesFollowTheirRows() {
        RowStore store;
        // Formats a row's source as path:line, or "none" when the row has none.
        auto source = [&](qsizetype i) {
            const auto s = store.source(i);
            return s ? s->path + u':' + QString::number(s->line) : QStringLiteral("none");
        };
        // A row added before any beginFile has no source.
        store.appendUtf8Row("before any file");
        const QString a = QStringLiteral("/data/a.txt");
        store.beginFile(a);
        store.setSourceLine(10'000'001);
        store.appendUtf8Row("past ten million");
        // 2^40 - 1 = 1099511627775 is kept exactly, while the next line, 2^40, reads back as 0.
        store.setSourceLine((std::int64_t(1) << 40) - 1);
        store.appendText(QStringLiteral(u"ā at the last exact line"));
        store.setSourceLine(std::int64_t(1) << 40);
        store.appendUtf8Row("beyond it");
        store.beginFile(QStringLiteral("/data/b.txt"));
        store.setSourceLine(2);
        store.appendUtf8Row("b");
        // The path is a separate copy of a, yet the check below finds row 0 and row 4 sharing one
        // path buffer.
        store.beginFile(QString(a)); // a second run over the same file
        store.setSourceLine(7);
        store.appendUtf8Row("a again");
        QCOMPARE(source(0), QStringLiteral("none"));
        // After removing the sourceless row, the five rows move up to indices 0 to 4.
        store.remove(0);
        QCOMPARE((QStringList{source(0), source(1), source(2), source(3), source(4)}),
                 (QStringList{QStringLiteral("/data/a.txt:10000001"),
                              QStringLiteral("/data/a.txt:1099511627775"),
                              QStringLiteral("/data/a.txt:0"), // not known
                              QStringLiteral("/data/b.txt:2"), QStringLiteral("/data/a.txt:7")}));
        QCOMPARE(store.text(1), QStringLiteral(u"\u0101 at the last exact line"));
        QCOMPARE(store.source(0)->path.constData(), store.source(4)->path.constData());
        // Many rows removed at once keep the rest's sources as well.
        store.setChecked(2, false);
        // Unchecking index 2 (the :0 row) and removing unchecked rows leaves four rows;
        // removeRanges({{0, 0}}) then removes just row 0, leaving three.
        store.removeUnchecked();
        store.removeRanges({{0, 0}});
        QCOMPARE((QStringList{source(0), source(1), source(2)}),
                 (QStringList{QStringLiteral("/data/a.txt:1099511627775"),
                              QStringLiteral("/data/b.txt:2"), QStringLiteral("/data/a.txt:7")}));

        // A clear keeps the current file and line, so the next row still gets a.txt:7; beginFile
        // with an empty path ends that, and later rows have no source.
        store.clear(); // while the run goes on with a.txt
        store.appendUtf8Row("after the clear");
        QCOMPARE(source(0), QStringLiteral("/data/a.txt:7"));
        store.beginFile(QString());
        store.appendUtf8Row("after the run");
        QCOMPARE(source(1), QStringLiteral("none"));
    }

    // A table's row is one row of the store, however its cells arrive.
    void aTablesRowKeepsItsCellsTogether_data() {
        // The row, widest and line numbers apply to every door; only how the cells arrive differs.
        QTest::addColumn<Door>("door");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QList<QByteArray>>("bytes");
        QTest::addColumn<qsizetype>("widest");
        const QList<QStringList> table{{QStringLiteral("a"), QStringLiteral(u"\u00e9"), {}},
                                       {QStringLiteral("one")},
                                       {QStringLiteral("x"), QStringLiteral("yz")}};
        // Cells are stored joined by a 0xFF byte, which never occurs in well-formed UTF-8. The
        // first row's trailing empty cell leaves a final 0xFF.
        const QList<QByteArray> stored{QByteArray("a\xFF\xC3\xA9\xFF"), QByteArray("one"),
                                       QByteArray("x\xFFyz")};
        // Each of the three doors gets both tables, giving six cases.
        for (const auto& [door, name] :
             {std::pair{Door::OneByOne, "one by one"}, std::pair{Door::Blocks, "blocks"},
              std::pair{Door::BlocksSplitInRows, "split blocks"}}) {
            QTest::addRow("%s: three rows", name) << door << table << stored << qsizetype(3);
            // With one cell per row nothing separates cells, and widestRow is 1.
            QTest::addRow("%s: rows of one cell as today", name)
                << door << QList<QStringList>{{QStringLiteral("p")}, {QString()}}
                << QList<QByteArray>{QByteArray("p"), QByteArray()} << qsizetype(1);
        }
    }
    void aTablesRowKeepsItsCellsTogether() {
        QFETCH(Door, door);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QList<QByteArray>, bytes);
        QFETCH(qsizetype, widest);
        RowStore store;
        fillCells(store, rows, door);
        // Each table row must come out as a single store row, whichever door its cells came
        // through.
        QCOMPARE(store.size(), rows.size());
        QCOMPARE(store.widestRow(), widest);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QCOMPARE(bytesOf(store, r), bytes[r]);
            QCOMPARE(store.cellCount(r), rows[r].size());
            for (qsizetype c = 0; c < rows[r].size(); ++c) {
                QCOMPARE(store.cellText(r, c), rows[r][c]);
                QCOMPARE(store.cellLength(r, c), rows[r][c].size());
            }
            // Asking for a cell past a row's last gives empty text instead of failing.
            QCOMPARE(store.cellText(r, rows[r].size()), QString()); // past the last cell
            // Whole-row text joins the cells with a tab, and its length counts those tabs.
            QCOMPARE(store.text(r), rows[r].join(u'\t'));
            QCOMPARE(store.textLength(r), rows[r].join(u'\t').size());
            QCOMPARE(store.source(r)->line, r + 1);
        }
        // Removal keeps the rest whole.
        store.remove(0);
        // After the first row is removed, the last row still reads back whole.
        QCOMPARE(store.text(store.size() - 1), rows.last().join(u'\t'));
    }

    void manyRowsCostLittleBeyondTheirText_data() {
        QTest::addColumn<std::string>("row");
        QTest::newRow("empty rows") << std::string();
        QTest::newRow("ten bytes") << std::string("0123456789");
        QTest::newRow("one byte") << std::string("x");
    }
    // Subtracting the text's own size leaves the per-row overhead, which must stay under 40 bytes;
    // the empty-row case measures that overhead alone.
    void manyRowsCostLittleBeyondTheirText() {
        QFETCH(std::string, row);
        constexpr qsizetype rows = 1'000'000;
        RowStore store;
        for (qsizetype i = 0; i < rows; ++i)
            store.appendUtf8Row(row);
        QCOMPARE(store.size(), rows);
        const double perRow = double(store.memoryUsed()) / double(rows) - double(row.size());
        QVERIFY2(perRow < 40.0, qPrintable(QString::number(perRow)));
        // fromLatin1 is enough because every test row is ASCII.
        QCOMPARE(store.text(rows - 1), QString::fromLatin1(row.data(), qsizetype(row.size())));
    }
};

// No application object is created; the store needs no event loop.
QTEST_APPLESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
