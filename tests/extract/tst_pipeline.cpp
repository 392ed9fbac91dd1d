// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/ExtractColumns.h"
#include "platform/StepFailure.h"
#include "results/OutputText.h"
#include "results/RowStore.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"
#include "tests/testsupport/CollectingSink.h"
#include "tests/testsupport/FakeRunInputs.h"
#include "tests/testsupport/FakeServices.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

// The run on worker threads gives what it gives on one: the same rows from the same lines, the
// same reports in the same places, the same summary, however many threads cut and however small
// the pieces and chunks they cut.

namespace {

// Every row with its file and line, every report where it fell among them.
class RecordingSink : public RowSink, public ErrorReporter {
public:
    void appendUtf8Row(std::string_view bytes) override { add(CodePage::decode(bytes)); }
    void appendUtf16Row(std::u16string_view units) override {
        add(QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size())));
    }
    void beginFile(const QString& path) override { m_file = path.section(u'/', -1); }
    std::uint64_t rowsReceived() const override { return m_rows; }
    void reportApplicationError(const QString&, int step, const QString& description) override {
        events << QStringLiteral("report %1@%2").arg(description).arg(step);
    }

    QStringList events;

private:
    void add(const QString& text) {
        ++m_rows;
        events << m_file + u':' + QString::number(sourceLine()) + u':' + text +
                      (rowContinued() ? QStringLiteral("|") : QString());
    }
    QString m_file;
    std::uint64_t m_rows = 0;
};

// The settings of each turn in order; the last one for every turn after.
class TurnSettings : public SettingsSource {
public:
    explicit TurnSettings(QList<ExtractionSettings> turns) : m_turns(std::move(turns)) {}
    ExtractionSettings snapshot() const override {
        return m_turns[std::min(m_taken++, m_turns.size() - 1)];
    }

private:
    QList<ExtractionSettings> m_turns;
    mutable qsizetype m_taken = 0;
};

ExtractionSettings numbers(const QString& start, const QString& end) {
    ExtractionSettings s;
    s.method = ExtractionMethod::ByPosition;
    s.startRule = EndpointRule::Number;
    s.endRule = EndpointRule::Number;
    s.startNumber = start;
    s.endNumber = end;
    return s;
}

ExtractionSettings markers(const QString& start, const QString& end) {
    ExtractionSettings s = numbers({}, {});
    s.startRule = EndpointRule::Marker;
    s.endRule = EndpointRule::Marker;
    s.startMarker = start;
    s.endMarker = end;
    return s;
}

// A table: fields 3 and 1 at a comma, quotes kept whole, then characters 2 to 4.
ExtractionSettings table() {
    ExtractionSettings fields;
    fields.method = ExtractionMethod::ByDelimiter;
    fields.delimiter = DelimiterChoice::Comma;
    fields.fieldSplit = FieldSplit::FieldsAsColumns;
    fields.keepFields = QStringLiteral("3,1");
    fields.quoted = true;
    ExtractionSettings s = fields;
    s.columns = {fields, numbers(QStringLiteral("2"), QStringLiteral("3"))};
    return s;
}

ExtractionSettings delimited(std::optional<DelimiterChoice> choice, const QString& other = {}) {
    ExtractionSettings s;
    s.method = ExtractionMethod::ByDelimiter;
    s.delimiter = choice;
    s.otherDelimiter = other;
    return s;
}

