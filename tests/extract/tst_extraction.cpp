#include "extract/ExtractionRun.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"
#include "tests/fakes/CollectingSink.h"
#include "tests/fakes/FakeMessageBox.h"
#include "tests/fakes/FakeWindow.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ExtractionSettings)

namespace {

class ListFiles : public FileListSource {
public:
    int entryCount() const override { return int(paths.size()); }
    std::optional<QString> entryText(int index) const override {
        requested << index;
        if (index < 1 || index > paths.size())
            return std::nullopt;
        return paths[index - 1];
    }
    QStringList paths;
    mutable QList<int> requested;
};

class FixedSettings : public SettingsSource {
public:
    ExtractionSettings snapshot() const override { return settings; }
    ExtractionSettings settings;
};

// Records reports as "description@step".
class RecordingReporter : public ErrorReporter {
public:
    void reportApplicationError(const QString& handler, int step, const QString& description) override {
        QCOMPARE(handler, QStringLiteral("PushButton7_Click"));
        reports << description + QLatin1Char('@') + QString::number(step);
    }
    QStringList reports;
};

ExtractionSettings position(const QString& start, const QString& end) {
    // "N3" is the number rule with "3", "M;" the marker rule with ";".
    ExtractionSettings s;
    s.method = ExtractionMethod::ByPosition;
    if (start.startsWith(u'N')) {
        s.startRule = EndpointRule::Number;
        s.startNumber = start.mid(1);
    } else {
        s.startRule = EndpointRule::Marker;
        s.startMarker = start.mid(1);
    }
    if (end.startsWith(u'N')) {
        s.endRule = EndpointRule::Number;
        s.endNumber = end.mid(1);
    } else {
        s.endRule = EndpointRule::Marker;
        s.endMarker = end.mid(1);
    }
    return s;
}

ExtractionSettings delimited(std::optional<DelimiterChoice> choice, const QString& other = {}) {
    ExtractionSettings s;
    s.method = ExtractionMethod::ByDelimiter;
    s.delimiter = choice;
    s.otherDelimiter = other;
    return s;
}

struct Harness {
    QTemporaryDir dir;
    ListFiles files;
    FixedSettings settings;
    CollectingSink sink;
    FakePointer pointer;
    FakeMessageBox boxes;
    FakeEventQueue events;
    RecordingReporter reporter;

    QString addFile(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(files.paths.size()));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write test file");
        files.paths << path;
        return path;
    }

    RunOutcome run() {
        RunOutcome outcome{};
        executeCommand(reporter, QStringLiteral("PushButton7_Click"), [&](CommandRun& command) {
            outcome = runExtraction({files, settings, sink, pointer, boxes, events}, command);
        });
        return outcome;
    }
};

} // namespace

