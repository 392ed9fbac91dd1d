#include "results/RowStore.h"

#include <QTest>

#include <cstdint>
#include <string>

Q_DECLARE_METATYPE(std::string)

namespace {

std::u16string_view unitsOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QStringList textsOf(const RowStore& store) {
    QStringList out;
    for (qsizetype i = 0; i < store.size(); ++i)
        out << store.text(i);
    return out;
}

// A row is added as UTF-16 when it names a character, else as code-page bytes; rows given as
// text in these tables go in through the UTF-16 door, as rows of UTF-16 input do.
void fill(RowStore& store, const QStringList& rows) {
    for (const auto& row : rows)
        store.appendUtf16Row(unitsOf(row));
}

} // namespace

class TestRowStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codePageRowsReadBackAsDecodedText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("ascii odd") << QByteArray("abc") << QStringLiteral("abc");
        QTest::newRow("ascii even") << QByteArray("ab") << QStringLiteral("ab");
        QTest::newRow("euro and e-acute") << QByteArray("\x80\xe9") << QStringLiteral(u"\u20AC\u00E9");
        QTest::newRow("undefined byte stays a control") << QByteArray("\x81") << QStringLiteral(u"\u0081");
        QTest::newRow("nul and tab") << QByteArray("a\0\tb", 4) << QStringLiteral(u"a\u0000\tb");
    }
    void codePageRowsReadBackAsDecodedText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        RowStore store;
        store.appendCodePageRow(std::string_view(bytes.constData(), bytes.size()));
        QCOMPARE(store.size(), 1);
        QVERIFY(store.isCodePageRow(0));
        QCOMPARE(QByteArray(store.codePageBytes(0).data(), store.codePageBytes(0).size()), bytes);
        QCOMPARE(store.text(0), text);
        QCOMPARE(store.textLength(0), text.size());
        QVERIFY(store.isChecked(0));
        QVERIFY(!store.hasRowsOutsideCodePage());
    }

    void utf16RowsAreKeptInTheNarrowestForm_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("codePage");
        QTest::addColumn<QByteArray>("bytes"); // when stored as code-page bytes
        QTest::newRow("empty") << QString() << true << QByteArray();
        QTest::newRow("ascii") << QStringLiteral("xyz") << true << QByteArray("xyz");
        QTest::newRow("euro fits") << QStringLiteral(u"\u20AC5") << true << QByteArray("\x80" "5");
        QTest::newRow("byte order mark") << QStringLiteral(u"\uFEFFa") << false << QByteArray();
        QTest::newRow("a-macron") << QStringLiteral(u"\u0101") << false << QByteArray();
        QTest::newRow("cjk among ascii") << QStringLiteral(u"ab\u4E2Dc") << false << QByteArray();
        QTest::newRow("surrogate pair") << QStringLiteral(u"\U0001F600") << false << QByteArray();
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) << false << QByteArray();
        QTest::newRow("lone low surrogate, odd")
            << (QStringLiteral("ab") + QChar(0xDC00)) << false << QByteArray();
    }
    void utf16RowsAreKeptInTheNarrowestForm() {
        QFETCH(QString, text);
        QFETCH(bool, codePage);
        QFETCH(QByteArray, bytes);
        RowStore store;
        store.appendCodePageRow("x"); // an odd row first, so the next one starts mid-pair
        store.appendUtf16Row(unitsOf(text));
        QCOMPARE(store.isCodePageRow(1), codePage);
        QCOMPARE(store.hasRowsOutsideCodePage(), !codePage);
        QCOMPARE(store.text(1), text);
        QCOMPARE(store.textLength(1), text.size());
        if (codePage) {
            QCOMPARE(QByteArray(store.codePageBytes(1).data(), store.codePageBytes(1).size()), bytes);
        } else {
            const auto units = store.utf16Units(1);
            QCOMPARE(reinterpret_cast<std::uintptr_t>(units.data()) % alignof(char16_t), 0u);
            QVERIFY(units == unitsOf(text));
        }
        QCOMPARE(store.text(0), QStringLiteral("x"));
    }

    void appendTextGoesThroughTheSameRule() {
        RowStore store;
        store.appendText(QStringLiteral(u"caf\u00E9"));
        store.appendText(QStringLiteral(u"\u0101"));
        QVERIFY(store.isCodePageRow(0));
        QCOMPARE(QByteArray(store.codePageBytes(0).data(), 4), QByteArray("caf\xe9"));
        QVERIFY(!store.isCodePageRow(1));
        QCOMPARE(textsOf(store), (QStringList{QStringLiteral(u"caf\u00E9"), QStringLiteral(u"\u0101")}));
    }

    void removalKeepsEveryOtherRowIntact_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("removals"); // indices, applied in order
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("outside");
        const QString wide = QStringLiteral(u"w\u0101");
        const QString wideOdd = QStringLiteral(u"\u4E2D\u4E2D\u4E2D");
        QTest::newRow("middle of three") << QStringList{"A", "B", "C"} << QList<int>{1}
                                         << QStringList{"A", "C"} << false;
        QTest::newRow("first") << QStringList{"A", "B", "C"} << QList<int>{0} << QStringList{"B", "C"}
                               << false;
        QTest::newRow("last") << QStringList{"A", "B", "C"} << QList<int>{2} << QStringList{"A", "B"}
                              << false;
        QTest::newRow("only") << QStringList{"A"} << QList<int>{0} << QStringList{} << false;
        QTest::newRow("empty rows") << QStringList{"", "x", "", ""} << QList<int>{2, 0}
                                    << QStringList{"x", ""} << false;
        QTest::newRow("odd before wide") << QStringList{"odd", "abc", wide, wideOdd} << QList<int>{1}
                                         << QStringList{"odd", wide, wideOdd} << true;
        QTest::newRow("last wide row goes") << QStringList{"a", wide, "b"} << QList<int>{1}
                                            << QStringList{"a", "b"} << false;
        QTest::newRow("one of two wide rows goes")
            << QStringList{wide, "abc", wideOdd} << QList<int>{0} << QStringList{"abc", wideOdd}
            << true;
        QTest::newRow("all, from the front") << QStringList{"a", wide, "bc", wideOdd}
                                             << QList<int>{0, 0, 0, 0} << QStringList{} << false;
    }
    void removalKeepsEveryOtherRowIntact() {
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, removals);
        QFETCH(QStringList, left);
        QFETCH(bool, outside);
        RowStore store;
        fill(store, rows);
        for (const int index : removals)
            store.remove(index);
        QCOMPARE(textsOf(store), left);
        QCOMPARE(store.hasRowsOutsideCodePage(), outside);
        for (qsizetype i = 0; i < store.size(); ++i) {
            QCOMPARE(store.textLength(i), left[i].size());
            if (!store.isCodePageRow(i))
                QCOMPARE(reinterpret_cast<std::uintptr_t>(store.utf16Units(i).data()) % 2, 0u);
        }
        // The store goes on taking rows after removals.
        store.appendCodePageRow("tail");
        QCOMPARE(store.text(store.size() - 1), QStringLiteral("tail"));
        QCOMPARE(store.size(), left.size() + 1);
    }

    void checkMarksFollowTheirRows() {
        RowStore store;
        fill(store, {"a", "b", "c", "d"});
        for (qsizetype i = 0; i < store.size(); ++i)
            QVERIFY(store.isChecked(i));
        store.setChecked(2, false);
        store.setChecked(0, false);
        store.setChecked(0, true);
        store.remove(1);
        QCOMPARE(textsOf(store), (QStringList{"a", "c", "d"}));
        QCOMPARE(store.isChecked(0), true);
        QCOMPARE(store.isChecked(1), false);
        QCOMPARE(store.isChecked(2), true);
    }

    void clearEmptiesAndGivesMemoryBack() {
        RowStore store;
        for (int i = 0; i < 100000; ++i)
            store.appendText(QStringLiteral(u"row \u0101 %1").arg(i));
        QVERIFY(store.hasRowsOutsideCodePage());
        const std::size_t full = store.memoryUsed();
        store.clear();
        QCOMPARE(store.size(), 0);
        QVERIFY(store.isEmpty());
        QVERIFY(!store.hasRowsOutsideCodePage());
        QVERIFY(store.memoryUsed() < full / 100);
        store.appendCodePageRow("again");
        QCOMPARE(textsOf(store), QStringList{"again"});
    }

    void copiesAreIndependent() {
        RowStore a;
        fill(a, {"one", QStringLiteral(u"\u0101")});
        RowStore b = a;
        b.remove(0);
        b.setChecked(0, false);
        QCOMPARE(textsOf(a), (QStringList{"one", QStringLiteral(u"\u0101")}));
        QVERIFY(a.isChecked(1));
        QCOMPARE(textsOf(b), QStringList{QStringLiteral(u"\u0101")});
    }

    void manyRowsCostLittleBeyondTheirText_data() {
        QTest::addColumn<std::string>("row");
        QTest::newRow("empty rows") << std::string();
        QTest::newRow("ten bytes") << std::string("0123456789");
        QTest::newRow("one byte") << std::string("x");
    }
    void manyRowsCostLittleBeyondTheirText() {
        QFETCH(std::string, row);
        constexpr qsizetype rows = 1'000'000;
        RowStore store;
        for (qsizetype i = 0; i < rows; ++i)
            store.appendCodePageRow(row);
        QCOMPARE(store.size(), rows);
        const double perRow = double(store.memoryUsed()) / double(rows) - double(row.size());
        QVERIFY2(perRow < 40.0, qPrintable(QString::number(perRow)));
        QCOMPARE(store.text(rows - 1), QString::fromLatin1(row.data(), qsizetype(row.size())));
    }
};

QTEST_APPLESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