// Lines of every sort the cutters tell apart: with and without the separator, CR LF and lone
// CR, spaces, bytes outside ASCII, empty lines, and now and then one long line.
QByteArray mixedLines(int lines, int seed) {
    QByteArray out;
    for (int i = 0; i < lines; ++i) {
        const int n = i * 7 + seed;
        switch (n % 9) {
        case 0:
            out += QByteArray::number(n) + ",caf\xC3\xA9, x ,;" + QByteArray::number(i) + ";\r\n";
            break;
        case 1:
            out += "no separator here\n";
            break;
        case 2:
            out += "\n";
            break;
        case 3:
            out += "a\rb,c\r,\xFF\xFE,d\n";
            break;
        case 4:
            out += QByteArray(300 + n % 200, 'w') + ",;long;," + QByteArray::number(n) + "\n";
            break;
        default:
            out += "id;" + QByteArray::number(n) + ";name," + QByteArray::number(i % 13) +
                   ",\xF0\x9F\x98\x80,end\n";
        }
    }
    return out;
}

QByteArray utf16(const QString& text, bool bigEndian) {
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        out += bigEndian ? QByteArray{hi, lo} : QByteArray{lo, hi};
    }
    return out;
}

// A run's listed files: several large enough to be cut in many pieces, small ones, a byte
// order mark in each encoding, an empty file, one that is missing and a folder.
QStringList writeFiles(const QTemporaryDir& dir) {
    const QString text = QString::fromUtf8(mixedLines(120, 3));
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("a.txt"), mixedLines(400, 0)},
        {QStringLiteral("b.txt"), mixedLines(3, 1)},
        {QStringLiteral("le.txt"), utf16(text, false)},
        {QStringLiteral("bom8.txt"), "\xEF\xBB\xBF" + mixedLines(50, 2)},
        {QStringLiteral("empty.txt"), QByteArray()},
        {QStringLiteral("be.txt"), utf16(text, true)},
        {QStringLiteral("c.txt"), mixedLines(250, 5) + "last line, no LF"},
    };
    QStringList paths;
    for (const auto& [name, bytes] : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write test file");
        paths << f.fileName();
        if (name == QStringLiteral("b.txt")) {
            paths << dir.filePath(QStringLiteral("missing.txt"));
            paths << dir.path();
        }
    }
    return paths;
}

struct Run {
    QStringList events;
    Progress::Summary summary;
    RunOutcome outcome = RunOutcome::Completed;
};

// With `stopAtYield`, the user asks the run to stop (Esc) at that yield.
Run extract(const QStringList& paths, const QList<ExtractionSettings>& turns,
            const PipelineOptions& options, int stopAtYield = 0) {
    ListFiles files;
    for (const QString& path : paths)
        files.append(path);
    TurnSettings settings(turns);
    RecordingSink sink;
    FakeServices fakes;
    fakes.events.onYield = [&](int n) {
        if (n == stopAtYield)
            fakes.events.requestStop();
    };
    ProgressBoard board;
    CommandServices services{fakes.system(), sink, fakes.pointer};
    services.progress = &board;
    ExtractColumns extraction(services, QStringLiteral("PushButton7_Click"), files, settings, sink,
                              nullptr, options);
    extraction.start();
    Run run;
    run.events = sink.events;
    run.summary = board.lastSummary().value_or(Progress::Summary{});
    run.outcome = extraction.outcome();
    return run;
}

// The bytes a receiver that keeps rows in a form of its own ends up with: the text output in
// each of its forms, or the results store's rows with their sources.
QByteArray receivedBytes(const QStringList& paths, const QList<ExtractionSettings>& turns,
                         const PipelineOptions& options, const QString& receiver) {
    ListFiles files;
    for (const QString& path : paths)
        files.append(path);
    TurnSettings settings(turns);
    FakeServices fakes;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    RowStore store;
    const RowPrefix prefix{receiver.contains(u'H'), receiver.contains(u'n')};
    const bool table = receiver.contains(QStringLiteral("table"));
    const bool comma = receiver.startsWith(QStringLiteral("comma"));
    RowWriter writer(out,
                     table   ? (comma ? RowLayout::CommaTable : RowLayout::Table)
                     : comma ? RowLayout::CommaJoined
                             : RowLayout::Lines,
                     prefix);
    RowSink& sink = receiver == QStringLiteral("store") ? static_cast<RowSink&>(store) : writer;
    ExtractColumns extraction({fakes.system(), fakes.reporter, fakes.pointer},
                              QStringLiteral("PushButton7_Click"), files, settings, sink, nullptr,
                              options);
    extraction.start();
    writer.finish();
    QByteArray bytes = out.data();
    for (qsizetype i = 0; i < store.size(); ++i) {
        const auto source = store.source(i);
        bytes += QByteArray(store.bytes(i).data(), qsizetype(store.bytes(i).size())) + '@' +
                 (source ? source->path.section(u'/', -1).toUtf8() + ':' +
                               QByteArray::number(source->line)
                         : QByteArray()) +
                 (std::size_t(store.textLength(i)) == store.bytes(i).size() ? "" : "+") + '\n';
    }
    return bytes;
}

