// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/OutputText.h"
#include "results/RowStore.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// UTF-8 rows first, then text rows (the way UTF-16 input reaches the store).
RowStore storeOf(const QList<QByteArray>& utf8Rows, const QStringList& textRows) {
    // All UTF-8 rows go in before any text row, so store indices follow that order and a test
    // cannot interleave the two kinds.
    RowStore store;
    for (const auto& bytes : utf8Rows)
        store.appendUtf8Row(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    for (const auto& text : textRows)
        store.appendText(text);
    return store;
}

// The view borrows the QString's own buffer, so it is valid only while that string lives
// unchanged; size() counts UTF-16 code units, so a character beyond the Basic Multilingual Plane
// counts as two.
std::u16string_view unitsOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

} // namespace

// Checks the exact bytes the result writers put on a device: the whole-store writers, the
// row-by-row RowWriter, and the BufferedWriter they write through, including a device that refuses
// writes.
class TestOutputText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each case gives the input rows and the exact bytes expected from both layouts. In the lines
    // layout every row ends with CR LF, the last one included. In the comma layout a comma goes
    // only between rows, with no terminator at the end.
    void bothFormatsGiveExactBytes_data() {
        QTest::addColumn<QList<QByteArray>>("utf8Rows");
        QTest::addColumn<QStringList>("textRows");
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QByteArray>("commaJoined");
        using L = QList<QByteArray>;
        // With no rows, both layouts produce zero bytes.
        QTest::newRow("no rows") << L{} << QStringList{} << QByteArray() << QByteArray();
        QTest::newRow("a b c") << L{"a", "b", "c"} << QStringList{} << QByteArray("a\r\nb\r\nc\r\n")
                               << QByteArray("a,b,c");
        QTest::newRow("one row") << L{"x"} << QStringList{} << QByteArray("x\r\n")
                                 << QByteArray("x");
        // A lone empty row still gives a CR LF in the lines layout but nothing when comma joined,
        // so there it reads the same as no rows.
        QTest::newRow("empty row alone")
            << L{""} << QStringList{} << QByteArray("\r\n") << QByteArray();
        // An empty row in the middle keeps its place: two CR LF pairs in a row, or two adjacent
        // commas.
        QTest::newRow("empty row between") << L{"x", "", "z"} << QStringList{}
                                           << QByteArray("x\r\n\r\nz\r\n") << QByteArray("x,,z");
        // Quoted as spreadsheets read it back; the lines keep the text as it is.
        QTest::newRow("comma and quotes inside rows")
            << L{"a,b", "say \"hi\"", "\"", "c"} << QStringList{}
            << QByteArray("a,b\r\nsay \"hi\"\r\n\"\r\nc\r\n")
            << QByteArray("\"a,b\",\"say \"\"hi\"\"\",\"\"\"\",c");
        // Text rows with a bare CR or LF are written unchanged in the lines layout, while the
        // comma layout quotes each such field even though it holds no comma.
        QTest::newRow("CR or LF inside a row")
            << L{} << QStringList{QStringLiteral("a\rb"), QStringLiteral("c\n")}
            << QByteArray("a\rb\r\nc\n\r\n") << QByteArray("\"a\rb\",\"c\n\"");
        // UTF-8 throughout, never a byte order mark of its own.
        QTest::newRow("utf-8 input bytes pass unchanged")
            << L{"caf\xC3\xA9", "\xEF\xBB\xBFz", QByteArray("\0", 1)} << QStringList{}
            << QByteArray("caf\xC3\xA9\r\n\xEF\xBB\xBFz\r\n\0\r\n", 16)
            << QByteArray("caf\xC3\xA9,\xEF\xBB\xBFz,\0", 12);
        // Text rows are written as UTF-8. The two UTF-16 units of a surrogate pair become one
        // four-byte sequence. The literal is split before "b" because a hex escape would otherwise
        // take the following hex digit b into itself.
        QTest::newRow("text rows")
            << L{} << QStringList{QStringLiteral(u"\u00E9\u4E2D"), QStringLiteral(u"a\U0001F600b")}
            << QByteArray("\xC3\xA9\xE4\xB8\xAD\r\na\xF0\x9F\x98\x80"
                          "b\r\n")
            << QByteArray("\xC3\xA9\xE4\xB8\xAD,a\xF0\x9F\x98\x80"
                          "b");
        // An unpaired surrogate, high or low, is written as the three-byte replacement character
        // instead of failing the write, and the characters around it are kept.
        QTest::newRow("lone surrogates become the replacement character")
            << L{}
            << QStringList{QString(QChar(0xD800)) + QStringLiteral("x"), QString(QChar(0xDC00))}
            << QByteArray("\xEF\xBF\xBDx\r\n\xEF\xBF\xBD\r\n")
            << QByteArray("\xEF\xBF\xBDx,\xEF\xBF\xBD");
        // A byte order mark reaching the store as text is kept as an ordinary character and
        // written out as UTF-8 in both layouts, not stripped.
        QTest::newRow("byte order mark of utf-16 input")
            << L{} << QStringList{QStringLiteral(u"\uFEFFid")} << QByteArray("\xEF\xBB\xBFid\r\n")
            << QByteArray("\xEF\xBB\xBFid");
    }
    // The lines layout goes through a real file and the comma layout through a QBuffer, so both a
    // file device and an in-memory device are exercised.
    void bothFormatsGiveExactBytes() {
        QFETCH(QList<QByteArray>, utf8Rows);
        QFETCH(QStringList, textRows);
        QFETCH(QByteArray, lines);
        QFETCH(QByteArray, commaJoined);
        const RowStore store = storeOf(utf8Rows, textRows);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile text(dir.filePath(QStringLiteral("output.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        QVERIFY(writeResultsText(store, text));
        // Closing before reopening pushes out anything QFile still holds and starts the read-back
        // at offset zero.
        text.close();
        QVERIFY(text.open(QIODevice::ReadOnly));
        QCOMPARE(text.readAll(), lines);

        QBuffer comma;
        comma.open(QIODevice::WriteOnly);
        QVERIFY(writeCommaJoined(store, comma));
        QCOMPARE(comma.data(), commaJoined);
    }

    void rowWriterWritesRowByRowAsTheWholeWriteDoes_data() {
        QTest::addColumn<int>("layout");
        QTest::newRow("lines") << int(RowLayout::Lines);
        QTest::newRow("comma joined") << int(RowLayout::CommaJoined);
    }
    // The store mixes an empty row, a row needing quotes and a text row, so separators, quoting
    // and encoding all take part in the comparison between both ways of writing.
    void rowWriterWritesRowByRowAsTheWholeWriteDoes() {
        QFETCH(int, layout);
        const RowStore store = storeOf({"p", "", "q,r"}, {QStringLiteral(u"\u0101")});
        QBuffer whole;
        whole.open(QIODevice::WriteOnly);
        if (RowLayout(layout) == RowLayout::Lines)
            QVERIFY(writeResultsText(store, whole));
        else
            QVERIFY(writeCommaJoined(store, whole));

        QBuffer byRow;
        byRow.open(QIODevice::WriteOnly);
        RowWriter writer(byRow, RowLayout(layout));
        for (qsizetype i = 0; i < store.size(); ++i) {
            writer.writeRow(store, i);
            QVERIFY(writer.finish()); // a command may flush between rows
        }
        // A second finish with nothing written since must still succeed and add no bytes.
        QVERIFY(writer.finish());
        // rowsWritten counts the writeRow calls: four here.
        QCOMPARE(writer.rowsWritten(), store.size());
        QCOMPARE(byRow.data(), whole.data());
    }

    // Rows given straight to a RowWriter, without a store, must come out as the store would keep
    // them, with UTF-16 units turned into UTF-8.
    void streamedRowsComeOutAsTheStoreWouldKeepThem() {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        RowWriter writer(out, RowLayout::Lines);
        writer.appendUtf8Row("ok\xC3\xA9");
        writer.appendUtf16Row(unitsOf(QStringLiteral(u"\u00E9\u0101\U0001F600")));
        QByteArray expected("ok\xC3\xA9\r\n\xC3\xA9\xC4\x81\xF0\x9F\x98\x80\r\n");
        // Every length, each byte in its place.
        const std::string_view bytes = "0123456789abcdefghijklmnopqrstuvwxyz";
        // The loop variable is used as a start offset: 37 rows run from the full 36 characters at
        // offset 0 down to the empty tail at offset 36.
        for (std::size_t length = 0; length <= bytes.size(); ++length) {
            writer.appendUtf8Row(bytes.substr(length, bytes.size() - length));
            expected +=
                QByteArray(bytes.data() + length, qsizetype(bytes.size() - length)) + "\r\n";
        }
        QVERIFY(writer.finish());
        QCOMPARE(out.data(), expected);
    }

    // Both cases give output of several megabytes: 400000 × (7 + 2) = 3,600,000 bytes, and 3 ×
    // (3,145,728 + 2) = 9,437,190 bytes.
    void outputLargerThanTheBufferArrivesWhole_data() {
        QTest::addColumn<int>("rowLength");
        QTest::addColumn<int>("rows");
        QTest::newRow("many short rows") << 7 << 400000;
        QTest::newRow("rows larger than the buffer") << (3 << 20) << 3;
    }
    void outputLargerThanTheBufferArrivesWhole() {
        QFETCH(int, rowLength);
        QFETCH(int, rows);
        RowStore store;
        QByteArray expected;
        for (int i = 0; i < rows; ++i) {
            // Each row's letter cycles through a to z, so a dropped, repeated or misplaced chunk
            // changes the content.
            QByteArray row(rowLength, char('a' + i % 26));
            store.appendUtf8Row(std::string_view(row.constData(), std::size_t(row.size())));
            expected += row + "\r\n";
        }
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("big.txt")));
        // Unbuffered stops QFile from adding its own buffering, so the bytes on disk show only the
        // writer's chunking.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QVERIFY(writeResultsText(store, file));
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        // QVERIFY reports only the failed expression, whereas QCOMPARE would try to print both
        // multi-megabyte arrays.
        QVERIFY(file.readAll() == expected);
    }

    void smallBufferKeepsTheOrderOfBytes() {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        BufferedWriter writer(out, 16);
        QByteArray expected;
        for (int i = 0; i < 200; ++i) {
            // A piece is i followed by i % 40 dots, from 1 byte (i = 0) to 42 bytes (i = 199:
            // "199" plus 39 dots), so many pieces are longer than the 16 given to the writer.
            const QByteArray piece = QByteArray::number(i) + QByteArray(i % 40, '.');
            writer.write(std::string_view(piece.constData(), std::size_t(piece.size())));
            writer.write('|');
            expected += piece + '|';
        }
        // The final flush must succeed and deliver the bytes still held, after the
        // single-character and string writes interleaved above.
        QVERIFY(writer.flush());
        QCOMPARE(out.data(), expected);
    }

    void aFailedWriteIsReported() {
        // Opening a missing /dev/full for writing would create a plain file there.
        const QFileInfo device(QStringLiteral("/dev/full"));
        // The test runs only where /dev/full is a device; writes to it fail with a no-space error.
        if (!device.exists() || device.isFile())
            QSKIP("this system has no /dev/full device");
        QFile full(device.filePath());
        // Unbuffered makes the refused write surface inside writeResultsText rather than at a
        // later flush or close.
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("/dev/full cannot be opened");
        const RowStore store = storeOf({"a", "b"}, {});
        QString error;
        // The failure must show both in the false return and in a non-empty message in the
        // optional error string.
        QVERIFY(!writeResultsText(store, full, &error));
        QVERIFY(!error.isEmpty());
    }
};

// No application object is created; these tests use no widgets and run no event loop.
QTEST_APPLESS_MAIN(TestOutputText)
#include "tst_outputtext.moc"
