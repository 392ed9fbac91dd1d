// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ErrorText.h"
#include "tests/testsupport/CompressedFixtures.h"
#include "tests/testsupport/FailingDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// Runs the real tessaly-extract on real files and checks its bytes, messages and exit status.

namespace {

// What one run of the program left behind. Both runners return it untouched, with exitCode at -1,
// when the run missed its deadline or ended by a signal, so every comparison against a real status
// then fails.
struct Result {
    // Raw bytes, never decoded, so CR LF pairs, NUL bytes and the exact UTF-8 sequences are
    // compared byte for byte.
    QByteArray out;
    // From run, only a final empty piece is dropped and blank lines inside stay; from runScript,
    // every empty piece is dropped.
    QStringList errLines;
    int exitCode = -1;
};

// Writes each UTF-16 code unit of the text as two bytes, low byte first, and adds no byte order
// mark of its own: one appears only where the text starts with U+FEFF. For example "A" (0x0041)
// becomes 0x41 0x00.
QByteArray utf16le(const QString& text) {
    QByteArray bytes;
    // Iterating QChar walks code units, so a character beyond U+FFFF gives its two surrogate units
    // and four bytes, kept in order.
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The second standard-error line expected after every malformed command line, compared whole.
const QString TryHelp = QStringLiteral("Try 'tessaly-extract --help'.");

} // namespace

// Each test starts the built program as a child process and checks what it left: its stdout bytes,
// its stderr lines, its exit status and the files around it. The fixtures written by initTestCase
// live in one temporary folder for the whole run, and tests write further files (out.txt, "-",
// kept.txt) into that same folder.
class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // QVERIFY and QCOMPARE return only from this helper, so a failed write marks the test failed
    // but the caller carries on.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A short write counts as a failure, so a fixture is never silently cut.
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Gives "<missing>" when the file cannot be opened, so an absent file compares unequal to
    // every expected content, the empty one included.
    QByteArray readFile(const QString& name) {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Starts the program in the shared folder and waits for it to end. With stdoutFile set, the
    // child's stdout goes to that file and result.out comes back empty. inChild runs in the child
    // before the program starts, and `in` becomes its whole standard input.
    Result run(const QStringList& arguments, const QString& stdoutFile = {}, int timeoutMs = 120000,
               const std::function<void()>& inChild = {}, const QByteArray& in = {}) {
        QProcess process;
        if (inChild)
            process.setChildProcessModifier(inChild);
        // TESSALY_EXTRACT is the program's path given at build time.
        process.setProgram(QStringLiteral(TESSALY_EXTRACT));
        process.setArguments(arguments);
        // Relative names in the arguments resolve in the fixture folder, and messages quote them
        // as given (for example "gone.txt").
        process.setWorkingDirectory(m_dir.path());
        auto env = QProcessEnvironment::systemEnvironment();
        // Fixes the locale, so system error texts such as "No such file or directory" come out in
        // one wording whatever the machine's locale is.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(env);
        if (!stdoutFile.isEmpty())
            process.setStandardOutputFile(stdoutFile);
        process.start();
        // Standard input holds `in`, then ends: without a FILE the program reads it.
        process.write(in);
        // Without the end of input, a run that reads standard input would wait until the deadline
        // and come back as a failed Result.
        process.closeWriteChannel();
        Result result;
        // A process still running at the deadline is killed with the QProcess.
        if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
            return result;
        // The child has ended, so everything it wrote is buffered and read at once.
        result.out = process.readAllStandardOutput();
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // Splitting "a\nb\n" gives "a", "b", ""; the trailing "" is dropped next. Empty stderr
        // gives [""], which becomes an empty list, so a row that expects no messages compares
        // against S{}.
        result.errLines = err.split(QLatin1Char('\n'));
        if (result.errLines.last().isEmpty())
            result.errLines.removeLast();
        // Read only after a normal exit; exitCode is meaningless when the process crashed.
        result.exitCode = process.exitCode();
        return result;
    }

    // `script` run by /bin/sh in `folder`, with "$0" the program: for redirections.
    Result runScript(const QString& script, const QString& folder,
                     const std::function<void()>& inChild = {}) {
        QProcess process;
        if (inChild)
            process.setChildProcessModifier(inChild);
        process.setWorkingDirectory(folder);
        // With sh -c, the argument after the script becomes "$0", which is why the scripts start
        // with "$0". The deadline is fixed at 120 seconds, and no standard input is written.
        process.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), script, QStringLiteral(TESSALY_EXTRACT)});
        Result result;
        // Same rule as run: a timeout or an abnormal end returns the default Result with exit code
        // -1.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return result;
        result.out = process.readAllStandardOutput();
        // SkipEmptyParts drops blank lines anywhere, not only at the end.
        result.errLines = QString::fromUtf8(process.readAllStandardError())
                              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        result.exitCode = process.exitCode();
        return result;
    }