QString summaryText(const Progress::Summary& s) {
    return QStringLiteral("%1 rows, %2 of %3 files read, %4 without rows%5")
        .arg(s.rows)
        .arg(s.filesRead)
        .arg(s.filesListed)
        .arg(s.filesWithoutRows)
        .arg(s.stopped ? QStringLiteral(", stopped") : QString());
}

// Reads the file of one name with reads that fail from `failAt` on, as a disk with a bad
// stretch does; every other file as it is.
class FailingFromOffset : public SourceOpener {
public:
    FailingFromOffset(QString name, std::uint64_t failAt)
        : m_name(std::move(name)), m_failAt(failAt) {}
    std::unique_ptr<ByteSource> open(const QString& path) const override {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        const bool failing = path.endsWith(m_name);
        return std::make_unique<Source>(f.readAll(), failing ? m_failAt : ~std::uint64_t(0));
    }

private:
    class Source : public ByteSource {
    public:
        Source(QByteArray bytes, std::uint64_t failAt)
            : m_bytes(std::move(bytes)), m_failAt(failAt) {}
        std::size_t readAt(std::uint64_t offset, char* into, std::size_t size) override {
            const auto length = std::uint64_t(m_bytes.size());
            if (offset >= length)
                return 0;
            const std::size_t got = std::size_t(std::min<std::uint64_t>(size, length - offset));
            if (offset + got > m_failAt)
                throw StepFailure{ErrorText::DeviceIOError};
            std::memcpy(into, m_bytes.constData() + offset, got);
            return got;
        }
        std::optional<std::uint64_t> splittableLength() const override {
            return std::uint64_t(m_bytes.size());
        }

    private:
        QByteArray m_bytes;
        std::uint64_t m_failAt;
    };
    QString m_name;
    std::uint64_t m_failAt;
};

// Every file as a stream (standard input, say): it can only be read once, from its start on,
// each read following on from the one before; anything else is a fault that would lose bytes.
class StreamingFiles : public SourceOpener {
public:
    std::unique_ptr<ByteSource> open(const QString& path) const override {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        const auto lock = std::lock_guard(m_mutex);
        if (!m_opened.insert(path).second)
            faults << QStringLiteral("opened twice: ") + path;
        return std::make_unique<Source>(f.readAll(), *this);
    }
    mutable QStringList faults;

private:
    class Source : public ByteSource {
    public:
        Source(QByteArray bytes, const StreamingFiles& owner)
            : m_bytes(std::move(bytes)), m_owner(owner) {}
        std::size_t readAt(std::uint64_t offset, char* into, std::size_t size) override {
            if (offset != m_next) {
                const auto lock = std::lock_guard(m_owner.m_mutex);
                m_owner.faults << QStringLiteral("read out of order");
            }
            const auto length = std::uint64_t(m_bytes.size());
            const std::size_t got =
                offset >= length ? 0 : std::size_t(std::min<std::uint64_t>(size, length - offset));
            std::memcpy(into, m_bytes.constData() + offset, got);
            m_next = offset + got;
            return got;
        }
        std::optional<std::uint64_t> splittableLength() const override { return std::nullopt; }