class TestExtraction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void rowsOfOneFile_data() {
        QTest::addColumn<ExtractionSettings>("settings");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("reports");
        const QStringList none;
        const QString bom = QString(QChar(0xFEFF));
        auto row = [&](const char* name, ExtractionSettings s, QByteArray content, QStringList rows,
                       QStringList reports = {}) {
            QTest::newRow(name) << s << content << rows << reports;
        };
        // By position, both ends numbers: E is the length of the row.
        row("N1 N5", position("N1", "N5"), "abcdefg\nabcd", {"abcde"});
        row("N3 N4", position("N3", "N4"), "abcdefgh", {"cdef"});
        row("N2 N2 equal numbers", position("N2", "N2"), "abc", {"bc"});
        row("N1 N3 spaces kept", position("N1", "N3"), "   x", {"   "});
        row("N5 N3 start past line end", position("N3", "N5"), "abcde\nab", {"cde"});
        row("N1 N5 zero-byte file", position("N1", "N5"), "", {"empty"});
        row("N1 N5 CR LF file", position("N1", "N5"), "abcdefg\r\nxyzuvw\r\n", {"abcde", "xyzuv"});
        row("N0 N5 reports once per step", position("N0", "N5"), "abcdefgh\nxy\nabcdefgh", none,
            {"Invalid procedure call or argument@170", "Invalid procedure call or argument@172"});
        row("N-5 N-3 negative length", position("N-5", "N-3"), "abc", none,
            {"Invalid procedure call or argument@170", "Invalid procedure call or argument@172"});
        row("N2.5 N3.5 rounds half to even", position("N2.5", "N3.5"), "abcdef", {"bcde"});
        // Number and marker: L is the length, the marker searched from position 1.
        row("N1 M;", position("N1", "M;"), "abcde;x\na;x\nnone", {"abcde"});
        row("N3 M;", position("N3", "M;"), "abcde;xyz", {"cde;x"});
        row("N1 M; spaces", position("N1", "M;"), "   ;", {"   "});
        row("Nx M; keeps S at 0", position("Nx", "M;"), "abc;d", none,
            {"Type mismatch@188", "Invalid procedure call or argument@196",
             "Invalid procedure call or argument@198"});
        // Marker and number: S one after the marker's first unit, E compared with S.
        row("M= N5", position("M=", "N5"), "id=abcde x", {"abcde"});
        row("M= N4", position("M=", "N4"), "id=abcde x", none);
        row("M: N5 spaces only", position("M:", "N5"), "a:     ", none);
        row("M= Ny keeps E at 0", position("M=", "Ny"), "id=abcde", none, {"Type mismatch@218"});
        // Marker and marker.
        row("M> M<", position("M>", "M<"), "<td>Price</td>", {"Price"});
        row("M<td> M</td>", position("M<td>", "M</td>"), "<td>Price</td>", {"td>Price"});
        row("M| M| same marker", position("M|", "M|"), "a|b|c", {"b"});
        row("M: M; spaces kept", position("M:", "M;"), "a: b ;", {" b "});
        row("M: M; spaces only", position("M:", "M;"), "a:   ;", none);
        row("MX is case-sensitive", position("MX", "M;"), "axb;", none);
        row("start marker twice", position("M:", "M;"), "a:b;c:d;", {"b"});
        row("marker in the code page", position("M\u20AC", "M;"), "a\x80x;", {"x"});
        row("marker outside the code page", position("M\u4E2D", "M;"), "a\x80x;", none);
        row("UTF-16 keeps BOM as position 1", position("N1", "N2"),
            QByteArray("\xFF\xFE" "a\0b\0\n\0c\0d\0", 12), {bom + "a", "cd"});
        row("UTF-16 marker outside the code page", position("M\u4E2D", "M;"),
            QByteArray("\xFF\xFE" "\x2D\x4E" "x\0;\0", 8), {"x"});
        // By delimiter.
        row("space", delimited(DelimiterChoice::Space), "one two  three\nsingle", {"one", "two", "three"});
        row("comma empty field", delimited(DelimiterChoice::Comma), "a,,b", {"a", "b"});
        row("comma space field", delimited(DelimiterChoice::Comma), "a, ,b", {"a", "", "b"});
        row("comma trims spaces", delimited(DelimiterChoice::Comma), " a , b ", {"a", "b"});
        row("comma at end", delimited(DelimiterChoice::Comma), "a,b,", {"a", "b"});
        row("comma-space", delimited(DelimiterChoice::CommaSpace), "a, b,c\na,b", {"a", "b,c"});
        row("tab", delimited(DelimiterChoice::Tab), "x\ty", {"x", "y"});
        row("comma keeps tab", delimited(DelimiterChoice::Comma), "\tx,y", {"\tx", "y"});
        row("other --", delimited(DelimiterChoice::Other, "--"), "a---b", {"a", "-b"});
        row("other x", delimited(DelimiterChoice::Other, "x"), "AxB\nAXB", {"A", "B"});
        row("other empty", delimited(DelimiterChoice::Other, ""), "abc\n  abc  \n", {"abc", "abc"});
        row("space in zero-byte file", delimited(DelimiterChoice::Space), "", {"empty", "file"});
        row("separator outside the code page never matches",
            delimited(DelimiterChoice::Other, "\u4E2D"), "a\x80" "b", none);
        row("UTF-16 comma", delimited(DelimiterChoice::Comma),
            QByteArray("\xFF\xFE" "a\0,\0b\0", 8), {bom + "a", "b"});
        row("CR inside a line disappears", delimited(DelimiterChoice::Comma), "a\r,b\r\n", {"a", "b"});
    }

    void rowsOfOneFile() {
        QFETCH(ExtractionSettings, settings);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, reports);
        Harness h;
        h.settings.settings = settings;
        h.addFile(content);
        QCOMPARE(h.run(), RunOutcome::Completed);
        QCOMPARE(h.sink.rows, rows);
        QCOMPARE(h.reporter.reports, reports);
        QVERIFY(h.boxes.shown.isEmpty());
        QCOMPARE(h.pointer.history.first(), PointerShape::Hourglass);
        QCOMPARE(h.pointer.current, PointerShape::Default);
    }

    void warnings_data() {
        QTest::addColumn<ExtractionSettings>("settings");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("start number empty") << position("N", "N5") << RunText::ForgotStartPosition << QStringList{};
        QTest::newRow("start marker empty") << position("M", "N5") << RunText::ForgotStartCharacters << QStringList{};
        QTest::newRow("end number empty") << position("N1", "N") << RunText::ForgotEndPosition << QStringList{};
        QTest::newRow("end marker empty") << position("N1", "M") << RunText::ForgotEndCharacter << QStringList{};
        QTest::newRow("start after end") << position("N6", "N5") << RunText::EndBeforeStart << QStringList{};
        QTest::newRow("one space as start number")
            << position("N ", "N5") << RunText::EndBeforeStart << QStringList{"Type mismatch@152"};
        QTest::newRow("end number too large")
            << position("N1", "N3000000000") << RunText::EndBeforeStart << QStringList{"Overflow@152"};
    }

    void warnings() {
        QFETCH(ExtractionSettings, settings);
        QFETCH(QString, warning);
        QFETCH(QStringList, reports);
        Harness h;
        h.settings.settings = settings;
        h.addFile("abcdefgh");
        h.addFile("abcdefgh");
        QCOMPARE(h.run(), RunOutcome::EndedByWarning);
        QCOMPARE(h.reporter.reports, reports);
        QCOMPARE(h.boxes.shown.size(), 1);
        QCOMPARE(h.boxes.shown[0].text, warning);
        QCOMPARE(h.boxes.shown[0].title, QStringLiteral("Tessaly"));
        QCOMPARE(h.boxes.shown[0].icon, MessageIcon::Exclamation);
        QCOMPARE(h.sink.rows, QStringList{});
        QCOMPARE(h.files.requested, QList<int>{1}); // the second file is never looked at
        QCOMPARE(h.pointer.current, PointerShape::Default);
    }

    void checksPassWhatIsNotEmpty_data() {
        QTest::addColumn<ExtractionSettings>("settings");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("space as marker") << position("M ", "M;") << QStringList{"b"};
        QTest::newRow("equal numbers") << position("N3", "N3") << QStringList{"b;"};
        QTest::newRow("either rule none") << [] {
            auto s = position("N1", "N5");
            s.endRule.reset();
            return s;
        }() << QStringList{};
    }

    void checksPassWhatIsNotEmpty() {
        QFETCH(ExtractionSettings, settings);
        QFETCH(QStringList, rows);
        Harness h;
        h.settings.settings = settings;
        h.addFile("a b;");
        QCOMPARE(h.run(), RunOutcome::Completed);
        QCOMPARE(h.sink.rows, rows);
        QVERIFY(h.boxes.shown.isEmpty());
    }

    void emptyListShowsOnlyNoFilesAdded() {
        Harness h;
        h.settings.settings = position("N", "N"); // not even looked at
        QCOMPARE(h.run(), RunOutcome::NoFiles);
        QCOMPARE(h.boxes.texts(), QStringList{RunText::NoFilesAdded});
        QCOMPARE(h.boxes.shown[0].icon, MessageIcon::None);
        QCOMPARE(h.events.yields, 0);
        QCOMPARE(h.pointer.current, PointerShape::Default);
    }

    void filesInListOrderAndRunsAccumulate() {
        Harness h;
        h.settings.settings = delimited(DelimiterChoice::Comma);
        h.addFile("a,b,c\nd,e,f\n");
        h.addFile("g,h");
        h.run();
        QCOMPARE(h.sink.rows, (QStringList{"a", "b", "c", "d", "e", "f", "g", "h"}));
        QCOMPARE(h.events.yields, 2);
        h.run();
        QCOMPARE(h.sink.rows.size(), 16);
        QCOMPARE(h.sink.rows.mid(8), h.sink.rows.mid(0, 8));
    }

    void deletedOrUnreadableFiles() {
        Harness h;
        h.settings.settings = delimited(DelimiterChoice::Comma);
        h.addFile("a,b");
        QFile::remove(h.addFile("gone,gone"));
        h.files.paths << h.dir.path(); // a folder listed as a file
        h.addFile("c,d");
        QCOMPARE(h.run(), RunOutcome::Completed);
        QCOMPARE(h.sink.rows, (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(h.reporter.reports, QStringList{"Path/File access error@280"});
    }

    void entriesRemovedDuringAYield() {
        Harness h;
        h.settings.settings = delimited(DelimiterChoice::Comma);
        h.addFile("a,b");
        h.addFile("c,d");
        h.addFile("e,f");
        h.events.onYield = [&](int n) {
            if (n == 2)
                h.files.paths = h.files.paths.mid(0, 1);
        };
        h.run();
        // Indices 2 and 3 vanished: reported once, and the first file is not run again.
        QCOMPARE(h.sink.rows, (QStringList{"a", "b"}));
        QCOMPARE(h.reporter.reports, QStringList{"Index out of bounds@110"});
    }

    void settingsChangedDuringAYieldApplyToTheNextFile() {
        Harness h;
        h.settings.settings = position("N3", "M;");
        h.addFile("abcdef;");
        h.addFile("uvwxyz;");
        h.events.onYield = [&](int n) {
            if (n == 2)
                h.settings.settings.startNumber = QStringLiteral("x");
        };
        h.run();
        // The failed conversion keeps the start value of the previous file.
        QCOMPARE(h.sink.rows, (QStringList{"cdef;", "wxyz;"}));
        QCOMPARE(h.reporter.reports, QStringList{"Type mismatch@188"});
    }

    void separatorInEffectIsKeptWithoutAChoice() {
        Harness h;
        h.settings.settings = delimited(std::nullopt);
        h.addFile("  a;b  \n\n");
        h.addFile("c;d");
        h.events.onYield = [&](int n) {
            if (n == 2)
                h.settings.settings.delimiter = DelimiterChoice::Other;
        };
        h.settings.settings.otherDelimiter = QStringLiteral(";");
        h.run();
        // No choice at first: the empty separator takes whole lines; then ";" for the second file.
        QCOMPARE(h.sink.rows, (QStringList{"a;b", "c", "d"}));
    }

    void noMethodYieldsNothing() {
        Harness h;
        h.addFile("a,b");
        QCOMPARE(h.run(), RunOutcome::Completed);
        QVERIFY(h.sink.rows.isEmpty());
        QVERIFY(h.boxes.shown.isEmpty());
    }

    // Random lines against the rule stated plainly: a line holding the separator is split at every
    // occurrence, and each non-empty field, without its surrounding spaces, is a row.
    void delimiterMatchesTheRuleOnRandomLines() {
        QRandomGenerator random(8122026);
        const char alphabet[] = {'a', 'b', ' ', ',', '-', 'x', '\t'};
        for (const QString& separator : {QStringLiteral(","), QStringLiteral("--"), QStringLiteral(" ")}) {
            Harness h;
            h.settings.settings = delimited(DelimiterChoice::Other, separator);
            QByteArray content;
            QStringList expected;
            for (int line = 0; line < 400; ++line) {
                QString text;
                const int length = int(random.bounded(40));
                for (int i = 0; i < length; ++i)
                    text.append(QLatin1Char(alphabet[random.bounded(int(sizeof alphabet))]));
                content.append(text.toLatin1()).append('\n');
                if (!text.contains(separator))
                    continue;
                for (QString field : text.split(separator)) {
                    if (field.isEmpty())
                        continue;
                    while (field.startsWith(u' '))
                        field.remove(0, 1);
                    while (field.endsWith(u' '))
                        field.chop(1);
                    expected << field;
                }
            }
            h.addFile(content);
            h.run();
            QCOMPARE(h.sink.rows, expected);
        }
    }

    void longLineAndManyLines() {
        Harness h;
        h.settings.settings = position("N2", "N3");
        QByteArray big(3 << 20, 'x'); // longer than a read chunk
        big.replace(1, 3, "abc");
        big.append("\nzabcz\n");
        h.addFile(big);
        h.run();
        QCOMPARE(h.sink.rows, (QStringList{"abc", "abc"}));
    }
};

QTEST_GUILESS_MAIN(TestExtraction)
#include "tst_extraction.moc"