private Q_SLOTS:
    // Writes every fixture the data rows name. The helpers return on failure without stopping this
    // slot, so a missing fixture shows up later as a wrong result.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Without the built program every later test would fail for the same reason, so this fails
        // first.
        QVERIFY(QFileInfo(QStringLiteral(TESSALY_EXTRACT)).isExecutable());
        // Mixes CR LF and LF endings and holds an empty line and a line with no space: the rows
        // show both ending styles close a line, and show what a line without the delimiter gives.
        writeFile(QStringLiteral("plain.txt"), "abc def\r\nghi jkl\n\nx\n");
        writeFile(QStringLiteral("csv.txt"), "1,2,3\n4,5,6\n");
        writeFile(QStringLiteral("page.html"), "<td>Price</td>\n<td>Cost</td>\nnone\n");
        // Holds bytes that are not UTF-8; the rows that read it expect UTF-8 text out, gathered in
        // latinWords.
        writeFile(QStringLiteral("latin.txt"), "\xE9t\xE9 \x80\n");
        writeFile(QStringLiteral("accent.txt"), "x\xE9y\xE9z\n");
        writeFile(QStringLiteral("dashes.txt"), "a-b\n-x\n");
        // A name that begins with a dash, read in the row that puts it after "--".
        writeFile(QStringLiteral("-dash.txt"), "p q\n");
        writeFile(QStringLiteral("empty.txt"), "");
        // Begins with the UTF-8 byte order mark. The rows show it is never written out, yet it
        // still takes a position when positions are counted.
        writeFile(QStringLiteral("utf8.txt"), "\xEF\xBB\xBF"
                                              "caf\xC3\xA9 na\xC3\xAFve\n\xC3\xBC"
                                              "ber \xE4\xB8\xAD\n");
        // UTF-16 little endian with a byte order mark, built by utf16le.
        writeFile(QStringLiteral("wide.txt"), utf16le(QStringLiteral(u"\uFEFFid \u0101\nb c\n")));
        // UTF-16 little endian without a byte order mark, which the rows still expect to be read
        // as UTF-16.
        writeFile(QStringLiteral("fits16.txt"), utf16le(QStringLiteral(u"\u00FEx y\n")));
        // Spaces around the value and a trailing empty line, used to show whole lines come out
        // trimmed and empty ones are dropped.
        writeFile(QStringLiteral("spaces.txt"), "  one  \n\n");
        QByteArray rows; // 87,500 rows: 1,050,000 bytes of output
        // Each row is i padded with zeros to ten digits: 11 bytes in the file with LF, 12 bytes
        // out with CR LF, so 87,500 × 12 = 1,050,000.
        for (int i = 0; i < 87500; ++i)
            rows += QByteArray::number(i).rightJustified(10, '0') + '\n';
        writeFile(QStringLiteral("rows.txt"), rows);
        writeFile(QStringLiteral("latin1.txt"), "y\xFCz\n");
        writeFile(QStringLiteral("euro.txt"), "1\xE2\x82\xAC"
                                              "2\n");
        // A four-byte UTF-8 sequence between "a" and "bc"; the position rows count it as two.
        writeFile(QStringLiteral("emoji.txt"), "a\xF0\x9F\x98\x80"
                                               "bc\n");
        // The explicit length of 10 keeps the NUL bytes that a plain literal would stop at. After
        // the two-byte little-endian byte order mark come four code units, one of them the lone
        // surrogate the row reads.
        writeFile(QStringLiteral("surrogate.txt"), QByteArray("\xFF\xFE"
                                                              "a\0\x00\xD8 \0b\0",
                                                              10));
        writeFile(QStringLiteral("umlaut16.txt"), utf16le(QStringLiteral(u"\uFEFFw\u00FCx\n")));
        writeFile(QStringLiteral("semi.txt"), "abcde;xyz\n");
        // A quoted field holding a comma, an empty last field, and a final line of empty fields;
        // the table rows use these.
        writeFile(QStringLiteral("people.csv"),
                  "id,name,price\n1,\"Smith, John\",12\n2,Doe,\n,,\n");
        // Values holding a comma and double quotes, so a comma-joined output has to quote them.
        writeFile(QStringLiteral("quotes.txt"), "a,b;say \"hi\";c\n");
        // Line 2 is read by its decoded characters (a stray byte), line 3 gives nothing.
        writeFile(QStringLiteral("mixed.txt"), "a b\r\n\xE9 c\nx\ny z\n");
    }

    // Each row runs the program on fixture files with no standard input and gives the exact stdout
    // bytes, stderr lines and exit status. Every value comes out on its own line ended by CR LF,
    // except with --comma, which joins all values with commas and writes no line end at all.
    void extraction_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QStringList>("err");
        QTest::addColumn<int>("exitCode");
        using S = QStringList;
        // plain.txt split at spaces. The line "x" and the empty line hold no space and give
        // nothing, so a line without the delimiter is left out rather than written whole.
        const QByteArray plainWords("abc\r\ndef\r\nghi\r\njkl\r\n");

        QTest::newRow("space") << S{QStringLiteral("--delimiter"), QStringLiteral("space"),
                                    QStringLiteral("plain.txt")}
                               << plainWords << S{} << 0;
        // All four values are joined in one output with no CR LF, not even at the end.
        QTest::newRow("comma joined") << S{QStringLiteral("--delimiter"), QStringLiteral("space"),
                                           QStringLiteral("--comma"), QStringLiteral("plain.txt")}
                                      << QByteArray("abc,def,ghi,jkl") << S{} << 0;
        QTest::newRow("comma") << S{QStringLiteral("--delimiter"), QStringLiteral("comma"),
                                    QStringLiteral("csv.txt")}
                               << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n") << S{} << 0;
        // No comma in csv.txt is followed by a space, so nothing matches; finding nothing is not
        // an error and the status stays 0.
        QTest::newRow("comma-space finds nothing")
            << S{QStringLiteral("--delimiter"), QStringLiteral("comma-space"),
                 QStringLiteral("csv.txt")}
            << QByteArray() << S{} << 0;
        QTest::newRow("tab finds nothing")
            << S{QStringLiteral("--delimiter"), QStringLiteral("tab"), QStringLiteral("plain.txt")}
            << QByteArray() << S{} << 0;
        const QByteArray latinWords("\xC3\xA9t\xC3\xA9\r\n\xE2\x82\xAC\r\n");
        // Files are read one after another in the order given, and a file named twice is read
        // twice.
        QTest::newRow("files in the order given")
            << S{QStringLiteral("--delimiter"), QStringLiteral("space"),
                 QStringLiteral("latin.txt"), QStringLiteral("plain.txt"),
                 QStringLiteral("latin.txt")}
            << latinWords + plainWords + latinWords << S{} << 0;
        // Positions count from 1 and both ends are included: 1 to 3 of "abc def" gives "abc". The
        // line "x" and the empty line are shorter than the end and give nothing.
        QTest::newRow("numbers") << S{QStringLiteral("--start-number"), QStringLiteral("1"),
                                      QStringLiteral("--end-number"), QStringLiteral("3"),
                                      QStringLiteral("plain.txt")}
                                 << QByteArray("abc\r\nghi\r\n") << S{} << 0;
        // The value is the text between the start marker and the next end marker: "<td>Price</td>"
        // gives "Price"; "none" holds neither and gives nothing.
        QTest::newRow("markers") << S{QStringLiteral("--start-marker"), QStringLiteral(">"),
                                      QStringLiteral("--end-marker"), QStringLiteral("<"),
                                      QStringLiteral("page.html")}
                                 << QByteArray("Price\r\nCost\r\n") << S{} << 0;
        QTest::newRow("values after =")
            << S{QStringLiteral("--start-marker=>"), QStringLiteral("--end-marker=<"),
                 QStringLiteral("page.html")}
            << QByteArray("Price\r\nCost\r\n") << S{} << 0;
        // In page.html "<" is the first character, so nothing lies between position 1 and the
        // marker and no row comes out; the next row shows one character before the marker.
        QTest::newRow("number and marker")
            << S{QStringLiteral("--start-number"), QStringLiteral("1"),
                 QStringLiteral("--end-marker"), QStringLiteral("<"), QStringLiteral("page.html")}
            << QByteArray() << S{} << 0;
        QTest::newRow("number and marker: one character before the marker")
            << S{QStringLiteral("--start-number"), QStringLiteral("1"),
                 QStringLiteral("--end-marker"), QStringLiteral(","), QStringLiteral("csv.txt")}
            << QByteArray("1\r\n4\r\n") << S{} << 0;
        // "abcde;xyz" from position 3 up to the ";" gives "cde"; the marker itself is not
        // included.
        QTest::newRow("number and marker stops at the marker")
            << S{QStringLiteral("--start-number"), QStringLiteral("3"),
                 QStringLiteral("--end-marker"), QStringLiteral(";"), QStringLiteral("semi.txt")}
            << QByteArray("cde\r\n") << S{} << 0;
        // With a start marker, the end number counts from just after the marker: "<td>Price" with
        // 3 gives "Pri".
        QTest::newRow("marker and number from the marker's end")
            << S{QStringLiteral("--start-marker"), QStringLiteral("<td>"),
                 QStringLiteral("--end-number"), QStringLiteral("3"), QStringLiteral("page.html")}
            << QByteArray("Pri\r\nCos\r\n") << S{} << 0;
        QTest::newRow("markers of several characters")
            << S{QStringLiteral("--start-marker"), QStringLiteral("<td>"),
                 QStringLiteral("--end-marker"), QStringLiteral("</td>"),
                 QStringLiteral("page.html")}
            << QByteArray("Price\r\nCost\r\n") << S{} << 0;
        // "-" is taken as the value of --other even though it begins with a dash. "a-b" gives a
        // and b, while "-x" gives only x, so the empty piece before a leading separator is
        // dropped.
        QTest::newRow("value beginning with a dash")
            << S{QStringLiteral("--other"), QStringLiteral("-"), QStringLiteral("dashes.txt")}
            << QByteArray("a\r\nb\r\nx\r\n") << S{} << 0;
        // "--comma" here is the separator text, not the flag, and no line of dashes.txt contains
        // it.
        QTest::newRow("an option name as a value")
            << S{QStringLiteral("--other"), QStringLiteral("--comma"), QStringLiteral("dashes.txt")}
            << QByteArray() << S{} << 0;
        // An empty separator gives each line whole, trimmed of spaces on both sides; empty lines
        // are dropped across both files.
        QTest::newRow("empty other delimiter")
            << S{QStringLiteral("--other"), QStringLiteral(""), QStringLiteral("plain.txt"),
                 QStringLiteral("spaces.txt")}
            << QByteArray("abc def\r\nghi jkl\r\nx\r\none\r\n") << S{} << 0;
        QTest::newRow("empty value after =")
            << S{QStringLiteral("--other="), QStringLiteral("spaces.txt")} << QByteArray("one\r\n")
            << S{} << 0;
        // Everything after "--" is a file, so "-dash.txt" is read rather than refused as an
        // option.
        QTest::newRow("double dash ends the options")
            << S{QStringLiteral("--delimiter"), QStringLiteral("space"), QStringLiteral("--"),
                 QStringLiteral("-dash.txt")}
            << QByteArray("p\r\nq\r\n") << S{} << 0;
        // A marker given as a character outside ASCII also matches the stray byte in accent.txt
        // that stands for it.
        QTest::newRow("a marker outside ascii finds a stray byte")
            << S{QStringLiteral("--start-marker"), QStringLiteral(u"\u00E9"),
                 QStringLiteral("--end-marker"), QStringLiteral(u"\u00E9"),
                 QStringLiteral("accent.txt")}
            << QByteArray("y\r\n") << S{} << 0;
        // The same marker is found in UTF-8, UTF-16 and stray-byte input, and each file gives the
        // one character after it. The first line of utf8.txt lacks the marker and gives nothing.
        QTest::newRow("a marker finds its character in utf-8, utf-16 and a stray byte")
            << S{QStringLiteral("--start-marker"), QStringLiteral(u"\u00FC"),
                 QStringLiteral("--end-number"),   QStringLiteral("1"),
                 QStringLiteral("utf8.txt"),       QStringLiteral("umlaut16.txt"),
                 QStringLiteral("latin1.txt")}
            << QByteArray("b\r\nx\r\nz\r\n") << S{} << 0;
        // A separator outside ASCII splits lines in both files, and an empty piece left after it
        // gives nothing.
        QTest::newRow("a separator outside ascii")
            << S{QStringLiteral("--other"), QStringLiteral(u"\u20AC"), QStringLiteral("latin.txt"),
                 QStringLiteral("euro.txt")}
            << QByteArray("\xC3\xA9t\xC3\xA9\r\n1\r\n2\r\n") << S{} << 0;
        // Apart from the byte order mark, which is dropped, and the line ends, which become CR LF,
        // UTF-8 input comes out unchanged.
        QTest::newRow("utf-8 input passes byte for byte")
            << S{QStringLiteral("--other"), QStringLiteral(""), QStringLiteral("utf8.txt")}
            << QByteArray("caf\xC3\xA9 na\xC3\xAFve\r\n\xC3\xBC"
                          "ber \xE4\xB8\xAD\r\n")
            << S{} << 0;
        // Positions count UTF-16 code units, with the byte order mark at position 1: 1 to 4 of
        // utf8.txt's first line gives "caf". In emoji.txt the four-byte character fills positions
        // 2 and 3, so 1 to 4 gives a, that character and b.
        QTest::newRow("positions count characters: BOM first, emoji twice")
            << S{QStringLiteral("--start-number"), QStringLiteral("1"),
                 QStringLiteral("--end-number"),   QStringLiteral("4"),
                 QStringLiteral("utf8.txt"),       QStringLiteral("emoji.txt")}
            << QByteArray("caf\r\n\xC3\xBC"
                          "ber\r\na\xF0\x9F\x98\x80"
                          "b\r\n")
            << S{} << 0;
        // Ending at 2 cuts between the character's two code units; the lone half is written as the
        // UTF-8 bytes of U+FFFD.
        QTest::newRow("half an emoji comes out as U+FFFD")
            << S{QStringLiteral("--start-number"), QStringLiteral("1"),
                 QStringLiteral("--end-number"), QStringLiteral("2"), QStringLiteral("emoji.txt")}
            << QByteArray("a\xEF\xBF\xBD\r\n") << S{} << 0;
        QTest::newRow("utf-16 comes out as utf-8 without a byte order mark")
            << S{QStringLiteral("--delimiter"), QStringLiteral("space"), QStringLiteral("wide.txt")}
            << QByteArray("id\r\n\xC4\x81\r\nb\r\nc\r\n") << S{} << 0;
        QTest::newRow("utf-16, comma joined")
            << S{QStringLiteral("--delimiter"), QStringLiteral("space"), QStringLiteral("--comma"),
                 QStringLiteral("wide.txt")}
            << QByteArray("id,\xC4\x81,b,c") << S{} << 0;
        // fits16.txt has no byte order mark yet comes out as UTF-16 text, while latin.txt after it
        // keeps its own reading, so the reading is chosen file by file.
        QTest::newRow("utf-16 and stray bytes")
            << S{QStringLiteral("--delimiter"), QStringLiteral("space"),
                 QStringLiteral("fits16.txt"), QStringLiteral("latin.txt")}
            << QByteArray("\xC3\xBEx\r\ny\r\n") + latinWords << S{} << 0;
        // The lone surrogate between "a" and the space becomes U+FFFD; the rest of the file is
        // read on.
        QTest::newRow("a lone surrogate comes out as U+FFFD")
            << S{QStringLiteral("--delimiter"), QStringLiteral("space"),
                 QStringLiteral("surrogate.txt")}
            << QByteArray("a\xEF\xBF\xBD\r\nb\r\n") << S{} << 0;
        // Joined values that hold a comma or a quote are put in double quotes, and each quote
        // inside is doubled.
        QTest::newRow("comma joined rows that need quotes")
            << S{QStringLiteral("--other"), QStringLiteral(";"), QStringLiteral("--comma"),
                 QStringLiteral("quotes.txt")}
            << QByteArray("\"a,b\",\"say \"\"hi\"\"\",c") << S{} << 0;
        // A zero-byte file gives no output and status 0.
        QTest::newRow("zero-byte file gives nothing")
            << S{QStringLiteral("--delimiter"), QStringLiteral("space"),
                 QStringLiteral("empty.txt")}
            << QByteArray() << S{} << 0;
        // "-" right after -o is its value, so the rows go to a file of that name and stdout stays
        // empty.
        QTest::newRow("file named like an option value")
            << S{QStringLiteral("--delimiter"), QStringLiteral("space"), QStringLiteral("-o"),
                 QStringLiteral("-"), QStringLiteral("plain.txt")}
            << QByteArray() << S{} << 0;
        QTest::newRow("-n: the line number first")
            << S{QStringLiteral("-n"), QStringLiteral("--delimiter"), QStringLiteral("space"),
                 QStringLiteral("mixed.txt")}
            << QByteArray("1:a\r\n1:b\r\n2:\xC3\xA9\r\n2:c\r\n4:y\r\n4:z\r\n") << S{} << 0;
        // The name is written exactly as given ("./csv.txt", not normalised); wide.txt holds no
        // comma and adds no rows.
        QTest::newRow("-H: the file as given first")
            << S{QStringLiteral("--with-filename"), QStringLiteral("--delimiter"),
                 QStringLiteral("comma"), QStringLiteral("./csv.txt"), QStringLiteral("wide.txt")}
            << QByteArray("./csv.txt:1\r\n./csv.txt:2\r\n./csv.txt:3\r\n./csv.txt:4\r\n"
                          "./csv.txt:5\r\n./csv.txt:6\r\n")
            << S{} << 0;
        // With both flags the prefix is the name, a colon, the line number and a colon; wide.txt
        // has no markers and adds nothing.
        QTest::newRow("-Hn: file, then line, as grep writes them")
            << S{QStringLiteral("-Hn"),     QStringLiteral("--start-marker"),
                 QStringLiteral(">"),       QStringLiteral("--end-marker"),
                 QStringLiteral("<"),       QStringLiteral("page.html"),
                 QStringLiteral("wide.txt")}
            << QByteArray("page.html:1:Price\r\npage.html:2:Cost\r\n") << S{} << 0;
        // Each row is "csv.txt", a NUL, then for example "1:1" and CR LF: 8 + 3 + 2 = 13 bytes,
        // six rows in all. The explicit length keeps the NULs, and the NUL is written as \000 with
        // three digits so the digit after it is not taken into the escape.
        QTest::newRow("-Z: a NUL after the name, not a colon")
            << S{QStringLiteral("-HnZ"), QStringLiteral("--delimiter"), QStringLiteral("comma"),
                 QStringLiteral("csv.txt")}
            << QByteArray("csv.txt\0001:1\r\ncsv.txt\0001:2\r\ncsv.txt\0001:3\r\n"
                          "csv.txt\0002:4\r\ncsv.txt\0002:5\r\ncsv.txt\0002:6\r\n",
                          6 * 13)
            << S{} << 0;
        // --null changes only the separator after a file name, so without -H the output is the
        // plain comma split.
        QTest::newRow("--null without -H changes nothing")
            << S{QStringLiteral("--null"), QStringLiteral("--delimiter"), QStringLiteral("comma"),
                 QStringLiteral("csv.txt")}
            << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n") << S{} << 0;
        // With --comma every joined value carries its own file and line prefix.
        QTest::newRow("-nH from utf-16, joined by commas")
            << S{QStringLiteral("-nH"), QStringLiteral("--comma"), QStringLiteral("--delimiter"),
                 QStringLiteral("space"), QStringLiteral("wide.txt")}
            << QByteArray("wide.txt:1:id,wide.txt:1:\xC4\x81,wide.txt:2:b,"
                          "wide.txt:2:c")
            << S{} << 0;

        // An empty start number stops the run with status 2 before any file is read, so csv.txt
        // gives nothing either.
        QTest::newRow("start number missing")
            << S{QStringLiteral("--start-number"), QStringLiteral(""),
                 QStringLiteral("--end-number"),   QStringLiteral("3"),
                 QStringLiteral("plain.txt"),      QStringLiteral("csv.txt")}
            << QByteArray() << S{QStringLiteral("You forgot to input the start position.")} << 2;
        // "--end-number=" gives an empty value, which is reported like a missing one.
        QTest::newRow("end number missing")
            << S{QStringLiteral("--start-number"), QStringLiteral("1"),
                 QStringLiteral("--end-number="), QStringLiteral("plain.txt")}
            << QByteArray() << S{QStringLiteral("You forgot to input the end position.")} << 2;
        QTest::newRow("end marker missing")
            << S{QStringLiteral("--start-number"), QStringLiteral("1"),
                 QStringLiteral("--end-marker"), QStringLiteral(""), QStringLiteral("plain.txt")}
            << QByteArray() << S{QStringLiteral("You forgot to input the end character.")} << 2;
        QTest::newRow("end before start")
            << S{QStringLiteral("--start-number"), QStringLiteral("4"),
                 QStringLiteral("--end-number"), QStringLiteral("3"), QStringLiteral("plain.txt")}
            << QByteArray()
            << S{QStringLiteral("End position must be greater than start position.")} << 2;
        // A start that is not a number gives one report line first, then the same warning as an
        // end before the start, with status 2.
        QTest::newRow("error report, then the warning")
            << S{QStringLiteral("--start-number"), QStringLiteral(" "),
                 QStringLiteral("--end-number"), QStringLiteral("5"), QStringLiteral("plain.txt")}
            << QByteArray()
            << S{QStringLiteral("Type mismatch at line 152"),
                 QStringLiteral("End position must be greater than start position.")}
            << 2;
        // Here the two reports do not stop the run: it goes to its end and exits with 1 rather
        // than 2.
        QTest::newRow("errors reported, run completes")
            << S{QStringLiteral("--start-number"), QStringLiteral("0"),
                 QStringLiteral("--end-number"),   QStringLiteral("3"),
                 QStringLiteral("plain.txt"),      QStringLiteral("csv.txt")}
            << QByteArray()
            << S{QStringLiteral("Invalid procedure call or argument at line 170"),
                 QStringLiteral("Invalid procedure call or argument at line 172")}
            << 1;
        // Tables: a row per line, its cells joined by a tab, or in the comma file's layout.
        const auto words = [](const char* text) { return QString::fromUtf8(text).split(u' '); };
        // --fields lists fields in the order they come out, here field 3 before field 2, joined by
        // a tab. --quoted keeps "Smith, John" as one field without its quotes. The header line is
        // a row like any other, "2,Doe," gives an empty first cell, and ",," gives no row at all.
        QTest::newRow("fields as columns")
            << words("--delimiter comma --fields 3,2 --quoted people.csv")
            << QByteArray("price\tname\r\n12\tSmith, John\r\n\tDoe\r\n") << S{} << 0;
        // In the comma layout a header row comes first, then file and line as ordinary cells; a
        // cell holding a comma is quoted again.
        QTest::newRow("comma table with file and line")
            << words("-Hn --comma --delimiter comma --fields 3,2 --quoted people.csv")
            << QByteArray("File,Line,field 3,field 2\r\npeople.csv,1,price,name\r\n"
                          "people.csv,2,12,\"Smith, John\"\r\npeople.csv,3,,Doe\r\n")
            << S{} << 0;
        // Two position columns make two cells per row, joined by a tab. "none" gives no first cell
        // but "non" for the second, so its row begins with the tab.
        QTest::newRow("two position columns")
            << words("--start-marker <td> --end-marker </td> --start-number 1 --end-number 3 "
                     "page.html")
            << QByteArray("Price\t<td\r\nCost\t<td\r\n\tnon\r\n") << S{} << 0;
    }
    // Stderr is compared before stdout, so a failing row reports the program's messages first.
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

    // Each format, whole and damaged: the rows of the text up to the damage; a damaged file is
    // reported and the exit status says so.
    void compressedFiles_data() { compressed::addCompressedRows(); }
    // Each format comes from the compressed fixtures as a tool name and a case. It is always
    // stored under the same name, so only the bytes tell the formats apart.
    void compressedFiles() {
        QFETCH(QString, tool);
        QFETCH(int, which);
        using compressed::Case;
        const compressed::Fixture fixture = compressed::fixture(tool, Case(which));
        QVERIFY(!fixture.stored.isEmpty());
        writeFile(QStringLiteral("in.log.z"), fixture.stored);
        const Result result =
            run({QStringLiteral("--start-number"), QStringLiteral("1"),
                 QStringLiteral("--end-number"), QStringLiteral("6"), QStringLiteral("in.log.z")});
        // The expected rows follow the position rule for 1 to 6: the first six characters of every
        // line at least six long, each with CR LF; shorter lines give nothing.
        QByteArray rows;
        for (const QByteArray& line : compressed::linesOf(fixture.text))
            if (line.size() >= 6)
                rows += line.left(6) + "\r\n";
        switch (Case(which)) {
        case Case::Whole:
        case Case::TwoStreams:
        case Case::Empty:
            QCOMPARE(result.errLines, QStringList{});
            QCOMPARE(result.out, rows);
            QCOMPARE(result.exitCode, 0);
            break;
        case Case::CutOff:
        case Case::Corrupt: {
            const QString why = Case(which) == Case::CutOff ? ErrorText::InputPastEndOfFile
                                                            : ErrorText::DeviceIOError;
            QCOMPARE(result.errLines, QStringList{why + QStringLiteral(" at line 158")});
            // What a corrupt stream gives before its check fails need not be its text.
            QVERIFY(result.out.size() > 8000);
            if (Case(which) == Case::CutOff)
                QVERIFY(rows.startsWith(result.out));
            QCOMPARE(result.out.left(8000), rows.left(8000));
            // Damage gives status 1, the same as a missing file, not the 2 of a malformed command
            // line.
            QCOMPARE(result.exitCode, 1);
            break;
        }
        }
    }

    // Standard input (no FILE, or "-"), missing and unreadable FILEs, and the exit statuses.
    void inputsAndExitStatus_data() {
        // Like extraction_data, plus the bytes given as standard input.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QStringList>("err");
        QTest::addColumn<int>("exitCode");
        using S = QStringList;
        const QString space = QStringLiteral("--delimiter=space");
        const QByteArray plainWords("abc\r\ndef\r\nghi\r\njkl\r\n");
        // With no FILE, standard input is read, and its CR LF and LF endings both close a line.
        QTest::newRow("no FILE reads standard input")
            << S{space} << QByteArray("a b\r\nc d\n") << QByteArray("a\r\nb\r\nc\r\nd\r\n") << S{}
            << 0;
        // "-" reads standard input where it stands among the files. The final "x y" has no line
        // end and is still read.
        QTest::newRow("- among the files, in its place")
            << S{space, QStringLiteral("spaces.txt"), QStringLiteral("-"),
                 QStringLiteral("plain.txt")}
            << QByteArray("x y") << QByteArray("one\r\nx\r\ny\r\n") + plainWords << S{} << 0;
        // -H names standard input "(standard input)".
        QTest::newRow("-H names it (standard input)")
            << S{QStringLiteral("-Hn"), space} << QByteArray("p o\nq r\n")
            << QByteArray("(standard input):1:p\r\n(standard input):1:o\r\n"
                          "(standard input):2:q\r\n"
                          "(standard input):2:r\r\n")
            << S{} << 0;
        // UTF-16 is recognised on standard input as in a file.
        QTest::newRow("utf-16 on standard input")
            << S{space, QStringLiteral("-")} << utf16le(QStringLiteral(u"\uFEFFid \u0101\n"))
            << QByteArray("id\r\n\xC4\x81\r\n") << S{} << 0;
        QTest::newRow("empty standard input")
            << S{space} << QByteArray() << QByteArray() << S{} << 0;
        // Each missing file gives one message, "name: system error", and the files after it are
        // still read; any such miss makes the status 1.
        QTest::newRow("a missing FILE is told, the others are read, status 1")
            << S{space, QStringLiteral("gone.txt"), QStringLiteral("plain.txt"),
                 QStringLiteral("no/such.txt")}
            << QByteArray() << plainWords
            << S{QStringLiteral("tessaly-extract: gone.txt: No such file or directory"),
                 QStringLiteral("tessaly-extract: no/such.txt: No such file or directory")}
            << 1;
        // "./-" is the file named "-" written before each row, so it gives "p q" while standard
        // input is left unread.
        QTest::newRow("./- is the file named -")
            << S{space, QStringLiteral("./-")} << QByteArray("in put") << QByteArray("p\r\nq\r\n")
            << S{} << 0;
        // A command line refused with status 2 leaves standard input unread and writes nothing.
        QTest::newRow("a malformed command line reads nothing")
            << S{QStringLiteral("--delimiter=none")} << QByteArray("a b") << QByteArray()
            << S{QStringLiteral("tessaly-extract: unknown delimiter 'none': use space, "
                                "comma-space, comma or tab, or --other TEXT"),
                 TryHelp}
            << 2;
        // Skipped lines still count: the first line written is numbered 2.
        QTest::newRow("--skip-lines on standard input, numbered from its first line")
            << S{QStringLiteral("-n"), QStringLiteral("--skip-lines=1"), space}
            << QByteArray("id name\n1 a\n") << QByteArray("2:1\r\n2:a\r\n") << S{} << 0;
        // "-1" is taken as the value of --skip-lines and refused as a count.
        QTest::newRow("--skip-lines needs a number")
            << S{QStringLiteral("--skip-lines"), QStringLiteral("-1"), space} << QByteArray()
            << QByteArray()
            << S{QStringLiteral("tessaly-extract: --skip-lines needs a number of lines, 0 or "
                                "more, not '-1'"),
                 TryHelp}
            << 2;
        // TESSALY_VERSION is joined to the literal at build time; --version writes one line with
        // LF, not CR LF.
        QTest::newRow("--version")
            << S{QStringLiteral("--version")} << QByteArray()
            << QByteArray("tessaly-extract " TESSALY_VERSION "\n") << S{} << 0;
    }
    void inputsAndExitStatus() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        QFETCH(QStringList, err);
        QFETCH(int, exitCode);
        // Written before every row, so the "./-" row reads "p q" whatever an earlier test left in
        // that file.
        writeFile(QStringLiteral("-"), "p q\n");
        // The default deadline and child step are given only because `in` is the fifth parameter.
        const Result result = run(arguments, {}, 120000, {}, in);
        QCOMPARE(result.errLines, err);
        QCOMPARE(result.out, out);
        QCOMPARE(result.exitCode, exitCode);
    }

    // A FILE that is there but may not be read is told like a missing one.
    void anUnreadableFileIsTold() {
        // Read permission does not stop the superuser, so the refusal cannot be shown.
        if (::geteuid() == 0)
            QSKIP("the superuser reads every file");
        writeFile(QStringLiteral("locked.txt"), "a b\n");
        // Only the owner's write bit is left, so opening for reading fails with "Permission
        // denied".
        QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("locked.txt")),
                                      QFileDevice::WriteOwner));
        const Result result = run({QStringLiteral("--delimiter=space"),
                                   QStringLiteral("locked.txt"), QStringLiteral("csv.txt")});
        // Reported in the same form as a missing file; csv.txt is still read, and it adds no
        // output under the space split.
        QCOMPARE(result.errLines,
                 QStringList{QStringLiteral("tessaly-extract: locked.txt: Permission denied")});
        QCOMPARE(result.exitCode, 1);
    }

    // Each row gives a command line that is refused and a piece of text its first message must
    // contain.
    void malformedCommandLines_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reasonPart");
        using S = QStringList;
        // A file with no extraction method is refused, as is an empty command line.
        QTest::newRow("no method") << S{QStringLiteral("plain.txt")} << "no extraction method";
        QTest::newRow("nothing at all") << S{} << "no extraction method";
        QTest::newRow("both methods") << S{QStringLiteral("--start-number"), QStringLiteral("1"),
                                           QStringLiteral("--delimiter"), QStringLiteral("space"),
                                           QStringLiteral("plain.txt")}
                                      << "not both";
        QTest::newRow("both start rules")
            << S{QStringLiteral("--start-number"), QStringLiteral("1"),
                 QStringLiteral("--start-marker"), QStringLiteral("x"), QStringLiteral("plain.txt")}
            << "--start-number and --start-marker";
        QTest::newRow("both end rules")
            << S{QStringLiteral("--end-number"), QStringLiteral("1"),
                 QStringLiteral("--end-marker"), QStringLiteral("x"), QStringLiteral("plain.txt")}
            << "--end-number and --end-marker";
        QTest::newRow("no end")
            << S{QStringLiteral("--start-number"), QStringLiteral("3"), QStringLiteral("plain.txt")}
            << "end of the column is missing: give --end-number or --end-marker";
        QTest::newRow("no start")
            << S{QStringLiteral("--end-marker"), QStringLiteral("<"), QStringLiteral("page.html")}
            << "start of the column is missing: give --start-number or --start-marker";
        QTest::newRow("delimiter and other")
            << S{QStringLiteral("--delimiter"), QStringLiteral("space"), QStringLiteral("--other"),
                 QStringLiteral(";"), QStringLiteral("plain.txt")}
            << "--delimiter and --other";
        QTest::newRow("unknown delimiter")
            << S{QStringLiteral("--delimiter"), QStringLiteral("semicolon"),
                 QStringLiteral("plain.txt")}
            << "unknown delimiter 'semicolon'";
        QTest::newRow("delimiter names are exact")
            << S{QStringLiteral("--delimiter"), QStringLiteral("Space"),
                 QStringLiteral("plain.txt")}
            << "unknown delimiter 'Space'";
        QTest::newRow("unknown option") << S{QStringLiteral("--delimiter"), QStringLiteral("space"),
                                             QStringLiteral("--fast"), QStringLiteral("plain.txt")}
                                        << "unknown option '--fast'";
        QTest::newRow("unknown short option")
            << S{QStringLiteral("-x"), QStringLiteral("plain.txt")} << "unknown option '-x'";
        // An option at the end with no value after it is refused.
        QTest::newRow("missing value")
            << S{QStringLiteral("plain.txt"), QStringLiteral("--delimiter")}
            << "'--delimiter' needs a value";
        QTest::newRow("missing output name")
            << S{QStringLiteral("--delimiter"), QStringLiteral("space"),
                 QStringLiteral("plain.txt"), QStringLiteral("-o")}
            << "'-o' needs a value";
        // A start after a whole column begins the next column.
        QTest::newRow("second column without its end")
            << S{QStringLiteral("--start-number"), QStringLiteral("1"),
                 QStringLiteral("--end-number"),   QStringLiteral("2"),
                 QStringLiteral("--start-number"), QStringLiteral("1"),
                 QStringLiteral("plain.txt")}
            << "end of the column is missing";
        // A flag named twice is refused, even with other options in between.
        QTest::newRow("comma twice")
            << S{QStringLiteral("--comma"), QStringLiteral("--delimiter"), QStringLiteral("space"),
                 QStringLiteral("--comma"), QStringLiteral("plain.txt")}
            << "'--comma' given twice";
        // -o and --output name the same option, so giving both counts as giving it twice.
        QTest::newRow("output under both names")
            << S{QStringLiteral("-o"),          QStringLiteral("a"),
                 QStringLiteral("--output"),    QStringLiteral("b"),
                 QStringLiteral("--delimiter"), QStringLiteral("space"),
                 QStringLiteral("plain.txt")}
            << "given twice";
        // Grouped short flags are checked one by one; the unknown one is named alone.
        QTest::newRow("unknown flag among short flags")
            << S{QStringLiteral("-Hx"), QStringLiteral("--delimiter"), QStringLiteral("space"),
                 QStringLiteral("plain.txt")}
            << "unknown option '-x'";
        QTest::newRow("fields without a delimiter")
            << S{QStringLiteral("--fields"),       QStringLiteral("1"),
                 QStringLiteral("--start-number"), QStringLiteral("1"),
                 QStringLiteral("--end-number"),   QStringLiteral("2")}
            << "--fields and --quoted work with --delimiter";
        QTest::newRow("quoted without fields")
            << S{QStringLiteral("--quoted"), QStringLiteral("--delimiter"), QStringLiteral("comma")}
            << "--quoted needs --fields";
        QTest::newRow("not a field list")
            << S{QStringLiteral("--fields"), QStringLiteral("2,x"), QStringLiteral("--delimiter"),
                 QStringLiteral("comma")}
            << "--fields '2,x': ";
        // -H with --fields gives a row several columns, which -Z does not allow.
        QTest::newRow("-Z with several columns")
            << S{QStringLiteral("-HZ"), QStringLiteral("--fields"), QStringLiteral("1"),
                 QStringLiteral("--delimiter"), QStringLiteral("comma")}
            << "-Z names a row's file in one column only";
        QTest::newRow("start twice before its end")
            << S{QStringLiteral("--start-number"), QStringLiteral("1"),
                 QStringLiteral("--start-number"), QStringLiteral("2"),
                 QStringLiteral("--end-number"),   QStringLiteral("2")}
            << "'--start-number' given twice before the other end";
        // A flag refuses a value after "=".
        QTest::newRow("flag with a value")
            << S{QStringLiteral("--comma=yes"), QStringLiteral("--delimiter"),
                 QStringLiteral("space"), QStringLiteral("plain.txt")}
            << "'--comma' takes no value";
    }
    // Every malformed command line leaves stdout empty, exits with 2 and writes exactly two stderr
    // lines: a reason after the program's name prefix, then TryHelp.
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

    // -h must win even after other options and a file, as the second row shows.
    void helpDescribesEveryOption_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")};
        QTest::newRow("-h after others")
            << QStringList{QStringLiteral("--delimiter"), QStringLiteral("space"),
                           QStringLiteral("-h"), QStringLiteral("plain.txt")};
    }
    // Help goes to stdout with status 0. It must begin with the usage line and contain each listed
    // word, checked as substrings only.
    void helpDescribesEveryOption() {
        QFETCH(QStringList, arguments);
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.errLines, QStringList());
        const QString help = QString::fromUtf8(result.out);
        QVERIFY(help.startsWith(QStringLiteral("Usage: tessaly-extract")));
        for (const char* word :
             {"--start-number", "--start-marker", "--end-number", "--end-marker", "--delimiter",
              "--other", "--comma", "--with-filename", "--line-number", "--output", "--help",
              "comma-space", "CR LF", "EF BB BF", "(standard input)", "--version", "--skip-lines",
              "Exit status", "at line"})
            QVERIFY2(help.contains(QLatin1StringView(word)), word);
    }

    // Each row writes its result with -o in one of its spellings, and the file must hold exactly
    // the bytes stdout would have held.
    void outputFileGetsTheSameBytes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("bytes");
        using S = QStringList;
        QTest::newRow("lines") << S{QStringLiteral("--delimiter"), QStringLiteral("space"),
                                    QStringLiteral("-o"), QStringLiteral("out.txt"),
                                    QStringLiteral("plain.txt")}
                               << QByteArray("abc\r\ndef\r\nghi\r\njkl\r\n");
        // Comma-joined output has no line end in a file either.
        QTest::newRow("comma joined, --output=")
            << S{QStringLiteral("--comma"), QStringLiteral("--output=out.txt"),
                 QStringLiteral("--delimiter"), QStringLiteral("comma"), QStringLiteral("csv.txt")}
            << QByteArray("1,2,3,4,5,6");
        // A short option takes its value attached, as in "-oout.txt".
        QTest::newRow("attached short value")
            << S{QStringLiteral("-oout.txt"), QStringLiteral("--other"), QStringLiteral(""),
                 QStringLiteral("spaces.txt")}
            << QByteArray("one\r\n");
        QTest::newRow("utf-16 input")
            << S{QStringLiteral("--delimiter"), QStringLiteral("space"), QStringLiteral("wide.txt"),
                 QStringLiteral("-o"), QStringLiteral("out.txt")}
            << QByteArray("id\r\n\xC4\x81\r\nb\r\nc\r\n");
        // A run that finds nothing still leaves out.txt empty rather than keeping its old content.
        QTest::newRow("no rows empties the file")
            << S{QStringLiteral("--delimiter"), QStringLiteral("tab"), QStringLiteral("-o"),
                 QStringLiteral("out.txt"), QStringLiteral("csv.txt")}
            << QByteArray();
    }
    void outputFileGetsTheSameBytes() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, bytes);
        // The 11 bytes of old content would show through in any row whose new output is shorter or
        // empty if the file were not fully replaced.
        writeFile(QStringLiteral("out.txt"), "old content");
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, 0);
        // With -o, stdout gets nothing.
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.errLines, QStringList());
        QCOMPARE(readFile(QStringLiteral("out.txt")), bytes);
    }

    void outputFileIsLeftAloneWhenTheRunStops_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        using S = QStringList;
        // Both rows stop with status 2 before writing, one through an empty start number and one
        // through a malformed command line.
        QTest::newRow("warning") << S{QStringLiteral("--start-number"),
                                      QStringLiteral(""),
                                      QStringLiteral("--end-number"),
                                      QStringLiteral("2"),
                                      QStringLiteral("-o"),
                                      QStringLiteral("kept.txt"),
                                      QStringLiteral("plain.txt")}
                                 << 2;
        QTest::newRow("malformed")
            << S{QStringLiteral("--delimiter"), QStringLiteral("nope"), QStringLiteral("-o"),
                 QStringLiteral("kept.txt"), QStringLiteral("plain.txt")}
            << 2;
    }
    // A run that stops before writing leaves the old output untouched.
    void outputFileIsLeftAloneWhenTheRunStops() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        writeFile(QStringLiteral("kept.txt"), "keep me");
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(readFile(QStringLiteral("kept.txt")), QByteArray("keep me"));
        // Nothing else is left beside it either.
        QCOMPARE(
            QDir(m_dir.path()).entryList({QStringLiteral("kept.txt*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("kept.txt")});
    }

    // In a writable folder, naming the input as the output is accepted, and the file ends up
    // holding the run's result.
    void outputMayReplaceItsOwnInput() {
        writeFile(QStringLiteral("self.txt"), "one two\n");
        const Result result =
            run({QStringLiteral("--delimiter"), QStringLiteral("space"), QStringLiteral("-o"),
                 QStringLiteral("self.txt"), QStringLiteral("self.txt")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(readFile(QStringLiteral("self.txt")), QByteArray("one\r\ntwo\r\n"));
    }

    // A path under a folder that does not exist and a path that is a folder both fail with status
    // 1 and one message naming the target.
    void unwritableOutputIsReported_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << QStringLiteral("no/such/folder/out.txt");
        QTest::newRow("a folder") << QStringLiteral(".");
    }
    void unwritableOutputIsReported() {
        QFETCH(QString, target);
        const Result result = run({QStringLiteral("--delimiter"), QStringLiteral("space"),
                                   QStringLiteral("-o"), target, QStringLiteral("plain.txt")});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.errLines.size(), 1);
        QVERIFY2(result.errLines[0].startsWith(QStringLiteral("tessaly-extract: cannot write to ") +
                                               target),
                 qPrintable(result.errLines[0]));
    }

    // /dev/full accepts opening but fails every write for lack of space, so each write path must
    // report the failure.
    void fullDeviceIsReported_data() {
        QTest::addColumn<bool>("asOutputOption");
        QTest::newRow("standard output") << false;
        QTest::newRow("-o") << true;
    }
    void fullDeviceIsReported() {
        QFETCH(bool, asOutputOption);
        const QFileInfo device(QStringLiteral("/dev/full"));
        // Skipped where the name is absent or is a plain file, since nothing could fail there.
        if (!device.exists() || device.isFile())
            QSKIP("this system has no /dev/full device");
        QStringList arguments{QStringLiteral("--delimiter"), QStringLiteral("space"),
                              QStringLiteral("plain.txt")};
        if (asOutputOption)
            arguments << QStringLiteral("-o") << device.filePath();
        // In the first row the child's stdout is pointed at the device; in the second the device
        // is named with -o.
        const Result result = run(arguments, asOutputOption ? QString() : device.filePath());
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.errLines.size(), 1);
        QVERIFY2(result.errLines[0].startsWith(QStringLiteral("tessaly-extract: cannot write to ")),
                 qPrintable(result.errLines[0]));
        // A device named with -o is written to, never replaced by a plain file.
        QVERIFY(!QFileInfo(device.filePath()).isFile());
    }

    // Each row limits the room left for the output in one of two ways, then expects the exact
    // system reason, the old file whole, and no other file beside it.
    void outputTheDiskCannotHoldLeavesTheOldFileWhole_data() {
        QTest::addColumn<ShortDisk::Kind>("disk");
        QTest::addColumn<QString>("input");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("reason");
        // The large output is more than the writer's buffer and is cut where less is left over
        // than a file device's own buffer would quietly have taken.
        const qint64 large = (1 << 20) - 4096;
        // 1,044,480 bytes of room against 1,050,000 bytes of rows.txt output, so the write fails
        // about 5,520 bytes short.
        QTest::newRow("full tmpfs, large")
            << ShortDisk::Kind::FullTmpfs << "rows.txt" << large << "No space left on device";
        // With no room at all, even the 5 bytes of "one" and CR LF cannot be written.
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
        // The disk is prepared in a folder under the fixtures; when it cannot be set up here, its
        // own reason becomes the skip text.
        ShortDisk shortDisk(disk, m_dir.filePath(QStringLiteral("disk")));
        if (!shortDisk.unavailable().isEmpty())
            QSKIP(qPrintable(shortDisk.unavailable()));
        const QString target = shortDisk.folder() + QStringLiteral("/out.txt");
        QFile old(target);
        // "precious" is 8 bytes; only a full write passes.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("precious") == 8);
        old.close();

        // The limit is lifted right after the run, before any comparison, because a failing
        // QCOMPARE returns at once and would otherwise leave it in place.
        QVERIFY(shortDisk.restrict(room));
        const Result result = run(
            {QStringLiteral("--other"), QStringLiteral(""), QStringLiteral("-o"), target, input});
        shortDisk.release();

        QCOMPARE(result.exitCode, 1);
        // The whole message is compared: the prefix, the target as given, ": " and the system's
        // reason.
        QCOMPARE(result.errLines, QStringList{QStringLiteral("tessaly-extract: cannot write to ") +
                                              target + QStringLiteral(": ") + reason});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("precious"));
        // Only out.txt is left, so no partly written file remains on the short disk.
        QCOMPARE(QDir(shortDisk.folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("out.txt")});
    }

    // Each row shows what happens to an existing output in a folder where no file can be created:
    // written in place, left untouched, or refused.
    void outputInAFolderThatCannotBeWrittenIsWrittenInPlace_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QFile::Permissions>("filePermissions");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("after");
        using S = QStringList;
        const QFile::Permissions writable = QFile::ReadOwner | QFile::WriteOwner;
        // The new 20 bytes are shorter than the old 36, so writing in place must also cut off the
        // old tail.
        QTest::newRow("writable: in place, the old tail cut")
            << S{QStringLiteral("--delimiter"), QStringLiteral("space"),
                 QStringLiteral("plain.txt")}
            << writable << 0 << QByteArray("abc\r\ndef\r\nghi\r\njkl\r\n");
        QTest::newRow("a warning: untouched")
            << S{QStringLiteral("--start-number"), QStringLiteral(""),
                 QStringLiteral("--end-number"), QStringLiteral("2"), QStringLiteral("plain.txt")}
            << writable << 2 << QByteArray("old content, longer than the new one");
        QTest::newRow("read-only: refused")
            << S{QStringLiteral("--delimiter"), QStringLiteral("space"),
                 QStringLiteral("plain.txt")}
            << QFile::Permissions(QFile::ReadOwner) << 1
            << QByteArray("old content, longer than the new one");
    }
    // Sets up a folder that cannot be written to and checks that the output file there keeps its
    // inode, so it was written in place rather than replaced.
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
        // The inode before the run, compared after it.
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);

        QVERIFY(file.setPermissions(filePermissions));
        // Read and search only: no new entry can be made in the folder.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        bool refused = false;
        {
            // The probe runs while the hold is alive; if a new file can still be created, the
            // folder is not really closed and the test skips.
            const PermissionBitsHold hold;
            refused = !QFile(folder + QStringLiteral("/probe")).open(QIODevice::NewOnly);
        }
        Result result;
        // The run is made only when the probe was refused, with the same step applied in the
        // child.
        if (refused)
            result = run(arguments << QStringLiteral("-o") << target, {}, 120000,
                         &PermissionBitsHold::dropPermissionOverrides);
        // Permissions are restored before any check or skip, since those return early and the
        // folder must stay writable for later tests and clean-up.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // A status of 125 is also taken as the setup not holding in the child, and skips.
        if (!refused || result.exitCode == 125)
            QSKIP("a folder cannot be made unwritable here");

        QCOMPARE(result.exitCode, exitCode);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), after);
        struct stat now {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &now), 0);
        QCOMPARE(now.st_ino, before.st_ino); // the same file, not one put in its place
        // No temporary file is left behind in the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("out.txt")});
    }

    // A file written in place while it is read would lose the bytes the run has not reached yet:
    // an output that is one of the inputs, by any name, is refused before anything is written.
    void anInputIsNeverAlsoTheOutputWrittenInPlace_data() {
        QTest::addColumn<QString>("script");
        QTest::newRow("-o the same name") << "\"$0\" --other , data -o data";
        QTest::newRow("-o another spelling") << "\"$0\" --other , data -o ./data";
        QTest::newRow("-o a hard link") << "\"$0\" --other , data -o link";
        QTest::newRow("-o a symbolic link") << "\"$0\" --other , data -o symbolic";
        QTest::newRow("standard output appending") << "\"$0\" --other , data >> data";
        QTest::newRow("-o /dev/stdout appending") << "\"$0\" --other , data -o /dev/stdout >> link";
    }
    void anInputIsNeverAlsoTheOutputWrittenInPlace() {
        QFETCH(QString, script);
        // Where no temporary file can be made beside it, the output is written in place.
        const QString folder = m_dir.filePath(QStringLiteral("own"));
        // Each row rebuilds the folder from nothing, removing what the last row left.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        // 200,000 lines of the form "number,x".
        QByteArray lines;
        for (int i = 0; i < 200000; ++i)
            lines += QByteArray::number(i) + ",x\n";
        QFile data(folder + QStringLiteral("/data"));
        QVERIFY(data.open(QIODevice::WriteOnly) && data.write(lines) == lines.size());
        data.close();
        // A symbolic link and, next, a hard link to data, so the same file is reached under three
        // names.
        QVERIFY(QFile::link(data.fileName(), folder + QStringLiteral("/symbolic")));
        QCOMPARE(::link(QFile::encodeName(data.fileName()).constData(),
                        QFile::encodeName(folder + QStringLiteral("/link")).constData()),
                 0);
        // The folder is closed, so the output can only be written in place, which is the case the
        // refusal guards.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        bool refused = false;
        {
            const PermissionBitsHold hold;
            refused = !QFile(folder + QStringLiteral("/probe")).open(QIODevice::NewOnly);
        }
        Result result;
        if (refused)
            result = runScript(script, folder, &PermissionBitsHold::dropPermissionOverrides);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!refused || result.exitCode == 125)
            QSKIP("a folder cannot be made unwritable here");

        // The refusal is a command-line error, status 2, with one message naming the input.
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.errLines.size(), 1);
        QVERIFY2(result.errLines[0].startsWith(QStringLiteral("tessaly-extract: input file '")) &&
                     result.errLines[0].contains(QStringLiteral("' is also the output")),
                 qPrintable(result.errLines[0]));
        QVERIFY(data.open(QIODevice::ReadOnly));
        // data must be unchanged, byte for byte.
        QVERIFY(data.readAll() == lines);
    }

    // A name for one of the program's own handles is that handle, as the shell opened it: what a
    // file appended to held stays, and no file is put in place of the one behind it.
    void aNameForAnOpenHandleIsThatHandle_data() {
        // Each row runs a shell line in a fresh folder and names, as -o, a handle the shell opened
        // for the program.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("after"); // out.txt; empty: it must not exist
        const QByteArray rows = "abc\r\ndef\r\nghi\r\njkl\r\n";
        const QString run = QStringLiteral("\"$0\" --delimiter space ../plain.txt -o ");
        // stdout is opened by the shell for appending, so "kept" stays in front of the rows.
        QTest::newRow("/dev/stdout appending")
            << run + QStringLiteral("/dev/stdout >> out.txt") << "kept\n" + rows;
        // The shell truncated out.txt before the run, so only the rows remain.
        QTest::newRow("/dev/fd/1 as the shell truncated it")
            << run + QStringLiteral("/dev/fd/1 > out.txt") << rows;
        // A handle other than stdout, opened for appending as fd 3, is named through /proc.
        QTest::newRow("/proc/self/fd/3 appending")
            << run + QStringLiteral("/proc/self/fd/3 3>> out.txt") << "kept\n" + rows;
        // The shell's stdout is moved onto out.txt and the name is then removed; writing to
        // /dev/stdout must not create out.txt again, so the folder ends empty.
        QTest::newRow("/dev/stdout onto a deleted file")
            << QStringLiteral("exec >> out.txt; rm out.txt; ") + run + QStringLiteral("/dev/stdout")
            << QByteArray();
    }
    void aNameForAnOpenHandleIsThatHandle() {
        QFETCH(QString, script);
        QFETCH(QByteArray, after);
        const QString folder = m_dir.filePath(QStringLiteral("handles"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QFile out(folder + QStringLiteral("/out.txt"));
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write("kept\n") == 5);
        out.close();
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(out.fileName()).constData(), &before), 0);

        // No row is expected to give a message or a status other than 0.
        const Result result = runScript(script, folder);
        QCOMPARE(result.errLines, QStringList());
        QCOMPARE(result.exitCode, 0);
        // An empty `after` means out.txt must not exist at all.
        if (after.isEmpty()) {
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
            return;
        }
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), after);
        struct stat now {};
        QCOMPARE(::stat(QFile::encodeName(out.fileName()).constData(), &now), 0);
        // The same inode: the shell's file was written, not replaced.
        QCOMPARE(now.st_ino, before.st_ino);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("out.txt")});
    }

    // A file put in place of another keeps its owner and group (and mode), so that its owner
    // can still write it.
    void aReplacedFileKeepsItsOwner_data() {
        QTest::addColumn<uint>("owner");
        QTest::addColumn<uint>("group");
        // 65534 is only an id unlike the test's own; the second row keeps the test's user but
        // changes the group.
        QTest::newRow("another user's and group's") << 65534u << 65534u;
        QTest::newRow("own, another group") << uint(::geteuid()) << 65534u;
    }
    void aReplacedFileKeepsItsOwner() {
        QFETCH(uint, owner);
        QFETCH(uint, group);
        // Handing a file to another user needs the superuser.
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        const QString target = m_dir.filePath(QStringLiteral("owned.txt"));
        QFile::remove(target);
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
        file.close();
        const QByteArray name = QFile::encodeName(target);
        QCOMPARE(::chown(name.constData(), owner, group), 0);
        // 0664 is the mode that must survive the replacement.
        QCOMPARE(::chmod(name.constData(), 0664), 0);
        struct stat before {};
        QCOMPARE(::stat(name.constData(), &before), 0);

        const Result result = run({QStringLiteral("--delimiter"), QStringLiteral("space"),
                                   QStringLiteral("-o"), target, QStringLiteral("plain.txt")});
        QCOMPARE(result.exitCode, 0);
        // readFile reaches the same file through its name in the fixture folder.
        QCOMPARE(readFile(QStringLiteral("owned.txt")), QByteArray("abc\r\ndef\r\nghi\r\njkl\r\n"));
        struct stat now {};
        QCOMPARE(::stat(name.constData(), &now), 0);
        QVERIFY(now.st_ino != before.st_ino); // replaced, not written in place
        QCOMPARE(uint(now.st_uid), owner);
        QCOMPARE(uint(now.st_gid), group);
        // Only the permission bits are compared, not the file-type bits.
        QCOMPARE(now.st_mode & 07777, 0664u);
    }

    // A named pipe given as a FILE is reported without being opened, and the files after it are
    // still read.
    void aPipeIsReportedWithoutBeingOpened() {
        const QString fifo = m_dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Opening a pipe without a writer blocks: should that come back, the deadline ends the run.
        const Result result = run({QStringLiteral("--delimiter"), QStringLiteral("comma"),
                                   QStringLiteral("pipe"), QStringLiteral("csv.txt")},
                                  {}, 20000);
        // One message for the pipe, then csv.txt read as usual, and status 1.
        QCOMPARE(result.errLines,
                 QStringList{QStringLiteral("Path/File access error at line 280")});
        QCOMPARE(result.out, QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"));
        QCOMPARE(result.exitCode, 1);
    }

    // An argument whose bytes are not UTF-8 is refused with status 2 before anything is read.
    void argumentsThatAreNotUtf8AreRefused() {
        // QProcess passes arguments as UTF-8, so a shell builds the raw byte.
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        // printf writes the octal escape as one raw byte into the file name.
        process.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"),
                       QString::fromUtf8("\"$0\" --delimiter space \"$(printf 'l\\351.txt')\""),
                       QStringLiteral(TESSALY_EXTRACT)});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 2);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        const QByteArray err = process.readAllStandardError();
        // Arguments are numbered with the program as 0, so "--delimiter" is 1, "space" is 2 and
        // the file name is 3.
        QVERIFY2(err.startsWith("tessaly-extract: argument 3 is not UTF-8 text"), err.constData());
        QVERIFY(err.endsWith("Try 'tessaly-extract --help'.\n"));
    }

    // 300,000 lines such as "row0 x"; with an end marker of a space, each gives "row0" and CR LF,
    // and the whole output must come through in order.
    void longOutputStreamsWhole() {
        QByteArray input;
        QByteArray expected;
        for (int i = 0; i < 300000; ++i) {
            const QByteArray n = QByteArray::number(i);
            input += "row" + n + " x\n";
            expected += "row" + n + "\r\n";
        }
        writeFile(QStringLiteral("long.txt"), input);
        const Result result =
            run({QStringLiteral("--start-number"), QStringLiteral("1"),
                 QStringLiteral("--end-marker"), QStringLiteral(" "), QStringLiteral("long.txt")});
        QCOMPARE(result.exitCode, 0);
        // A plain comparison of the two byte arrays.
        QVERIFY(result.out == expected);
    }
};

// Runs the test object under a QCoreApplication, since no test here needs a GUI.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
