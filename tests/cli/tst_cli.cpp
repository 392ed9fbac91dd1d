#include "tests/fakes/FailingDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>

// Runs the real tessaly-extract on real files and checks its bytes, messages and exit status.

namespace {

struct Result {
    QByteArray out;
    QStringList errLines;
    int exitCode = -1;
};

QByteArray utf16le(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

const QString TryHelp = QStringLiteral("Try 'tessaly-extract --help'.");

} // namespace

class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QByteArray readFile(const QString& name) {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    Result run(const QStringList& arguments, const QString& stdoutFile = {}, int timeoutMs = 120000,
               const std::function<void()>& inChild = {}) {
        QProcess process;
        if (inChild)
            process.setChildProcessModifier(inChild);
        process.setProgram(QStringLiteral(TESSALY_EXTRACT));
        process.setArguments(arguments);
        process.setWorkingDirectory(m_dir.path());
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(env);
        if (!stdoutFile.isEmpty())
            process.setStandardOutputFile(stdoutFile);
        process.start();
        Result result;
        // A process still running at the deadline is killed with the QProcess.
        if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
            return result;
        result.out = process.readAllStandardOutput();
        const QString err = QString::fromUtf8(process.readAllStandardError());
        result.errLines = err.split(QLatin1Char('\n'));
        if (result.errLines.last().isEmpty())
            result.errLines.removeLast();
        result.exitCode = process.exitCode();
        return result;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFileInfo(QStringLiteral(TESSALY_EXTRACT)).isExecutable());
        writeFile("plain.txt", "abc def\r\nghi jkl\n\nx\n");
        writeFile("csv.txt", "1,2,3\n4,5,6\n");
        writeFile("page.html", "<td>Price</td>\n<td>Cost</td>\nnone\n");
        writeFile("latin.txt", "\xE9t\xE9 \x80\n");
        writeFile("accent.txt", "x\xE9y\xE9z\n");
        writeFile("dashes.txt", "a-b\n-x\n");
        writeFile("-dash.txt", "p q\n");
        writeFile("empty.txt", "");
        writeFile("utf8.txt", "\xEF\xBB\xBF"
                              "caf\xC3\xA9 na\xC3\xAFve\n\xC3\xBC"
                              "ber \xE4\xB8\xAD\n");
        writeFile("wide.txt", utf16le(QStringLiteral(u"\uFEFFid \u0101\nb c\n")));
        writeFile("fits16.txt", utf16le(QStringLiteral(u"\u00FEx y\n")));
        writeFile("spaces.txt", "  one  \n\n");
        QByteArray rows; // 87,500 rows: 1,050,000 bytes of output
        for (int i = 0; i < 87500; ++i)
            rows += QByteArray::number(i).rightJustified(10, '0') + '\n';
        writeFile("rows.txt", rows);
        writeFile("latin1.txt", "y\xFCz\n");
        writeFile("euro.txt", "1\xE2\x82\xAC"
                              "2\n");
        writeFile("emoji.txt", "a\xF0\x9F\x98\x80"
                               "bc\n");
        writeFile("surrogate.txt", QByteArray("\xFF\xFE"
                                              "a\0\x00\xD8 \0b\0",
                                              10));
        writeFile("umlaut16.txt", utf16le(QStringLiteral(u"\uFEFFw\u00FCx\n")));
        writeFile("semi.txt", "abcde;xyz\n");
        writeFile("quotes.txt", "a,b;say \"hi\";c\n");
    }

    void extraction_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QStringList>("err");
        QTest::addColumn<int>("exitCode");
        using S = QStringList;
        const QByteArray plainWords("abc\r\ndef\r\nghi\r\njkl\r\n");