    private:
        QByteArray m_bytes;
        const StreamingFiles& m_owner;
        std::uint64_t m_next = 0;
    };
    mutable std::mutex m_mutex;
    mutable std::set<QString> m_opened;
};

// The ways of cutting a run: threads, and the sizes of pieces, chunks and reads, small ones
// forcing many pieces and batches.
struct Cutting {
    const char* name;
    int threads;
    std::size_t pieceBytes, chunkBytes, readBytes;
};
const Cutting Cuttings[] = {
    {"1 thread", 1, std::size_t(16) << 20, SourceChunkBytes, SourceReadBytes},
    {"2 threads", 2, std::size_t(16) << 20, SourceChunkBytes, SourceReadBytes},
    {"2 threads, small pieces", 2, 700, 256, 64},
    {"3 threads, tiny pieces", 3, 64, 100, 7},
    {"8 threads, small pieces", 8, 300, 64, 64},
    {"8 threads, odd sizes", 8, 1001, 333, 33},
};

PipelineOptions optionsOf(const Cutting& cutting) {
    PipelineOptions options;
    options.threads = cutting.threads;
    options.pieceBytes = cutting.pieceBytes;
    options.chunkBytes = cutting.chunkBytes;
    options.readBytes = cutting.readBytes;
    return options;
}

} // namespace

Q_DECLARE_METATYPE(QList<ExtractionSettings>)

