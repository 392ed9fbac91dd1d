// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/CodePage.h"
#include "extract/SourceText.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"
#include "support/FileExists.h"
#include "tests/testsupport/CompressedFixtures.h"
#include "tests/testsupport/StreamedLines.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace {

// Writes the bytes to a file of the given name in the temporary folder and returns its path. If
// the file cannot be opened, or fewer bytes are written than given, qFatal ends the whole run, so
// no check ever reads a short file. Calls that keep the default name overwrite the same in.txt;
// each round of streamingMatchesWholeFileReading relies on that.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes,
                  const QString& name = QStringLiteral("in.txt")) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write test file");
    return path;
}

// Builds the string one UTF-16 code unit at a time, so expected lines can hold surrogate halves
// such as 0xD83D 0xDE00, or a lone 0xD800, exactly as listed.
QString u(std::initializer_list<char16_t> units) {
    QString s;
    for (char16_t c : units)
        s.append(QChar(c));
    return s;
}

} // namespace

// Compares two ways of turning a file into lines: reading it whole and then splitting with
// SplitIntoLines, or streaming it in chunks. It then covers compressed files, missing, folder and
// unreadable paths, and the UTF-8 validators against a decode-and-encode round trip.
class TestSourceText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesOfFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QString bom = QString(QChar(0xFEFF));
        // Zero bytes and only CRs both give no lines at all, while a single LF gives two empty
        // lines. A file with nothing left once its CRs are dropped has no lines, and every LF
        // closes a line and opens another.
        QTest::newRow("zero bytes") << QByteArray() << QStringList{};
        QTest::newRow("CR LF lines")
            << QByteArray("a\r\nb\r\n")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("")};
        QTest::newRow("CR alone") << QByteArray("a\rb\r") << QStringList{QStringLiteral("ab")};
        QTest::newRow("only CRs") << QByteArray("\r\r\r") << QStringList{};
        QTest::newRow("one LF") << QByteArray("\n")
                                << QStringList{QStringLiteral(""), QStringLiteral("")};
        QTest::newRow("no LF") << QByteArray("abc") << QStringList{QStringLiteral("abc")};
        QTest::newRow("two LF in a row")
            << QByteArray("a\n\nb")
            << QStringList{QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b")};
        QTest::newRow("CR inside")
            << QByteArray("a\rb\r\nc") << QStringList{QStringLiteral("ab"), QStringLiteral("c")};
        // The explicit length 7 keeps the embedded NUL in both the bytes and the expected line.
        // Tab, NUL and form feed stay in the line; only CR is removed and only LF splits.
        QTest::newRow("tabs NUL form feed")
            << QByteArray("a\tb\0c\fd", 7) << QStringList{QString::fromUtf16(u"a\tb\0c\fd", 7)};
        // UTF-8: each well-formed sequence one character, a byte order mark included.
        QTest::newRow("UTF-8 2, 3 and 4 bytes, BOM first")
            << QByteArray("\xEF\xBB\xBF\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\n\xD0\xB6")
            << QStringList{u({0xFEFF, 0xFC, 0x20AC, 0xD83D, 0xDE00}), u({0x436})};
        // Every byte outside a well-formed sequence is its Windows-1252 character.
        QTest::newRow("stray continuation bytes") << QByteArray("a\x80\xBF"
                                                                "b")
                                                  << QStringList{u({'a', 0x20AC, 0xBF, 'b'})};
        // Overlong lead bytes never start a sequence, so every byte comes out alone. That is why
        // the 0x80 bytes appear as 0x20AC in the expected list.
        QTest::newRow("overlong forms")
            << QByteArray("\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF")
            << QStringList{u({0xC0, 0xAF, 0xE0, 0x20AC, 0xAF, 0xF0, 0x20AC, 0x20AC, 0xAF})};
        QTest::newRow("encoded surrogate")
            << QByteArray("\xED\xA0\x80") << QStringList{u({0xED, 0xA0, 0x20AC})};
        // A sequence broken by an ASCII byte, an LF or the end of the file is never joined. Its
        // bytes come out one by one, and a lone 0xC3 after the last LF still makes a final line of
        // one character.
        QTest::newRow("cut-off sequences")
            << QByteArray("\xE2\x82x\xF0\x9F\x98\n\xC3")
            << QStringList{u({0xE2, 0x201A, 'x', 0xF0, 0x178, 0x2DC}), u({0xC3})};
        QTest::newRow("C0, C1, F5 to FF, past U+10FFFF")
            << QByteArray("\xC1\xBF\xF5\xFF\xF4\x90\x80\x80")
            << QStringList{u({0xC1, 0xBF, 0xF5, 0xFF, 0xF4, 0x90, 0x20AC, 0x20AC})};
        // The Windows-1252 mapping has no characters at 0x81, 0x8D, 0x8F, 0x90 and 0x9D, and the
        // expected list keeps each as the same code unit. 0x80 and 0x9F map to other characters.
        QTest::newRow("code page high half")
            << QByteArray("\x80\x81\x8D\x8F\x90\x9D\x9F\xFF")
            << QStringList{u({0x20AC, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x178, 0xFF})};
        // Decoded before the CRs go: bytes on either side of a CR stay apart.
        QTest::newRow("CR between the bytes of a character")
            << QByteArray("\xC3\r\xA9\n\xC3\xA9\r\n")
            << QStringList{u({0xC3, 0xA9}), u({0xE9}), QStringLiteral("")};
        // A byte order mark selects UTF-16, and the mark itself stays as U+FEFF at the start of
        // the first line. CR units are dropped just as CR bytes are, so CR LF splits only once.
        QTest::newRow("UTF-16 LE with BOM")
            << QByteArray("\xFF\xFE"
                          "a\0\r\0\n\0b\0",
                          10)
            << QStringList{bom + QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("UTF-16 BE with BOM")
            << QByteArray("\xFE\xFF\0a\0\r\0\n\0b", 10)
            << QStringList{bom + QStringLiteral("a"), QStringLiteral("b")};
        // Per the expected list, a first byte of FE that is not followed by FF still reads the
        // file as little-endian units from its first byte, with nothing removed: FE 61 gives the
        // single unit 0x61FE.
        QTest::newRow("FE not followed by FF is little-endian") << QByteArray("\xFE"
                                                                              "a\0",
                                                                              3)
                                                                << QStringList{u({0x61FE})};
        // Four bytes FF 61 62 63 pair up little-endian as 0x61FF and 0x6362, with no mark taken
        // off.
        QTest::newRow("first byte FF, not UTF-16 at all") << QByteArray("\xFF"
                                                                        "abc")
                                                          << QStringList{u({0x61FF, 0x6362})};
        // One FF byte is an odd byte on its own. It is dropped, leaving nothing, so there are no
        // lines, as with zero bytes.
        QTest::newRow("a single FF byte gives no text") << QByteArray("\xFF") << QStringList{};
        // After the mark, a then NUL makes one unit, and the trailing b has no partner byte, so it
        // is discarded.
        QTest::newRow("odd last byte dropped") << QByteArray("\xFF\xFE"
                                                             "a\0b",
                                                             5)
                                               << QStringList{bom + QStringLiteral("a")};
        // An unpaired high surrogate passes through as the unit 0xD800 rather than being replaced,
        // and the following x still decodes.
        QTest::newRow("lone surrogate kept")
            << QByteArray("\xFF\xFE\x00\xD8"
                          "x\0",
                          6)
            << QStringList{bom + u({0xD800}) + QStringLiteral("x")};
        // The byte order mark rule reads the text a compressed file holds.
        QTest::newRow("gzip of UTF-16 LE with BOM")
            << compressed::compress(QStringLiteral("gzip"), QByteArray("\xFF\xFE"
                                                                       "a\0\n\0b\0",
                                                                       8))
            << QStringList{bom + QStringLiteral("a"), QStringLiteral("b")};
        // The file is decompressed before the line rules apply, so CR LF handling matches the
        // plain row above.
        QTest::newRow("xz of CR LF lines")
            << compressed::compress(QStringLiteral("xz"), "a\r\nb\r\n")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("")};
    }

    // Chunk size 1 forces every CR LF pair, multi-byte sequence and UTF-16 unit to straddle a
    // chunk boundary. The larger sizes check that joining across boundaries leaves ordinary reads
    // unchanged.
    void linesOfFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = writeFile(dir, bytes);
        QCOMPARE(SplitIntoLines(ReadWholeFile(path)), lines);
        // Streaming gives exactly the lines of whole-file reading, whatever the chunk size.
        for (std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(64)})
            QCOMPARE(streamedLines(path, chunk), lines);
    }

    // Each format, whole and damaged: the lines of the text up to the damage, then the read's
    // failure; the chunks count the compressed bytes.
    void compressedFiles_data() { compressed::addCompressedRows(); }
    // Each row names a tool and a Case of the fixture. The stored bytes are what goes on disk, and
    // text is the plain content they should give.
    void compressedFiles() {
        QFETCH(QString, tool);
        QFETCH(int, which);
        using compressed::Case;
        const compressed::Fixture fixture = compressed::fixture(tool, Case(which));
        QVERIFY(!fixture.stored.isEmpty());
        QTemporaryDir dir;
        const QString path = writeFile(dir, fixture.stored, QStringLiteral("in.log.z"));
        QList<QByteArray> lines;
        std::uint64_t counted = 0;
        std::optional<QString> failure;
        try {
            // Failures arrive as StepFailure. Catching it keeps the lines delivered before the
            // failure, so the damaged cases can check them as a prefix.
            readSourceLines(
                path,
                [&](auto line) {
                    // The callback is generic over the line's element type. if constexpr keeps the
                    // QByteArray construction out of the instantiation for two-byte units, so only
                    // byte lines are collected.
                    if constexpr (sizeof(line[0]) == 1)
                        lines << QByteArray(line.data(), qsizetype(line.size()));
                },
                SourceReadBytes, [&](std::size_t bytes) { counted += bytes; });
        } catch (const StepFailure& e) {
            failure = e.description;
        }
        const QList<QByteArray> text = compressed::linesOf(fixture.text);
        switch (Case(which)) {
        case Case::Whole:
        case Case::TwoStreams:
        case Case::Empty:
            QCOMPARE(failure, std::nullopt);
            QCOMPARE(lines, text);
            QCOMPARE(counted, std::uint64_t(fixture.stored.size()));
            // Whole-file reading of the same compressed file must agree on the line count as well.
            QCOMPARE(SplitIntoLines(ReadWholeFile(path)).size(), text.size());
            break;
        // A stream that ends early reports InputPastEndOfFile. The lines seen before it must be a
        // strict, matching prefix of the text.
        case Case::CutOff:
            QCOMPARE(failure, ErrorText::InputPastEndOfFile);
            QVERIFY(!lines.isEmpty() && lines.size() < text.size());
            QCOMPARE(lines, text.mid(0, lines.size()));
            break;
        // A corrupt stream reports DeviceIOError only after more than 1000 lines, and those first
        // 1000 must match the text exactly.
        case Case::Corrupt:
            QCOMPARE(failure, ErrorText::DeviceIOError);
            QVERIFY(lines.size() > 1000);
            QCOMPARE(lines.mid(0, 1000), text.mid(0, 1000));
            break;
        }
    }

    // A few compressed bytes that hold a line without end are refused once the line outgrows the
    // limit, before it takes the memory it asks for.
    void endlessCompressedLineIsRefused() {
        QTemporaryDir dir;
        // The second line has no LF and is one byte longer than LongestCompressedLine, so the
        // refusal must come as soon as the limit is crossed, reported as OutOfMemory.
        const QByteArray text = "first\n" + QByteArray(qsizetype(LongestCompressedLine) + 1, 'a');
        const QString path = writeFile(dir, compressed::compress(QStringLiteral("zstd"), text),
                                       QStringLiteral("long.zst"));
        try {
            streamedLines(path, SourceReadBytes);
            QFAIL("expected a failure");
        } catch (const StepFailure& failure) {
            QCOMPARE(failure.description, ErrorText::OutOfMemory);
        }
    }

    // An empty path and a path that does not exist are both absent to FileExists. Reading whole
    // gives an empty string and streaming gives no lines, with no StepFailure thrown.
    void missingFileHasNoTextAndNoError() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gone.txt"));
        QVERIFY(!FileExists(path));
        QVERIFY(!FileExists(QString()));
        QCOMPARE(ReadWholeFile(path), QString());
        QCOMPARE(streamedLines(path, 64), QStringList{});
    }

    // FileExists accepts the folder, yet streaming it must throw PathFileAccessError instead of
    // yielding lines.
    void folderIsReportedNotRead() {
        QTemporaryDir dir;
        QVERIFY(FileExists(dir.path()));
        try {
            streamedLines(dir.path(), 64);
            QFAIL("a folder must not read as a file");
        } catch (const StepFailure& failure) {
            QCOMPARE(failure.description, ErrorText::PathFileAccessError);
        }
    }

    // Permissions are cleared, then a probe open decides whether the denial can happen at all. A
    // process that can still open the file skips the test, since the expected PermissionDenied
    // could not occur.
    void unreadableFileIsReported() {
        QTemporaryDir dir;
        const QString path = writeFile(dir, "secret");
        QFile::setPermissions(path, QFileDevice::Permissions());
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
        try {
            ReadWholeFile(path);
            QFAIL("expected a failure");
        } catch (const StepFailure& failure) {
            QCOMPARE(failure.description, ErrorText::PermissionDenied);
        }
    }

    // Random texts full of CR and LF, in both encodings, against the whole-file rules.
    void streamingMatchesWholeFileReading() {
        // A fixed seed makes the 300 rounds produce the same inputs on every run. LF and CR appear
        // twice in the alphabet to make line breaks frequent, and the separate bytes of multi-byte
        // sequences combine at random into whole, broken and stray forms.
        QRandomGenerator random(20261208);
        QTemporaryDir dir;
        const char alphabet[] = {'a',        ' ',        '\r',       '\n',       '\n',
                                 '\r',       '\0',       char(0xE9), char(0xC3), char(0xA9),
                                 char(0xF0), char(0x9F), char(0x98), char(0x80)};
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes;
            const int length = int(random.bounded(40));
            for (int i = 0; i < length; ++i)
                bytes.append(alphabet[random.bounded(int(sizeof alphabet))]);
            // Rounds cycle through no mark, a little-endian mark and a big-endian mark, so each
            // encoding gets a third of the inputs.
            if (round % 3 == 1)
                bytes.prepend("\xFF\xFE");
            if (round % 3 == 2)
                bytes.prepend("\xFE\xFF");
            const QString path = writeFile(dir, bytes);
            const QStringList expected = SplitIntoLines(ReadWholeFile(path));
            // Chunks of 1 to 9 bytes are drawn, so boundaries fall inside short inputs in many
            // different places.
            const auto chunk = std::size_t(1 + random.bounded(9));
            QCOMPARE(streamedLines(path, chunk), expected);
        }
    }

    // Bytes are well-formed exactly when writing what they read as gives them back, whatever the
    // mix of sequences and stray bytes and wherever they fall against the steps of 8, 16 or 32
    // bytes, by every validator this processor runs.
    void wellFormedMeansUnchangedByWriting_data() {
        QTest::addColumn<CodePage::Validator>("validator");
        QTest::newRow("portable") << CodePage::Validator::Portable;
        QTest::newRow("ssse3") << CodePage::Validator::Ssse3;
        QTest::newRow("avx2") << CodePage::Validator::Avx2;
    }
    void wellFormedMeansUnchangedByWriting() {
        QFETCH(CodePage::Validator, validator);
        // A validator that needs instructions this processor lacks is skipped, not failed.
        if (!CodePage::canValidateWith(validator))
            QSKIP("not on this processor");
        QRandomGenerator random(8122026);
        const char* sequences[] = {"a",
                                   "ASCII across a block edge",
                                   "\xC2\x80",
                                   "\xC3\xA9",
                                   "\xDF\xBF",
                                   "\xE0\xA4\x85",
                                   "\xE4\xB8\xAD",
                                   "\xED\x9F\xBF",
                                   "\xEE\x80\x80",
                                   "\xF0\x90\x80\x80",
                                   "\xF0\x9F\x98\x80",
                                   "\xF3\xBF\xBF\xBF",
                                   "\xF4\x8F\xBF\xBF"};
        // Whole overlong, surrogate and too-large forms, so that only their first bytes tell.
        const char* strays[] = {"\x80",
                                "\xBF",
                                "\xC0\xAF",
                                "\xC1\xBF",
                                "\xE0\x9F\xBF",
                                "\xED\xA0\x80",
                                "\xF0\x8F\xBF\xBF",
                                "\xF4\x90\x80\x80",
                                "\xF5\x80\x80\x80",
                                "\xF8\x88\x80\x80",
                                "\xFF",
                                "\xC3",
                                "\xE4\xB8",
                                "\xF0\x9F\x98"};
        for (int round = 0; round < 20000; ++round) {
            // A few stray pieces among well-formed ones, so that about a third come out
            // well-formed and the others go wrong anywhere along them.
            std::vector<std::string> parts;
            // Odd rounds use fewer than 12 parts and even rounds fewer than 40. Inputs therefore
            // range from a few bytes to ones spanning several 32-byte steps.
            const int count = int(random.bounded(round % 2 ? 12 : 40));
            for (int i = 0; i < count; ++i)
                parts.emplace_back(sequences[random.bounded(int(std::size(sequences)))]);
            // Zero to two strays are inserted at random positions, including either end. Rounds
            // with none must validate as well-formed.
            for (int i = int(random.bounded(3)); i > 0; --i)
                parts.insert(parts.begin() + random.bounded(int(parts.size()) + 1),
                             strays[random.bounded(int(std::size(strays)))]);
            std::string bytes;
            for (const std::string& part : parts)
                bytes += part;
            // Decoding then encoding serves as the reference for the validator: bytes that come
            // back unchanged count as well-formed, and the validator must agree in every round.
            const QByteArray written = CodePage::encode(CodePage::decode(bytes));
            QCOMPARE(CodePage::isWellFormedWith(validator, bytes), written.toStdString() == bytes);
        }
    }
};

// Generates main without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestSourceText)
#include "tst_sourcetext.moc"