        QTest::newRow("space") << S{"--delimiter", "space", "plain.txt"} << plainWords << S{} << 0;
        QTest::newRow("comma joined") << S{"--delimiter", "space", "--comma", "plain.txt"}
                                      << QByteArray("abc,def,ghi,jkl") << S{} << 0;
        QTest::newRow("comma") << S{"--delimiter", "comma", "csv.txt"}
                               << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n") << S{} << 0;
        QTest::newRow("comma-space finds nothing")
            << S{"--delimiter", "comma-space", "csv.txt"} << QByteArray() << S{} << 0;
        QTest::newRow("tab finds nothing")
            << S{"--delimiter", "tab", "plain.txt"} << QByteArray() << S{} << 0;
        const QByteArray latinWords("\xC3\xA9t\xC3\xA9\r\n\xE2\x82\xAC\r\n");
        QTest::newRow("files in the order given")
            << S{"--delimiter", "space", "latin.txt", "plain.txt", "latin.txt"}
            << latinWords + plainWords + latinWords << S{} << 0;
        QTest::newRow("numbers") << S{"--start-number", "1", "--end-number", "3", "plain.txt"}
                                 << QByteArray("abc\r\nghi\r\n") << S{} << 0;
        QTest::newRow("markers") << S{"--start-marker", ">", "--end-marker", "<", "page.html"}
                                 << QByteArray("Price\r\nCost\r\n") << S{} << 0;
        QTest::newRow("values after =") << S{"--start-marker=>", "--end-marker=<", "page.html"}
                                        << QByteArray("Price\r\nCost\r\n") << S{} << 0;
        QTest::newRow("number and marker")
            << S{"--start-number", "1", "--end-marker", "<", "page.html"} << QByteArray() << S{}
            << 0;
        QTest::newRow("number and marker: one character before the marker")
            << S{"--start-number", "1", "--end-marker", ",", "csv.txt"} << QByteArray("1\r\n4\r\n")
            << S{} << 0;
        QTest::newRow("number and marker stops at the marker")
            << S{"--start-number", "3", "--end-marker", ";", "semi.txt"} << QByteArray("cde\r\n")
            << S{} << 0;
        QTest::newRow("marker and number from the marker's end")
            << S{"--start-marker", "<td>", "--end-number", "3", "page.html"}
            << QByteArray("Pri\r\nCos\r\n") << S{} << 0;
        QTest::newRow("markers of several characters")
            << S{"--start-marker", "<td>", "--end-marker", "</td>", "page.html"}
            << QByteArray("Price\r\nCost\r\n") << S{} << 0;
        QTest::newRow("value beginning with a dash")
            << S{"--other", "-", "dashes.txt"} << QByteArray("a\r\nb\r\nx\r\n") << S{} << 0;
        QTest::newRow("an option name as a value")
            << S{"--other", "--comma", "dashes.txt"} << QByteArray() << S{} << 0;
        QTest::newRow("empty other delimiter")
            << S{"--other", "", "plain.txt", "spaces.txt"}
            << QByteArray("abc def\r\nghi jkl\r\nx\r\none\r\n") << S{} << 0;
        QTest::newRow("empty value after =")
            << S{"--other=", "spaces.txt"} << QByteArray("one\r\n") << S{} << 0;
        QTest::newRow("double dash ends the options")
            << S{"--delimiter", "space", "--", "-dash.txt"} << QByteArray("p\r\nq\r\n") << S{} << 0;
        QTest::newRow("a marker outside ascii finds a stray byte")
            << S{"--start-marker", QStringLiteral(u"\u00E9"), "--end-marker",
                 QStringLiteral(u"\u00E9"), "accent.txt"}
            << QByteArray("y\r\n") << S{} << 0;
        QTest::newRow("a marker finds its character in utf-8, utf-16 and a stray byte")
            << S{"--start-marker", QStringLiteral(u"\u00FC"),
                 "--end-number",   "1",
                 "utf8.txt",       "umlaut16.txt",
                 "latin1.txt"}
            << QByteArray("b\r\nx\r\nz\r\n") << S{} << 0;
        QTest::newRow("a separator outside ascii")
            << S{"--other", QStringLiteral(u"\u20AC"), "latin.txt", "euro.txt"}
            << QByteArray("\xC3\xA9t\xC3\xA9\r\n1\r\n2\r\n") << S{} << 0;
        QTest::newRow("utf-8 input passes byte for byte")
            << S{"--other", "", "utf8.txt"}
            << QByteArray("\xEF\xBB\xBF"
                          "caf\xC3\xA9 na\xC3\xAFve\r\n\xC3\xBC"
                          "ber \xE4\xB8\xAD\r\n")
            << S{} << 0;
        QTest::newRow("positions count characters: BOM first, emoji twice")
            << S{"--start-number", "1", "--end-number", "4", "utf8.txt", "emoji.txt"}
            << QByteArray("\xEF\xBB\xBF"
                          "caf\r\n\xC3\xBC"
                          "ber\r\na\xF0\x9F\x98\x80"
                          "b\r\n")
            << S{} << 0;
        QTest::newRow("half an emoji comes out as U+FFFD")
            << S{"--start-number", "1", "--end-number", "2", "emoji.txt"}
            << QByteArray("a\xEF\xBF\xBD\r\n") << S{} << 0;
        QTest::newRow("utf-16 comes out as utf-8 without a byte order mark")
            << S{"--delimiter", "space", "wide.txt"}
            << QByteArray("\xEF\xBB\xBFid\r\n\xC4\x81\r\nb\r\nc\r\n") << S{} << 0;
        QTest::newRow("utf-16, comma joined")
            << S{"--delimiter", "space", "--comma", "wide.txt"}
            << QByteArray("\xEF\xBB\xBFid,\xC4\x81,b,c") << S{} << 0;
        QTest::newRow("utf-16 and stray bytes")
            << S{"--delimiter", "space", "fits16.txt", "latin.txt"}
            << QByteArray("\xC3\xBEx\r\ny\r\n") + latinWords << S{} << 0;
        QTest::newRow("a lone surrogate comes out as U+FFFD")
            << S{"--delimiter", "space", "surrogate.txt"}
            << QByteArray("\xEF\xBB\xBF"
                          "a\xEF\xBF\xBD\r\nb\r\n")
            << S{} << 0;
        QTest::newRow("comma joined rows that need quotes")
            << S{"--other", ";", "--comma", "quotes.txt"}
            << QByteArray("\"a,b\",\"say \"\"hi\"\"\",c") << S{} << 0;
        QTest::newRow("zero-byte file gives nothing")
            << S{"--delimiter", "space", "empty.txt"} << QByteArray() << S{} << 0;
        QTest::newRow("missing file gives nothing")
            << S{"--delimiter", "space", "gone.txt", "plain.txt"} << plainWords << S{} << 0;
        QTest::newRow("file named like an option value")
            << S{"--delimiter", "space", "-o", "-", "plain.txt"} << QByteArray() << S{} << 0;

