// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/CodePage.h"
#include "extract/ExtractColumns.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"
#include "tests/testsupport/CollectingSink.h"
#include "tests/testsupport/FakeRunInputs.h"
#include "tests/testsupport/FakeServices.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Table-driven Qt tests that run ExtractColumns over temporary files written from raw bytes and
// compare the rows it emits, the error reports it raises, the message boxes it shows and the
// pointer shapes it sets. Harness owns the temporary folder, the file list, the settings, the
// collecting sink and the fake services, and builds a fresh ExtractColumns on each run() call, so
// rows pile up in one sink across repeated runs. The ExtractionSettings values are built by small
// helpers, and this macro lets them be stored in QTest data columns. Random cases check the
// delimiter rule against a plain restatement of it, and check that UTF-8 and UTF-16 input give the
// same results.
Q_DECLARE_METATYPE(ExtractionSettings)

using namespace Qt::StringLiterals;

namespace {

// Records reports as "description@step".
class RecordingReporter : public ErrorReporter {
public:
    // Collects every report the extraction raises so a test can compare the whole list, including
    // its order, against the expected strings.
    void reportApplicationError(const QString& handler, int step,
                                const QString& description) override {
        // Each run in this file passes "PushButton7_Click" as the handler name, so any other name
        // fails the current test at this point.
        QCOMPARE(handler, QStringLiteral("PushButton7_Click"));
        reports << description + QLatin1Char('@') + QString::number(step);
    }
    // Entries read "description@step", in the order they were reported; an empty list means the
    // run raised no error.
    QStringList reports;
};

// Any first character other than 'N' selects the marker rule, so "M" with nothing after it gives
// an empty marker, and "N" alone gives an empty number text; the warning tests rely on both.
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

// The delimiter stays std::nullopt when no choice is given, which
// separatorInEffectIsKeptWithoutAChoice uses; otherDelimiter only matters when the choice is
// Other.
ExtractionSettings delimited(std::optional<DelimiterChoice> choice, const QString& other = {}) {
    ExtractionSettings s;
    s.method = ExtractionMethod::ByDelimiter;
    s.delimiter = choice;
    s.otherDelimiter = other;
    return s;
}

// Each line's fields at `choice` as columns, those of `keep` in cut's list syntax.
ExtractionSettings fields(DelimiterChoice choice, const QString& keep, bool quoted = false) {
    // Builds on delimited(), so the method is ByDelimiter and the separator is the one chosen; an
    // empty keep list means every field, as the "every field" row shows.
    ExtractionSettings s = delimited(choice);
    s.fieldSplit = FieldSplit::FieldsAsColumns;
    s.keepFields = keep;
    s.quoted = quoted;
    return s;
}

// The first column's settings become the top-level settings too, so the method and rules of the
// result are those of column one, while `columns` holds all of them in order.
ExtractionSettings table(std::vector<ExtractionSettings> columns) {
    ExtractionSettings s = columns.front();
    s.columns = std::move(columns);
    return s;
}

// Member order matters: the three references below are bound to parts of `fakes`, which is
// declared before them and so is built first.
struct Harness {
    QTemporaryDir dir;
    ListFiles files;
    FixedSettings settings;
    CollectingSink sink;
    FakeServices fakes;
    FakePointer& pointer = fakes.pointer;
    FakeMessageBox& boxes = fakes.boxes;
    FakeEventQueue& events = fakes.events;
    RecordingReporter reporter;

    // Writes the bytes unchanged, so BOMs, CR LF endings and invalid UTF-8 reach the extraction
    // exactly as the test gives them.
    QString addFile(const QByteArray& bytes) {
        // The name comes from the current list size, so each added file gets a new name, f0.txt,
        // f1.txt and so on, even after another file was deleted.
        const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(files.size()));
        QFile f(path);
        // A short write or a failed open would make every later comparison meaningless, so the
        // test binary stops here.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write test file");
        files.append(path);
        return path;
    }

    // Returns the outcome after start() has run to its end; the sink, the reporter and the fakes
    // keep their state, so a second call adds to them.
    RunOutcome run() {
        // The file list, settings and sink are the Harness's own, so a test may change them from
        // an onYield callback while the run is under way.
        ExtractColumns extraction({fakes.system(), reporter, pointer},
                                  QStringLiteral("PushButton7_Click"), files, settings, sink);
        extraction.start();
        return extraction.outcome();
    }
};

} // namespace