class TestPipeline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Settings per turn: a run with one snapshot throughout, and runs whose snapshot changes
    // between turns, so that jobs cut ahead are cut again and the start and end values, or the
    // separator in effect, come from the files before.
    void everyWayOfCuttingGivesTheSameRun_data() {
        QTest::addColumn<QList<ExtractionSettings>>("turns");
        const auto comma = delimited(DelimiterChoice::Comma);
        QTest::newRow("comma") << QList{comma};
        QTest::newRow("semicolon, then no choice keeps it") << QList{
            delimited(DelimiterChoice::Other, QStringLiteral(";")), delimited(std::nullopt)};
        QTest::newRow("no choice from the start") << QList{delimited(std::nullopt)};
        QTest::newRow("numbers 3 and 4")
            << QList{numbers(QStringLiteral("3"), QStringLiteral("4"))};
        QTest::newRow("start 0 fails on every long line")
            << QList{numbers(QStringLiteral("0"), QStringLiteral("5"))};
        QTest::newRow("markers ; and ;")
            << QList{markers(QStringLiteral(";"), QStringLiteral(";"))};
        QTest::newRow("numbers, then start that does not convert keeps S")
            << QList{numbers(QStringLiteral("2"), QStringLiteral("9")),
                     numbers(QStringLiteral("x"), QStringLiteral("9")),
                     numbers(QStringLiteral("x"), QStringLiteral("y"))};
        QTest::newRow("settings change at every turn")
            << QList{comma,
                     markers(QStringLiteral(","), QStringLiteral(";")),
                     numbers(QStringLiteral("1"), QStringLiteral("3")),
                     comma,
                     delimited(DelimiterChoice::Space),
                     comma};
        QTest::newRow("table") << QList{table()};
    }
    void everyWayOfCuttingGivesTheSameRun() {
        QFETCH(QList<ExtractionSettings>, turns);
        QTemporaryDir dir;
        const QStringList paths = writeFiles(dir);
        const Run reference = extract(paths, turns, optionsOf(Cuttings[0]));
        QVERIFY(!reference.events.isEmpty());
        for (const Cutting& cutting : Cuttings) {
            const Run run = extract(paths, turns, optionsOf(cutting));
            QVERIFY2(run.events == reference.events, cutting.name);
            QCOMPARE(summaryText(run.summary), summaryText(reference.summary));
            QCOMPARE(run.outcome, reference.outcome);
        }
    }

    // The receivers whose encoders run on the workers: the text output's bytes (with its
    // prefixes, whose line numbers are known only at delivery for a piece inside a file) and the
    // store's rows with their sources, whatever the cutting.
    void everyWayOfCuttingGivesTheSameBytes_data() {
        QTest::addColumn<QString>("receiver");
        for (const char* receiver : {"lines", "lines -H", "lines -n", "lines -Hn", "comma",
                                     "comma -Hn", "table", "table -Hn", "comma table -n", "store"})
            QTest::newRow(receiver) << QString::fromLatin1(receiver);
    }
    void everyWayOfCuttingGivesTheSameBytes() {
        QFETCH(QString, receiver);
        QTemporaryDir dir;
        const QStringList paths = writeFiles(dir);
        for (const auto& turns : {QList{delimited(DelimiterChoice::Comma)},
                                  QList{numbers(QStringLiteral("2"), QStringLiteral("6")),
                                        markers(QStringLiteral(","), QStringLiteral(";"))},
                                  QList{table()}}) {
            const QByteArray reference =
                receivedBytes(paths, turns, optionsOf(Cuttings[0]), receiver);
            QVERIFY(reference.size() > 1000);
            for (const Cutting& cutting : Cuttings)
                QVERIFY2(receivedBytes(paths, turns, optionsOf(cutting), receiver) == reference,
                         cutting.name);
        }
    }

    // Esc in the middle of a file: the rows delivered until then stay, nothing comes after
    // them, and the summary says the run was stopped, however the files were being cut.
    void escStopsTheRunWhereItIs() {
        QTemporaryDir dir;
        const QStringList paths = writeFiles(dir);
        const QList<ExtractionSettings> turns{delimited(DelimiterChoice::Comma)};
        const QStringList whole = extract(paths, turns, optionsOf(Cuttings[0])).events;
        for (const Cutting& cutting : Cuttings) {
            PipelineOptions options = optionsOf(cutting);
            options.chunkBytes = 100; // a yield every 100 bytes
            const Run run = extract(paths, turns, options, 12);
            QVERIFY2(run.summary.stopped, cutting.name);
            QVERIFY(!run.events.isEmpty() && run.events.size() < whole.size() / 2);
            QCOMPARE(run.events, whole.mid(0, run.events.size()));
            QCOMPARE(run.summary.rows, qint64(run.events.size()));
        }
    }

    // The first lines of each file give nothing, with every method, however the files are cut:
    // the pieces of a large file begin after them; the others' rows keep their line numbers.
    void skippedLinesGiveNothing_data() {
        QTest::addColumn<ExtractionSettings>("settings");
        QTest::addColumn<int>("skip");
        const ExtractionSettings methods[] = {
            numbers(QStringLiteral("3"), QStringLiteral("4")),
            numbers(QStringLiteral("2"), QStringLiteral("")),
            markers(QStringLiteral(";"), QStringLiteral(";")),
            markers(QStringLiteral("id"), QStringLiteral("")),
            delimited(DelimiterChoice::Comma),
        };
        const char* names[] = {"numbers", "number and marker", "markers", "marker and number",
                               "delimiter"};
        for (int i = 0; i < 5; ++i) {
            ExtractionSettings s = methods[i];
            if (i == 1) {
                s.endRule = EndpointRule::Marker;
                s.endMarker = QStringLiteral(",");
            } else if (i == 3) {
                s.endRule = EndpointRule::Number;
                s.endNumber = QStringLiteral("2");
            }
            for (const int skip : {1, 3, 60, 100000})
                QTest::addRow("%s, %d", names[i], skip) << s << skip;
        }
    }
    void skippedLinesGiveNothing() {
        QFETCH(ExtractionSettings, settings);
        QFETCH(int, skip);
        QTemporaryDir dir;
        const QStringList paths = writeFiles(dir);
        // What the files give without the skip, less the rows of the skipped lines.
        QStringList expected;
        for (const QString& event : extract(paths, {settings}, optionsOf(Cuttings[0])).events)
            if (!event.startsWith(QStringLiteral("report")) &&
                event.section(u':', 1, 1).toInt() > skip)
                expected << event;
        QVERIFY(skip > 1000 || !expected.isEmpty());
        settings.skipLines = skip;
        for (const Cutting& cutting : Cuttings) {
            QStringList events = extract(paths, {settings}, optionsOf(cutting)).events;
            events.removeIf(
                [](const QString& e) { return e.startsWith(QStringLiteral("report")); });
            QVERIFY2(events == expected, cutting.name);
        }
    }

    // Streamed files, cut ahead by several workers with little room to wait in: each is read
    // once, in order, never cut again, and gives what it gives as a plain file.
    void aStreamIsReadOnceInOrder() {
        QTemporaryDir dir;
        QStringList paths = writeFiles(dir);
        paths.removeIf([](const QString& path) { return !QFileInfo(path).isFile(); });
        const QList<ExtractionSettings> turns{delimited(DelimiterChoice::Comma)};
        const QStringList whole = extract(paths, turns, optionsOf(Cuttings[0])).events;
        for (const Cutting& cutting : Cuttings) {
            const StreamingFiles streams;
            PipelineOptions options = optionsOf(cutting);
            options.opener = &streams;
            options.bufferBytes = 512;
            QVERIFY2(extract(paths, turns, options).events == whole, cutting.name);
            QCOMPARE(streams.faults, QStringList{});
        }
    }

    // A read that fails in the middle of a file, in whichever piece and on whichever thread:
    // rows of the lines before it in order, one report at the file's read step, nothing of the
    // file after it, and the next file whole.
    void aReadFailingMidwayIsReportedAtTheReadStep_data() {
        QTest::addColumn<ExtractionSettings>("settings");
        QTest::addColumn<QString>("report");
        QTest::newRow("by delimiter")
            << delimited(DelimiterChoice::Comma) << QStringLiteral("report Device I/O error@280");
        QTest::newRow("numbers") << numbers(QStringLiteral("1"), QStringLiteral("3"))
                                 << QStringLiteral("report Device I/O error@158");
        QTest::newRow("markers") << markers(QStringLiteral(";"), QStringLiteral(";"))
                                 << QStringLiteral("report Device I/O error@232");
    }
    void aReadFailingMidwayIsReportedAtTheReadStep() {
        QFETCH(ExtractionSettings, settings);
        QFETCH(QString, report);
        QTemporaryDir dir;
        const QByteArray lines = mixedLines(300, 4);
        QStringList paths;
        for (const char* name : {"bad.txt", "good.txt"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(lines) == lines.size());
            paths << f.fileName();
        }
        const QStringList whole = extract(paths, {settings}, optionsOf(Cuttings[0])).events;
        const qsizetype badRows =
            std::find_if(whole.begin(), whole.end(),
                         [](const QString& e) { return e.startsWith(QStringLiteral("good")); }) -
            whole.begin();
        const FailingFromOffset failing(QStringLiteral("bad.txt"), std::uint64_t(lines.size()) / 2);
        for (const Cutting& cutting : Cuttings) {
            PipelineOptions options = optionsOf(cutting);
            options.opener = &failing;
            const QStringList events = extract(paths, {settings}, options).events;
            const qsizetype at = events.indexOf(report);
            QVERIFY2(at >= 0 && at < badRows, cutting.name);
            QCOMPARE(events.mid(0, at), whole.mid(0, at));
            QCOMPARE(events.mid(at + 1), whole.mid(badRows));
            // Small reads get as far as the bad stretch.
            if (cutting.readBytes < 100)
                QVERIFY2(at > badRows / 3, cutting.name);
        }
    }
};

QTEST_GUILESS_MAIN(TestPipeline)
#include "tst_pipeline.moc"