        QTest::newRow("no file") << S{"--delimiter", "space"} << QByteArray()
                                 << S{"No files added."} << 2;
        QTest::newRow("start number missing")
            << S{"--start-number", "", "--end-number", "3", "plain.txt", "csv.txt"} << QByteArray()
            << S{"You forgot to input the start position."} << 2;
        QTest::newRow("end number missing")
            << S{"--start-number", "1", "--end-number=", "plain.txt"} << QByteArray()
            << S{"You forgot to input the end position."} << 2;
        QTest::newRow("end marker missing")
            << S{"--start-number", "1", "--end-marker", "", "plain.txt"} << QByteArray()
            << S{"You forgot to input the end character."} << 2;
        QTest::newRow("end before start")
            << S{"--start-number", "4", "--end-number", "3", "plain.txt"} << QByteArray()
            << S{"End position must be greater than start position."} << 2;
        QTest::newRow("error report, then the warning")
            << S{"--start-number", " ", "--end-number", "5", "plain.txt"} << QByteArray()
            << S{"Type mismatch at line 152", "End position must be greater than start position."}
            << 2;
        QTest::newRow("errors reported, run completes")
            << S{"--start-number", "0", "--end-number", "3", "plain.txt", "csv.txt"} << QByteArray()
            << S{"Invalid procedure call or argument at line 170",
                 "Invalid procedure call or argument at line 172"}
            << 1;
    }
    void extraction() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        QFETCH(QStringList, err);
        QFETCH(int, exitCode);
        const Result result = run(arguments);
        QCOMPARE(result.errLines, err);
        QCOMPARE(result.out, out);
        QCOMPARE(result.exitCode, exitCode);
    }

    void malformedCommandLines_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reasonPart");
        using S = QStringList;
        QTest::newRow("no method") << S{"plain.txt"} << "no extraction method";
        QTest::newRow("nothing at all") << S{} << "no extraction method";
        QTest::newRow("both methods")
            << S{"--start-number", "1", "--delimiter", "space", "plain.txt"} << "not both";
        QTest::newRow("both start rules")
            << S{"--start-number", "1", "--start-marker", "x", "plain.txt"}
            << "--start-number and --start-marker";
        QTest::newRow("both end rules") << S{"--end-number", "1", "--end-marker", "x", "plain.txt"}
                                        << "--end-number and --end-marker";
        QTest::newRow("no end")
            << S{"--start-number", "3", "plain.txt"}
            << "end of the column is missing: give --end-number or --end-marker";
        QTest::newRow("no start")
            << S{"--end-marker", "<", "page.html"}
            << "start of the column is missing: give --start-number or --start-marker";
        QTest::newRow("delimiter and other")
            << S{"--delimiter", "space", "--other", ";", "plain.txt"} << "--delimiter and --other";
        QTest::newRow("unknown delimiter")
            << S{"--delimiter", "semicolon", "plain.txt"} << "unknown delimiter 'semicolon'";
        QTest::newRow("delimiter names are exact")
            << S{"--delimiter", "Space", "plain.txt"} << "unknown delimiter 'Space'";
        QTest::newRow("unknown option")
            << S{"--delimiter", "space", "--fast", "plain.txt"} << "unknown option '--fast'";
        QTest::newRow("unknown short option") << S{"-x", "plain.txt"} << "unknown option '-x'";
        QTest::newRow("missing value")
            << S{"plain.txt", "--delimiter"} << "'--delimiter' needs a value";
        QTest::newRow("missing output name")
            << S{"--delimiter", "space", "plain.txt", "-o"} << "'-o' needs a value";
        QTest::newRow("same option twice")
            << S{"--start-number", "1", "--end-number", "2", "--start-number", "1", "plain.txt"}
            << "'--start-number' given twice";
        QTest::newRow("comma twice") << S{"--comma", "--delimiter", "space", "--comma", "plain.txt"}
                                     << "'--comma' given twice";
        QTest::newRow("output under both names")
            << S{"-o", "a", "--output", "b", "--delimiter", "space", "plain.txt"} << "given twice";
        QTest::newRow("flag with a value")
            << S{"--comma=yes", "--delimiter", "space", "plain.txt"} << "'--comma' takes no value";
    }
    void malformedCommandLines() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reasonPart);
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.errLines.size(), 2);
        QVERIFY2(result.errLines[0].startsWith(QStringLiteral("tessaly-extract: ")),
                 qPrintable(result.errLines[0]));
        QVERIFY2(result.errLines[0].contains(reasonPart), qPrintable(result.errLines[0]));
        QCOMPARE(result.errLines[1], TryHelp);
    }

    void helpDescribesEveryOption_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("-h after others") << QStringList{"--delimiter", "space", "-h", "plain.txt"};
    }
    void helpDescribesEveryOption() {
        QFETCH(QStringList, arguments);
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.errLines, QStringList());
        const QString help = QString::fromUtf8(result.out);
        QVERIFY(help.startsWith(QStringLiteral("Usage: tessaly-extract")));
        for (const char* word :
             {"--start-number", "--start-marker", "--end-number", "--end-marker", "--delimiter",
              "--other", "--comma", "--output", "--help", "comma-space", "CR LF", "EF BB BF",
              "No files added.", "Exit status", "at line"})
            QVERIFY2(help.contains(QLatin1StringView(word)), word);
    }

    void outputFileGetsTheSameBytes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("bytes");
        using S = QStringList;
        QTest::newRow("lines") << S{"--delimiter", "space", "-o", "out.txt", "plain.txt"}
                               << QByteArray("abc\r\ndef\r\nghi\r\njkl\r\n");
        QTest::newRow("comma joined, --output=")
            << S{"--comma", "--output=out.txt", "--delimiter", "comma", "csv.txt"}
            << QByteArray("1,2,3,4,5,6");
        QTest::newRow("attached short value")
            << S{"-oout.txt", "--other", "", "spaces.txt"} << QByteArray("one\r\n");
        QTest::newRow("utf-16 input") << S{"--delimiter", "space", "wide.txt", "-o", "out.txt"}
                                      << QByteArray("\xEF\xBB\xBFid\r\n\xC4\x81\r\nb\r\nc\r\n");
        QTest::newRow("no rows empties the file")
            << S{"--delimiter", "tab", "-o", "out.txt", "csv.txt"} << QByteArray();
    }
    void outputFileGetsTheSameBytes() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, bytes);
        writeFile("out.txt", "old content");
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.errLines, QStringList());
        QCOMPARE(readFile("out.txt"), bytes);
    }

    void outputFileIsLeftAloneWhenTheRunStops_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        using S = QStringList;
        QTest::newRow("warning") << S{"--start-number", "",         "--end-number", "2", "-o",
                                      "kept.txt",       "plain.txt"}
                                 << 2;
        QTest::newRow("no file") << S{"--delimiter", "space", "-o", "kept.txt"} << 2;
        QTest::newRow("malformed") << S{"--delimiter", "nope", "-o", "kept.txt", "plain.txt"} << 2;
    }
    void outputFileIsLeftAloneWhenTheRunStops() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        writeFile("kept.txt", "keep me");
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(readFile("kept.txt"), QByteArray("keep me"));
        // Nothing else is left beside it either.
        QCOMPARE(QDir(m_dir.path()).entryList({"kept.txt*"}, QDir::Files | QDir::Hidden),
                 QStringList{"kept.txt"});
    }

    void outputMayReplaceItsOwnInput() {
        writeFile("self.txt", "one two\n");
        const Result result = run({"--delimiter", "space", "-o", "self.txt", "self.txt"});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(readFile("self.txt"), QByteArray("one\r\ntwo\r\n"));
    }

    void unwritableOutputIsReported_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << QStringLiteral("no/such/folder/out.txt");
        QTest::newRow("a folder") << QStringLiteral(".");
    }
    void unwritableOutputIsReported() {
        QFETCH(QString, target);
        const Result result = run({"--delimiter", "space", "-o", target, "plain.txt"});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.errLines.size(), 1);
        QVERIFY2(result.errLines[0].startsWith(QStringLiteral("tessaly-extract: cannot write to ") +
                                               target),
                 qPrintable(result.errLines[0]));
    }

    void fullDeviceIsReported_data() {
        QTest::addColumn<bool>("asOutputOption");
        QTest::newRow("standard output") << false;
        QTest::newRow("-o") << true;
    }
    void fullDeviceIsReported() {
        QFETCH(bool, asOutputOption);
        const QFileInfo device(QStringLiteral("/dev/full"));
        if (!device.exists() || device.isFile())
            QSKIP("this system has no /dev/full device");
        QStringList arguments{"--delimiter", "space", "plain.txt"};
        if (asOutputOption)
            arguments << "-o" << device.filePath();
        const Result result = run(arguments, asOutputOption ? QString() : device.filePath());
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.errLines.size(), 1);
        QVERIFY2(result.errLines[0].startsWith(QStringLiteral("tessaly-extract: cannot write to ")),
                 qPrintable(result.errLines[0]));
        // A device named with -o is written to, never replaced by a plain file.
        QVERIFY(!QFileInfo(device.filePath()).isFile());
    }

    void outputTheDiskCannotHoldLeavesTheOldFileWhole_data() {
        QTest::addColumn<ShortDisk::Kind>("disk");
        QTest::addColumn<QString>("input");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("reason");
        // The large output is more than the writer's buffer and is cut where less is left over
        // than a file device's own buffer would quietly have taken.
        const qint64 large = (1 << 20) - 4096;
        QTest::newRow("full tmpfs, large")
            << ShortDisk::Kind::FullTmpfs << "rows.txt" << large << "No space left on device";
        QTest::newRow("full tmpfs, five bytes")
            << ShortDisk::Kind::FullTmpfs << "spaces.txt" << qint64(0) << "No space left on device";
        QTest::newRow("size limit, large")
            << ShortDisk::Kind::FileSizeLimit << "rows.txt" << large << "File too large";
        QTest::newRow("size limit, five bytes")
            << ShortDisk::Kind::FileSizeLimit << "spaces.txt" << qint64(0) << "File too large";
    }
    void outputTheDiskCannotHoldLeavesTheOldFileWhole() {
        QFETCH(ShortDisk::Kind, disk);
        QFETCH(QString, input);
        QFETCH(qint64, room);
        QFETCH(QString, reason);
        ShortDisk shortDisk(disk, m_dir.filePath(QStringLiteral("disk")));
        if (!shortDisk.unavailable().isEmpty())
            QSKIP(qPrintable(shortDisk.unavailable()));
        const QString target = shortDisk.folder() + QStringLiteral("/out.txt");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("precious") == 8);
        old.close();

        QVERIFY(shortDisk.restrict(room));
        const Result result = run({"--other", "", "-o", target, input});
        shortDisk.release();

        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.errLines, QStringList{QStringLiteral("tessaly-extract: cannot write to ") +
                                              target + QStringLiteral(": ") + reason});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("precious"));
        QCOMPARE(QDir(shortDisk.folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"out.txt"});
    }

    void outputInAFolderThatCannotBeWrittenIsWrittenInPlace_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QFile::Permissions>("filePermissions");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("after");
        using S = QStringList;
        const QFile::Permissions writable = QFile::ReadOwner | QFile::WriteOwner;
        QTest::newRow("writable: in place, the old tail cut")
            << S{"--delimiter", "space", "plain.txt"} << writable << 0
            << QByteArray("abc\r\ndef\r\nghi\r\njkl\r\n");
        QTest::newRow("a warning: untouched")
            << S{"--start-number", "", "--end-number", "2", "plain.txt"} << writable << 2
            << QByteArray("old content, longer than the new one");
        QTest::newRow("read-only: refused")
            << S{"--delimiter", "space", "plain.txt"} << QFile::Permissions(QFile::ReadOwner) << 1
            << QByteArray("old content, longer than the new one");
    }
    void outputInAFolderThatCannotBeWrittenIsWrittenInPlace() {
        QFETCH(QStringList, arguments);
        QFETCH(QFile::Permissions, filePermissions);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, after);
        const QString folder = m_dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/out.txt");
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("old content, longer than the new one") > 0);
        file.close();
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);

        QVERIFY(file.setPermissions(filePermissions));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        bool refused = false;
        {
            const PermissionBitsHold hold;
            refused = !QFile(folder + QStringLiteral("/probe")).open(QIODevice::NewOnly);
        }
        Result result;
        if (refused)
            result = run(arguments << "-o" << target, {}, 120000,
                         &PermissionBitsHold::dropPermissionOverrides);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (!refused || result.exitCode == 125)
            QSKIP("a folder cannot be made unwritable here");

        QCOMPARE(result.exitCode, exitCode);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), after);
        struct stat now {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &now), 0);
        QCOMPARE(now.st_ino, before.st_ino); // the same file, not one put in its place
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
    }

    void aPipeIsReportedWithoutBeingOpened() {
        const QString fifo = m_dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Opening a pipe without a writer blocks: should that come back, the deadline ends the run.
        const Result result = run({"--delimiter", "comma", "pipe", "csv.txt"}, {}, 20000);
        QCOMPARE(result.errLines, QStringList{"Path/File access error at line 280"});
        QCOMPARE(result.out, QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"));
        QCOMPARE(result.exitCode, 1);
    }

    void argumentsThatAreNotUtf8AreRefused() {
        // QProcess passes arguments as UTF-8, so a shell builds the raw byte.
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral("/bin/sh"),
                      {"-c", "\"$0\" --delimiter space \"$(printf 'l\\351.txt')\"",
                       QStringLiteral(TESSALY_EXTRACT)});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 2);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(err.startsWith("tessaly-extract: argument 3 is not UTF-8 text"), err.constData());
        QVERIFY(err.endsWith("Try 'tessaly-extract --help'.\n"));
    }

    void longOutputStreamsWhole() {
        QByteArray input;
        QByteArray expected;
        for (int i = 0; i < 300000; ++i) {
            const QByteArray n = QByteArray::number(i);
            input += "row" + n + " x\n";
            expected += "row" + n + "\r\n";
        }
        writeFile("long.txt", input);
        const Result result = run({"--start-number", "1", "--end-marker", " ", "long.txt"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.out == expected);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