// Test slots run in the order they are declared, after initTestCase.
class TestExtraction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sets the default locale to C so any locale-dependent conversion in the code under test
    // behaves the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Each row gives settings, one file's bytes, the rows expected in order and the reports
    // expected in order; `none` stands for no rows or no reports.
    void rowsOfOneFile_data() {
        QTest::addColumn<ExtractionSettings>("settings");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("reports");
        const QStringList none;
        // A lone byte order mark character, kept here to build expected text that starts with one.
        const QString bom = QString(QChar(0xFEFF));
        // Takes the argument types as given, so each row below reads as a name, the settings, the
        // content, the expected rows and, if any, the expected reports.
        auto row = [&](const char* name, ExtractionSettings s, QByteArray content, QStringList rows,
                       QStringList reports = {}) {
            QTest::newRow(name) << s << content << rows << reports;
        };
        // By position, both ends numbers: E is the length of the row.
        row("N1 N5", position(QStringLiteral("N1"), QStringLiteral("N5")), "abcdefg\nabcd",
            {QStringLiteral("abcde")});
        // A start of 3 with a length of 4 on "abcdefgh" takes c, d, e and f.
        row("N3 N4", position(QStringLiteral("N3"), QStringLiteral("N4")), "abcdefgh",
            {QStringLiteral("cdef")});
        // Equal start and end numbers are allowed: from 2, two units of "abc" give "bc".
        row("N2 N2 equal numbers", position(QStringLiteral("N2"), QStringLiteral("N2")), "abc",
            {QStringLiteral("bc")});
        // With a number as the start, a piece of spaces alone is still a row.
        row("N1 N3 spaces kept", position(QStringLiteral("N1"), QStringLiteral("N3")), "   x",
            {QStringLiteral("   ")});
        // The first line, "abcde", gives "cde", from 3 to its end; the second, "ab", gives
        // nothing.
        row("N5 N3 start past line end", position(QStringLiteral("N3"), QStringLiteral("N5")),
            "abcde\nab", {QStringLiteral("cde")});
        // A zero-byte file gives no rows and no reports.
        row("N1 N5 zero-byte file gives nothing",
            position(QStringLiteral("N1"), QStringLiteral("N5")), "", none);
        // CR before each LF is not part of the row: "abcdefg" gives "abcde" and "xyzuvw" gives
        // "xyzuv".
        row("N1 N5 CR LF file", position(QStringLiteral("N1"), QStringLiteral("N5")),
            "abcdefg\r\nxyzuvw\r\n", {QStringLiteral("abcde"), QStringLiteral("xyzuv")});
        // Three lines fail, but each failing step is reported only once in the whole run.
        row("N0 N5 reports once per step", position(QStringLiteral("N0"), QStringLiteral("N5")),
            "abcdefgh\nxy\nabcdefgh", none,
            {QStringLiteral("Invalid procedure call or argument@170"),
             QStringLiteral("Invalid procedure call or argument@172")});
        // Negative numbers raise the same two reports as a zero start.
        row("N-5 N-3 negative length", position(QStringLiteral("N-5"), QStringLiteral("N-3")),
            "abc", none,
            {QStringLiteral("Invalid procedure call or argument@170"),
             QStringLiteral("Invalid procedure call or argument@172")});
        // Half values round to even: 2.5 gives a start of 2 and 3.5 a length of 4, so "abcdef"
        // gives "bcde".
        row("N2.5 N3.5 rounds half to even",
            position(QStringLiteral("N2.5"), QStringLiteral("N3.5")), "abcdef",
            {QStringLiteral("bcde")});
        // Number and marker: up to the marker, which is searched from position 1.
        row("N1 M;", position(QStringLiteral("N1"), QStringLiteral("M;")), "abcde;x\na;x\n;x\nnone",
            {QStringLiteral("abcde"), QStringLiteral("a")});
        // "abcde;xyz" gives "cde" and "abc;" gives "c"; in "ab;c;" the first ';' sits before
        // position 3, so that line gives nothing.
        row("N3 M; stops at the marker", position(QStringLiteral("N3"), QStringLiteral("M;")),
            "abcde;xyz\nabc;\nab;c;", {QStringLiteral("cde"), QStringLiteral("c")});
        // Three spaces before the marker are kept as a row here, since the start is a number.
        row("N1 M; spaces", position(QStringLiteral("N1"), QStringLiteral("M;")), "   ;",
            {QStringLiteral("   ")});
        // A start that is not a number raises a type mismatch, and the start then left at 0 makes
        // the later steps fail on this line.
        row("Nx M; keeps S at 0", position(QStringLiteral("Nx"), QStringLiteral("M;")), "abc;d",
            none,
            {QStringLiteral("Type mismatch@188"),
             QStringLiteral("Invalid procedure call or argument@196"),
             QStringLiteral("Invalid procedure call or argument@198")});
        // Marker and number: S one after the marker's first unit, E compared with S.
        row("M= N5", position(QStringLiteral("M="), QStringLiteral("N5")), "id=abcde x",
            {QStringLiteral("abcde")});
        // The number is a length counted from just after the marker, not a column, so "N4" gives
        // four units however far in the '=' sits.
        row("M= N4 whatever the marker's column",
            position(QStringLiteral("M="), QStringLiteral("N4")), "id=abcde x",
            {QStringLiteral("abcd")});
        // A length of 0 gives an empty piece, so no row and no report.
        row("M= N0", position(QStringLiteral("M="), QStringLiteral("N0")), "id=abcde x", none);
        // A negative length after a marker is reported at steps other than those of the
        // number-number case.
        row("M= N-1", position(QStringLiteral("M="), QStringLiteral("N-1")), "id=abc", none,
            {QStringLiteral("Invalid procedure call or argument@224"),
             QStringLiteral("Invalid procedure call or argument@226")});
        // S lands after the last unit of the marker, so "<td>" is skipped whole and five units
        // give "Price".
        row("M<td> N5 starts after the whole marker",
            position(QStringLiteral("M<td>"), QStringLiteral("N5")), "<td>Price</td>",
            {QStringLiteral("Price")});
        // With a marker as the start, a piece made only of spaces gives no row, unlike the "N1 N3
        // spaces kept" case.
        row("M: N5 spaces only", position(QStringLiteral("M:"), QStringLiteral("N5")),
            "a:     ", none);
        // A length that is not a number leaves E at 0, so nothing is taken after the type
        // mismatch.
        row("M= Ny keeps E at 0", position(QStringLiteral("M="), QStringLiteral("Ny")), "id=abcde",
            none, {QStringLiteral("Type mismatch@218")});
        // Marker and marker.
        row("M> M<", position(QStringLiteral("M>"), QStringLiteral("M<")), "<td>Price</td>",
            {QStringLiteral("Price")});
        // Both markers may be several characters long; the end marker's first unit ends the piece.
        row("M<td> M</td>", position(QStringLiteral("M<td>"), QStringLiteral("M</td>")),
            "<td>Price</td>", {QStringLiteral("Price")});
        // The end marker is searched from after the whole start marker, so the 'd' inside "<td>"
        // is not found as the end.
        row("M<td> Md: end searched after the whole start",
            position(QStringLiteral("M<td>"), QStringLiteral("Md")), "<td>Xd",
            {QStringLiteral("X")});
        // The same marker works for both ends because the end search starts after the start
        // marker: "a|b|c" gives "b".
        row("M| M| same marker", position(QStringLiteral("M|"), QStringLiteral("M|")), "a|b|c",
            {QStringLiteral("b")});
        // Spaces around the text between markers are kept: ": b ;" gives " b ".
        row("M: M; spaces kept", position(QStringLiteral("M:"), QStringLiteral("M;")), "a: b ;",
            {QStringLiteral(" b ")});
        // Only spaces between the markers gives no row.
        row("M: M; spaces only", position(QStringLiteral("M:"), QStringLiteral("M;")), "a:   ;",
            none);
        // Marker matching is case-sensitive, so 'X' does not find the 'x' in "axb;".
        row("MX is case-sensitive", position(QStringLiteral("MX"), QStringLiteral("M;")), "axb;",
            none);
        // Only the first start marker of a line is used, so one line gives one row, "b".
        row("start marker twice", position(QStringLiteral("M:"), QStringLiteral("M;")), "a:b;c:d;",
            {QStringLiteral("b")});
        // A byte that is not valid UTF-8 is read as one code page character, and a marker equal to
        // that character finds it.
        row("marker matches a stray byte's character",
            position(QStringLiteral("M\u20AC"), QStringLiteral("M;")), "a\x80x;",
            {QStringLiteral("x")});
        // A marker that neither decoding can produce is never found, so the line gives nothing.
        row("marker absent", position(QStringLiteral("M\u4E2D"), QStringLiteral("M;")), "a\x80x;",
            none);
        // The byte order mark is position 1, but never part of a row.
        row("UTF-16 BOM is position 1", position(QStringLiteral("N1"), QStringLiteral("N2")),
            QByteArray("\xFF\xFE"
                       "a\0b\0\n\0c\0d\0",
                       12),
            {QStringLiteral("a"), QStringLiteral("cd")});
        // In UTF-16 input every character can be a marker, even one the code page lacks.
        row("UTF-16 marker outside the code page",
            position(QStringLiteral("M\u4E2D"), QStringLiteral("M;")),
            QByteArray("\xFF\xFE"
                       "\x2D\x4E"
                       "x\0;\0",
                       8),
            {QStringLiteral("x")});
        // UTF-8 input: positions and lengths count UTF-16 code units of the characters.
        const QByteArray mixed("\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80"
                               "b"); // ü € U+1F600 b
        // The "é" is one unit, so four units from 1 give "café" without the '!'.
        row("UTF-8 N1 N4 keeps whole characters",
            position(QStringLiteral("N1"), QStringLiteral("N4")), "caf\xC3\xA9!", {u"caf\u00E9"_s});
        // A length of 2 from position 2 ends after the first unit of the surrogate pair, so the
        // row holds only its high half.
        row("UTF-8 N2 N2", position(QStringLiteral("N2"), QStringLiteral("N2")), mixed,
            {u"\u20AC\U0001F600"_s.left(2)});
        // The emoji takes two positions, so three units from 3 are the pair and the 'b'.
        row("UTF-8 emoji is two positions", position(QStringLiteral("N3"), QStringLiteral("N3")),
            mixed, {u"\U0001F600b"_s});
        // The first line is five units long and gives all five; the second, missing its final 'b',
        // is four units and gives no row for N1 N5.
        row("UTF-8 line length in units", position(QStringLiteral("N1"), QStringLiteral("N5")),
            mixed + "\n" + mixed.left(9), {u"\u00FC\u20AC\U0001F600b"_s});
        // A piece may start on the low half of a pair; that lone surrogate is kept in the row.
        row("UTF-8 piece starting inside a pair",
            position(QStringLiteral("N4"), QStringLiteral("N4")), mixed,
            {QString(QChar(0xDE00)) + QStringLiteral("b")});
        // A piece may also end on the high half of a pair, which is kept alone at the row's end.
        row("UTF-8 piece ending inside a pair",
            position(QStringLiteral("N1"), QStringLiteral("N3")), mixed,
            {u"\u00FC\u20AC"_s + QChar(0xD83D)});
        // The UTF-8 BOM is position 1 as in UTF-16, so N1 N2 on "ab" gives only "a".
        row("UTF-8 BOM is position 1", position(QStringLiteral("N1"), QStringLiteral("N2")),
            "\xEF\xBB\xBF"
            "ab",
            {u"a"_s});
        // Each invalid byte is one position, decoded by the code page, so two stray bytes give two
        // characters.
        row("stray bytes are one position each",
            position(QStringLiteral("N2"), QStringLiteral("N2")),
            "a\xFC\x80"
            "b",
            {u"\u00FC\u20AC"_s});
        // The piece from 2 up to ';' holds the second letter and the whole emoji pair.
        row("UTF-8 N2 M;", position(QStringLiteral("N2"), QStringLiteral("M;")),
            "\xD0\xB6\xD0\xB7\xF0\x9F\x98\x80;x", {u"\u0437\U0001F600"_s});
        // After ',' two units are exactly the emoji pair; the following letter is left out.
        row("UTF-8 M, N2", position(QStringLiteral("M,"), QStringLiteral("N2")),
            "\xE4\xB8\xAD,\xF0\x9F\x98\x80\xC3\xA9", {u"\U0001F600"_s});
        // Between the two commas lie two multi-byte characters, each counted as one unit.
        row("UTF-8 M, M,", position(QStringLiteral("M,"), QStringLiteral("M,")),
            "\xE4\xB8\xAD,\xC3\xA9\xE2\x82\xAC,x", {u"\u00E9\u20AC"_s});
        // A marker is matched as characters, in every kind of input.
        row("marker \u00FC in UTF-8",
            position(QStringLiteral("M\u00FC"), QStringLiteral("M\u00FC")), "x\xC3\xBCy\xC3\xBCz",
            {QStringLiteral("y")});
        // The first, stray 0xFC byte and the later UTF-8 "ü" both match the same marker character.
        row("marker \u00FC matches a stray 0xFC",
            position(QStringLiteral("M\u00FC"), QStringLiteral("M\u00FC")), "x\xFCy\xC3\xBCz",
            {QStringLiteral("y")});
        // Bytes here are little-endian UTF-16 pairs after the FF FE mark.
        row("marker \u00FC in UTF-16",
            position(QStringLiteral("M\u00FC"), QStringLiteral("M\u00FC")),
            QByteArray("\xFF\xFEx\0\xFC\0y\0\xFC\0", 10), {QStringLiteral("y")});
        // A two-character marker can match across a UTF-8 character and a following stray byte.
        row("marker of two characters after a stray byte",
            position(QStringLiteral("M\u00E9\u20AC"), QStringLiteral("N1")), "\x81\xC3\xA9\x80x",
            {QStringLiteral("x")});
        // A marker character does not match the trailing byte inside a valid UTF-8 character, only
        // the stray byte later on.
        row("marker is not part of a character",
            position(QStringLiteral("M\u00A9"), QStringLiteral("N1")), "\xC3\xA9x\xA9y",
            {QStringLiteral("y")});
        // By delimiter.
        row("space", delimited(DelimiterChoice::Space), "one two  three\nsingle",
            {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        // A field empty before trimming gives no row.
        row("comma empty field", delimited(DelimiterChoice::Comma), "a,,b",
            {QStringLiteral("a"), QStringLiteral("b")});
        // A field of spaces is not empty before trimming, so it gives a row that is empty after
        // trimming.
        row("comma space field", delimited(DelimiterChoice::Comma), "a, ,b",
            {QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b")});
        row("comma trims spaces", delimited(DelimiterChoice::Comma), " a , b ",
            {QStringLiteral("a"), QStringLiteral("b")});
        // A trailing comma leaves an empty last field, which gives no row.
        row("comma at end", delimited(DelimiterChoice::Comma), "a,b,",
            {QStringLiteral("a"), QStringLiteral("b")});
        // In "a, b,c" only ", " separates, so "b,c" is one field; "a,b" holds no ", " and gives
        // nothing.
        row("comma-space", delimited(DelimiterChoice::CommaSpace), "a, b,c\na,b",
            {QStringLiteral("a"), QStringLiteral("b,c")});
        row("tab", delimited(DelimiterChoice::Tab), "x\ty",
            {QStringLiteral("x"), QStringLiteral("y")});
        // Trimming removes spaces only, so the tab before 'x' stays.
        row("comma keeps tab", delimited(DelimiterChoice::Comma), "\tx,y",
            {QStringLiteral("\tx"), QStringLiteral("y")});
        // The separator is matched from the left without overlap, so "a---b" splits into "a" and
        // "-b".
        row("other --", delimited(DelimiterChoice::Other, QStringLiteral("--")), "a---b",
            {QStringLiteral("a"), QStringLiteral("-b")});
        // Other separators are case-sensitive, so "AXB" holds no 'x' and gives nothing.
        row("other x", delimited(DelimiterChoice::Other, QStringLiteral("x")), "AxB\nAXB",
            {QStringLiteral("A"), QStringLiteral("B")});
        // An empty separator gives each line whole, trimmed; the empty line at the end gives none.
        row("other empty", delimited(DelimiterChoice::Other, QStringLiteral("")), "abc\n  abc  \n",
            {QStringLiteral("abc"), QStringLiteral("abc")});
        row("space in zero-byte file", delimited(DelimiterChoice::Space), "", none);
        // A separator that no byte can decode to is never found, so the line gives nothing.
        row("separator absent", delimited(DelimiterChoice::Other, QStringLiteral("\u4E2D")),
            "a\x80"
            "b",
            none);
        row("UTF-16 comma", delimited(DelimiterChoice::Comma),
            QByteArray("\xFF\xFE"
                       "a\0,\0b\0",
                       8),
            {QStringLiteral("a"), QStringLiteral("b")});
        // A CR inside a line is dropped, not only before LF, so "a\r" gives "a".
        row("CR inside a line disappears", delimited(DelimiterChoice::Comma), "a\r,b\r\n",
            {QStringLiteral("a"), QStringLiteral("b")});
        row("comma in UTF-8", delimited(DelimiterChoice::Comma), "\xC3\xBC,\xFF,\xF0\x9F\x98\x80",
            {u"\u00FC"_s, u"\u00FF"_s, u"\U0001F600"_s});
        // The UTF-8 euro sign and the stray 0x80 byte both split; the second line's bytes match
        // neither and give nothing.
        row("separator \u20AC in UTF-8 and as a stray byte",
            delimited(DelimiterChoice::Other, QStringLiteral("\u20AC")),
            "a\xE2\x82\xAC"
            "b\x80"
            "c\n\xE2\x82\x80",
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // A separator may be a surrogate pair and is matched as both units together.
        row("emoji separator", delimited(DelimiterChoice::Other, QStringLiteral("\U0001F600")),
            "a\xF0\x9F\x98\x80\xC3\xA9", {QStringLiteral("a"), u"\u00E9"_s});
        // Tables: one row per line, cells joined by "|" here; a line whose cells are all empty
        // gives none.
        const ExtractionSettings td = position(QStringLiteral("M<td>"), QStringLiteral("M</td>"));
        // "ab<td>x</td>" gives "ab|x"; "cd" has no <td> and gives "cd|"; the empty line gives
        // none; "<td></td>" gives "<t|" since its second cell is empty.
        row("two position columns",
            table({position(QStringLiteral("N1"), QStringLiteral("N2")), td}),
            "ab<td>x</td>\ncd\n\n<td></td>\n", {u"ab|x"_s, u"cd|"_s, u"<t|"_s});
        // An empty first cell still leaves its "|" so the columns stay aligned.
        row("empty first cell", table({td, position(QStringLiteral("M="), QStringLiteral("N3"))}),
            "id=abc\n<td>q</td>", {u"|abc"_s, u"q|"_s});
        // Fields come out in the order the list names them; ",," has only empty fields and "x"
        // holds no comma, so neither line gives a row.
        row("fields in the order kept", fields(DelimiterChoice::Comma, u"3,1"_s), "a,b,c\n,,\nx",
            {u"c|a"_s});
        // Empty fields still count as fields: on "a,,b" field 2 is empty and field 3 is "b".
        row("empty fields count", fields(DelimiterChoice::Comma, u"2,3"_s), "a,,b\na,b",
            {u"|b"_s, u"b|"_s});
        // "a,b,c,d" gives b, c, a, then c and d from the open range; "a,b" gives b, an empty field
        // 3, a, and nothing from "3-".
        row("range, repeat and open range", fields(DelimiterChoice::Comma, u"2-3,1,3-"_s),
            "a,b,c,d\na,b", {u"b|c|a|c|d"_s, u"b||a"_s});
        // Unlike the plain delimiter method, an empty field is kept as an empty cell here.
        row("every field", fields(DelimiterChoice::Space, {}), "one two  three",
            {u"one|two||three"_s});
        // Without the quoted flag, a quote is ordinary text and the comma inside it splits.
        row("quotes kept without the qualifier", fields(DelimiterChoice::Comma, u"2"_s),
            "1,\"Smith, John\",12", {u"\"Smith"_s});
        // With the flag, quotes group a field and a doubled quote inside stands for one quote.
        row("quoted field keeps its comma", fields(DelimiterChoice::Comma, u"1-3"_s, true),
            "1,\"Smith, John\",12\n\"a \"\"b\"\"\",,\"c", {u"1|Smith, John|12"_s, u"a \"b\"||c"_s});
        // An opening quote with no closing one takes the rest of the line, commas included.
        row("unterminated quote runs to the line end",
            fields(DelimiterChoice::Comma, u"2,1"_s, true), "x,\"a,b\ny,z", {u"a,b|x"_s, u"z|y"_s});
        row("table of position and fields",
            table({position(QStringLiteral("N1"), QStringLiteral("N2")),
                   fields(DelimiterChoice::Comma, u"2"_s)}),
            "\xEF\xBB\xBF"
            "a,\xC3\xA9\nbc,d\nb",
            {u"a|\u00E9"_s, u"bc|d"_s});
    }

    // Each row is one file and one run; beyond the rows and reports, no message box may appear and
    // the pointer must go to the hourglass first and end at the default.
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
        // The first shape recorded is the hourglass, so the busy pointer is set before any other
        // pointer change.
        QCOMPARE(h.pointer.history.first(), PointerShape::Hourglass);
        QCOMPARE(h.pointer.current, PointerShape::Default);
    }

    // Each case fails a settings check, so the run ends with one exclamation box and no rows; the
    // reports column holds what the failed conversions raise first.
    void warnings_data() {
        QTest::addColumn<ExtractionSettings>("settings");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("start number empty") << position(QStringLiteral("N"), QStringLiteral("N5"))
                                            << RunText::ForgotStartPosition << QStringList{};
        QTest::newRow("start marker empty") << position(QStringLiteral("M"), QStringLiteral("N5"))
                                            << RunText::ForgotStartCharacters << QStringList{};
        QTest::newRow("end number empty") << position(QStringLiteral("N1"), QStringLiteral("N"))
                                          << RunText::ForgotEndPosition << QStringList{};
        QTest::newRow("end marker empty") << position(QStringLiteral("N1"), QStringLiteral("M"))
                                          << RunText::ForgotEndCharacter << QStringList{};
        QTest::newRow("start after end") << position(QStringLiteral("N6"), QStringLiteral("N5"))
                                         << RunText::EndBeforeStart << QStringList{};
        // A single space is not empty, so it passes the empty check, raises a type mismatch and
        // then fails start-after-end.
        QTest::newRow("one space as start number")
            << position(QStringLiteral("N "), QStringLiteral("N5")) << RunText::EndBeforeStart
            << QStringList{QStringLiteral("Type mismatch@152")};
        // A number too large to convert raises an overflow and then fails the same start-after-end
        // check.
        QTest::newRow("end number too large")
            << position(QStringLiteral("N1"), QStringLiteral("N3000000000"))
            << RunText::EndBeforeStart << QStringList{QStringLiteral("Overflow@152")};
        // Checks cover every column of a table, so an empty marker in the second column is caught.
        QTest::newRow("a table's second column")
            << table({position(QStringLiteral("N1"), QStringLiteral("N2")),
                      position(QStringLiteral("M"), QStringLiteral("N5"))})
            << RunText::ForgotStartCharacters << QStringList{};
        // A keep list that does not parse gives its own message, naming the piece that is not a
        // field number.
        QTest::newRow("fields that are no list")
            << fields(DelimiterChoice::Comma, QStringLiteral("2,x"))
            << u"Keep fields: \u201Cx\u201D is not a field number."_s << QStringList{};
    }

    // Two files are listed so the test can show the run stops before reading either.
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
        // Every warning box in these cases carries the same fixed title.
        QCOMPARE(h.boxes.shown[0].title, QStringLiteral("Tessaly"));
        QCOMPARE(h.boxes.shown[0].icon, MessageIcon::Exclamation);
        QCOMPARE(h.sink.rows, QStringList{});
        // The file list records which entries were asked for; only the one recorded here was
        // requested before the warning.
        QCOMPARE(h.files.requested, QList<int>{1}); // the second file is never looked at
        QCOMPARE(h.pointer.current, PointerShape::Default);
    }

    // These settings look odd but are not empty, so the checks let them pass and the run
    // completes.
    void checksPassWhatIsNotEmpty_data() {
        QTest::addColumn<ExtractionSettings>("settings");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("space as marker") << position(QStringLiteral("M "), QStringLiteral("M;"))
                                         << QStringList{QStringLiteral("b")};
        // A start of 3 and a length of 3 on "a b;", four units long, give "b;".
        QTest::newRow("equal numbers") << position(QStringLiteral("N3"), QStringLiteral("N3"))
                                       << QStringList{QStringLiteral("b;")};
        // With no end rule at all, no check fires and the run gives no rows and no box.
        QTest::newRow("either rule none") << [] {
            auto s = position(QStringLiteral("N1"), QStringLiteral("N5"));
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

    // An empty list ends the run with one plain box before the settings, which would otherwise
    // fail every check, are looked at.
    void emptyListShowsOnlyNoFilesAdded() {
        Harness h;
        h.settings.settings =
            position(QStringLiteral("N"), QStringLiteral("N")); // not even looked at
        QCOMPARE(h.run(), RunOutcome::NoFiles);
        QCOMPARE(h.boxes.texts(), QStringList{RunText::NoFilesAdded});
        QCOMPARE(h.boxes.shown[0].icon, MessageIcon::None);
        // No yield happens, so no file loop was entered.
        QCOMPARE(h.events.yields, 0);
        QCOMPARE(h.pointer.current, PointerShape::Default);
    }

    // Files are read in list order, each line split in turn, and one yield happens per file here.
    void filesInListOrderAndRunsAccumulate() {
        Harness h;
        h.settings.settings = delimited(DelimiterChoice::Comma);
        h.addFile("a,b,c\nd,e,f\n");
        h.addFile("g,h");
        h.run();
        QCOMPARE(h.sink.rows,
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                              QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"),
                              QStringLiteral("g"), QStringLiteral("h")}));
        QCOMPARE(h.events.yields, 2);
        // The second run writes into the same sink, so the rows double and repeat in the same
        // order.
        h.run();
        QCOMPARE(h.sink.rows.size(), 16);
        QCOMPARE(h.sink.rows.mid(8), h.sink.rows.mid(0, 8));
    }

    // A deleted file and a folder are both listed; the run still completes with the readable
    // files, and only one access error report appears.
    void deletedOrUnreadableFiles() {
        Harness h;
        h.settings.settings = delimited(DelimiterChoice::Comma);
        h.addFile("a,b");
        QFile::remove(h.addFile("gone,gone"));
        h.files.append(h.dir.path()); // a folder listed as a file
        h.addFile("c,d");
        QCOMPARE(h.run(), RunOutcome::Completed);
        QCOMPARE(h.sink.rows, (QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                           QStringLiteral("c"), QStringLiteral("d")}));
        QCOMPARE(h.reporter.reports, QStringList{QStringLiteral("Path/File access error@280")});
    }

    // The list changes at the second yield, before the second file's turn: the run follows the
    // entries themselves, so an entry still listed is read, a removed one is not, an added one
    // is read at its turn, and no error comes of it.
    void listChangedDuringARun_data() {
        // Each case gives a comma-separated list of steps to apply to the file list at the second
        // yield, and the rows of the whole run joined into one string.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("rows");
        QTest::newRow("the files after the first removed") << "remove 3, remove 2"
                                                           << "ab";
        QTest::newRow("the file read removed") << "remove 1"
                                               << "abcdef";
        // Removing the next file before its turn skips it, so "abef" holds no "cd".
        QTest::newRow("the next file removed") << "remove 2"
                                               << "abef";
        QTest::newRow("a file added") << "add"
                                      << "abcdefgh";
        // After clearing, only the added file remains to be read, after the rows already emitted.
        QTest::newRow("cleared, then a file added") << "clear, add"
                                                    << "abgh";
    }
    void listChangedDuringARun() {
        QFETCH(QString, change);
        QFETCH(QString, rows);
        Harness h;
        h.settings.settings = delimited(DelimiterChoice::Comma);
        h.addFile("a,b");
        h.addFile("c,d");
        h.addFile("e,f");
        // The callback receives the yield count; only the second yield changes the list.
        h.events.onYield = [&](int n) {
            if (n != 2)
                return;
            for (const QString& step : change.split(QStringLiteral(", "))) {
                // The text after "remove " is passed as is to removeAt, as an index into the list.
                if (step.startsWith(QStringLiteral("remove ")))
                    h.files.removeAt(step.mid(7).toInt());
                else if (step == QStringLiteral("clear"))
                    h.files.entries.clear();
                else
                    h.addFile("g,h");
            }
        };
        QCOMPARE(h.run(), RunOutcome::Completed);
        QCOMPARE(h.sink.rows.join(QString()), rows);
        QCOMPARE(h.reporter.reports, QStringList{});
        QVERIFY(h.boxes.shown.isEmpty());
    }

    // Settings are read again for each file, so a change at a yield applies from the next file on.
    void settingsChangedDuringAYieldApplyToTheNextFile() {
        Harness h;
        h.settings.settings = position(QStringLiteral("N3"), QStringLiteral("M;"));
        h.addFile("abcdef;");
        h.addFile("uvwxyz;");
        h.events.onYield = [&](int n) {
            if (n == 2)
                h.settings.settings.startNumber = QStringLiteral("x");
        };
        // "abcdef;" gives "cdef" with the start of 3; for the second file "x" fails to convert,
        // and "uvwxyz;" from 3 up to ';' gives "wxyz".
        h.run();
        // The failed conversion keeps the start value of the previous file.
        QCOMPARE(h.sink.rows, (QStringList{QStringLiteral("cdef"), QStringLiteral("wxyz")}));
        QCOMPARE(h.reporter.reports, QStringList{QStringLiteral("Type mismatch@188")});
    }

    // With no delimiter chosen, the separator in effect stays the empty one until the second yield
    // sets the choice to Other.
    void separatorInEffectIsKeptWithoutAChoice() {
        Harness h;
        h.settings.settings = delimited(std::nullopt);
        h.addFile("  a;b  \n\n");
        h.addFile("c;d");
        h.events.onYield = [&](int n) {
            if (n == 2)
                h.settings.settings.delimiter = DelimiterChoice::Other;
        };
        // Set after the callback is installed but before run(), so ";" is already the other
        // separator when the run starts; only the choice changes at the second yield.
        h.settings.settings.otherDelimiter = QStringLiteral(";");
        h.run();
        // No choice at first: the empty separator takes whole lines; then ";" for the second file.
        QCOMPARE(h.sink.rows,
                 (QStringList{QStringLiteral("a;b"), QStringLiteral("c"), QStringLiteral("d")}));
    }

    // Default settings choose no method, so the run completes with nothing to emit and no box.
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
        // A fixed seed makes the random lines the same on every run, so a failure can be repeated.
        QRandomGenerator random(8122026);
        // The alphabet holds every separator used below plus tabs and spaces, so splitting and
        // trimming both get exercised.
        const char alphabet[] = {'a', 'b', ' ', ',', '-', 'x', '\t'};
        for (const QString& separator :
             {QStringLiteral(","), QStringLiteral("--"), QStringLiteral(" ")}) {
            Harness h;
            h.settings.settings = delimited(DelimiterChoice::Other, separator);
            QByteArray content;
            QStringList expected;
            // Each line gets from 0 to 39 characters, empty lines included, and the expected rows
            // are built by the rule stated above.
            for (int line = 0; line < 400; ++line) {
                QString text;
                const int length = int(random.bounded(40));
                for (int i = 0; i < length; ++i)
                    text.append(QLatin1Char(alphabet[random.bounded(int(sizeof alphabet))]));
                content.append(text.toLatin1()).append('\n');
                // A line without the separator gives no row, even an empty line or one made only
                // of fields.
                if (!text.contains(separator))
                    continue;
                for (QString field : text.split(separator)) {
                    // The empty check comes before trimming, matching the "comma space field"
                    // case.
                    if (field.isEmpty())
                        continue;
                    // Only spaces are trimmed, never tabs, as in "comma keeps tab".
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

    // UTF-8 read straight from its bytes gives what its decoded text gives: the same lines as
    // UTF-16, both behind a byte order mark, give the same rows and reports.
    void utf8MatchesItsDecodedTextOnRandomLines() {
        // A fixed seed again; pieces include valid multi-byte characters, stray bytes, cut-off
        // sequences, an encoded surrogate, CR and LF, so lines hold every kind of bad input.
        QRandomGenerator random(20261208);
        const char* pieces[] = {"a",        "b",
                                ",",        ";",
                                " ",        "\r",
                                "\n",       "\xC3\xBC",
                                "\xFC",     "\xE2\x82\xAC",
                                "\x80",     "\xF0\x9F\x98\x80",
                                "\xF0\x9F", "\xED\xA0\x80",
                                "\xC3",     "\xA9"};
        // Every setting runs on its own random content, covering numbers, markers, several-unit
        // markers and separators, and the empty separator.
        const ExtractionSettings settings[] = {
            position(QStringLiteral("N1"), QStringLiteral("N3")),
            position(QStringLiteral("N2"), QStringLiteral("N4")),
            position(QStringLiteral("N3"), QStringLiteral("M;")),
            position(QStringLiteral("N1"), QStringLiteral("M\u20AC")),
            position(QStringLiteral("M,"), QStringLiteral("N3")),
            position(QStringLiteral("M,"), QStringLiteral("M;")),
            position(QStringLiteral("M\u00FC"), QStringLiteral("M\u00FC")),
            position(QStringLiteral("M\U0001F600"), QStringLiteral("N2")),
            position(QStringLiteral("M\u00FC,"), QStringLiteral("M,")),
            delimited(DelimiterChoice::Comma),
            delimited(DelimiterChoice::Other, QStringLiteral("\u00FC")),
            delimited(DelimiterChoice::Other, QStringLiteral("\u20AC")),
            delimited(DelimiterChoice::Other, QStringLiteral("\U0001F600")),
            delimited(DelimiterChoice::Other, QStringLiteral("a,")),
            delimited(DelimiterChoice::Other, QStringLiteral(""))};
        for (const ExtractionSettings& setting : settings) {
            QByteArray bytes;
            for (int i = 0; i < 3000; ++i)
                bytes += pieces[random.bounded(int(std::size(pieces)))];
            // CodePage::decode turns the same bytes into text, stray bytes included, and the BOM
            // is prefixed to match the UTF-8 BOM below.
            const QString text =
                QString::fromUtf16(u"\uFEFF") + CodePage::decode(bytes.toStdString());
            QByteArray utf16("\xFF\xFE");
            // Each unit is written low byte first, matching the FF FE mark, so the UTF-16 file
            // holds exactly the decoded units.
            for (const QChar c : text)
                utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            Harness utf8Run, utf16Run;
            utf8Run.settings.settings = utf16Run.settings.settings = setting;
            utf8Run.addFile("\xEF\xBB\xBF" + bytes);
            utf16Run.addFile(utf16);
            utf8Run.run();
            utf16Run.run();
            // The rows and the reports must both agree; positions in UTF-8 count the same units
            // the UTF-16 file holds.
            QCOMPARE(utf8Run.sink.rows, utf16Run.sink.rows);
            QCOMPARE(utf8Run.reporter.reports, utf16Run.reporter.reports);
        }
    }

    // One line is three mebibytes long, so the piece near its start and the line after it must
    // survive reading across chunk boundaries.
    void longLineAndManyLines() {
        Harness h;
        h.settings.settings = position(QStringLiteral("N2"), QStringLiteral("N3"));
        QByteArray big(3 << 20, 'x'); // longer than a read chunk
        // Puts "abc" at offsets 1 to 3, so N2 N3 on the long line gives "abc", as it does on
        // "zabcz".
        big.replace(1, 3, "abc");
        big.append("\nzabcz\n");
        h.addFile(big);
        h.run();
        QCOMPARE(h.sink.rows, (QStringList{QStringLiteral("abc"), QStringLiteral("abc")}));
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestExtraction)
#include "tst_extraction.moc"
