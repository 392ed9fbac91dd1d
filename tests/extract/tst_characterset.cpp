// SPDX-License-Identifier: GPL-3.0-or-later
// Files in a chosen character set: their text through the line reader, chunk by chunk, and
// through the real tessaly-extract.

#include "extract/CharacterSet.h"
#include "extract/CodePage.h"
#include "extract/SourceText.h"
#include "tests/testsupport/CompressedFixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

// The bytes of a file, given at most `most` at a time: a character's bytes split between reads.
class TrickleSource : public ByteSource {
public:
    // Each read hands back at most m_most bytes, so chunk sizes of 1, 2 or 3 split a multibyte
    // character across reads.
    TrickleSource(QByteArray bytes, std::size_t most) : m_bytes(std::move(bytes)), m_most(most) {}
    // The byte count is the smallest of the requested size, m_most and what remains, so 5 bytes
    // read at offset 3 with size 10 and m_most 2 return 2. An offset at or past the end returns 0.
    std::size_t readAt(std::uint64_t offset, char* into, std::size_t size) override {
        if (offset >= std::uint64_t(m_bytes.size()))
            return 0;
        const std::size_t n =
            std::min({size, m_most, std::size_t(m_bytes.size()) - std::size_t(offset)});
        std::memcpy(into, m_bytes.constData() + offset, n);
        return n;
    }
    std::optional<std::uint64_t> splittableLength() const override { return std::nullopt; }

private:
    QByteArray m_bytes;
    std::size_t m_most;
};

} // namespace

class TestCharacterSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a set name, raw bytes and the lines expected back. "\r\n" and "\n" both end a
    // line, so the windows-1250 row's closing "\n" yields a last empty line. A byte the set cannot
    // map comes back as U+FFFD.
    void sets_data() {
        QTest::addColumn<QByteArray>("set");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("windows-1251") << QByteArray("windows-1251")
                                      << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2,\xcc\xee\xf1\r\nz")
                                      << QStringList{u"Привет,Мос"_qs, u"z"_qs};
        QTest::newRow("windows-1250") << QByteArray("windows-1250") << QByteArray("\x8a\x9a\xe8\n")
                                      << QStringList{u"Ššč"_qs, QString()};
        QTest::newRow("ISO-8859-2")
            << QByteArray("ISO-8859-2") << QByteArray("\xa9\xb9\xe8") << QStringList{u"Ššč"_qs};
        // The literal is split after "\xa5" because a C++ hex escape takes every hex digit that
        // follows, and "\xa5b" would be one escape.
        QTest::newRow("ISO-8859-3, a byte it cannot map") << QByteArray("ISO-8859-3")
                                                          << QByteArray("a\xa5"
                                                                        "b")
                                                          << QStringList{u"a\uFFFDb"_qs};
        QTest::newRow("KOI8-R") << QByteArray("koi8-r") << QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4")
                                << QStringList{u"Привет"_qs};
        QTest::newRow("Shift_JIS, a byte it cannot map")
            << QByteArray("Shift_JIS")
            << QByteArray("\x93\xfa\x96\x7b\n\x82\xa0\xff"
                          "b")
            << QStringList{u"日本"_qs, u"あ\uFFFDb"_qs};
        // A lead byte with nothing after it still gives one replacement character rather than
        // being dropped.
        QTest::newRow("Shift_JIS, cut off inside a character")
            << QByteArray("Shift_JIS") << QByteArray("a\x93") << QStringList{u"a\uFFFD"_qs};
        // The four bytes after "你好" are expected to come back as the single character U+0080.
        QTest::newRow("GB18030, four bytes and a byte it cannot map")
            << QByteArray("GB18030")
            << QByteArray("\xc4\xe3\xba\xc3\x81\x30\x81\x30\xff"
                          "b")
            << QStringList{u"你好\u0080\uFFFDb"_qs};
    }

    void sets() {
        QFETCH(QByteArray, set);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        // The same size caps both the source's reads and the reader's last two arguments, so a
        // character split at 1, 2 or 3 bytes must still decode the same way as a full read.
        for (std::size_t chunk :
             {std::size_t(1), std::size_t(2), std::size_t(3), SourceReadBytes}) {
            const std::unique_ptr<ByteSource> source =
                CharacterSet::converted(std::make_unique<TrickleSource>(bytes, chunk),
                                        *CharacterSet::known(QString::fromLatin1(set)));
            QStringList read;
            SourceReader reader;
            reader.read(
                *source, SourceKind::Missing, SourceRegion{},
                [&](auto line) {
                    // Lines may arrive as bytes or as 16-bit units. The element size picks UTF-8
                    // decoding or a direct QChar view, and both give the same QString.
                    if constexpr (sizeof(line[0]) == 1)
                        read << QString::fromUtf8(line.data(), qsizetype(line.size()));
                    else
                        read << QString(reinterpret_cast<const QChar*>(line.data()),
                                        qsizetype(line.size()));
                },
                NoChunkHook{}, chunk, chunk);
            QCOMPARE(read, lines);
        }
    }

    // The real program: the first two characters of each line as a row, in UTF-8; a compressed
    // file in the set gives the same rows.
    void tool_data() { sets_data(); }
    void tool() {
        QFETCH(QByteArray, set);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        // Only lines of two characters or more give a row: their first two characters in UTF-8 and
        // then "\r\n". For the windows-1250 row that is "Šš\r\n", and the empty last line adds
        // nothing.
        QByteArray expected;
        for (const QString& line : lines)
            if (line.size() >= 2)
                expected += line.left(2).toUtf8() + "\r\n";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.txt"));
        // Each row runs twice, once with the plain bytes and once gzip-compressed. Both must give
        // the same output.
        for (const QByteArray& stored :
             {bytes, compressed::compress(QStringLiteral("gzip"), bytes)}) {
            QFile file(path);
            // Truncate clears the earlier write at the same path, so no bytes from the longer of
            // the two versions are left at the end.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(stored);
            file.close();
            QProcess process;
            process.start(QStringLiteral(TESSALY_EXTRACT),
                          {QStringLiteral("--encoding"), QString::fromLatin1(set),
                           QStringLiteral("--start-number"), QStringLiteral("1"),
                           QStringLiteral("--end-number"), QStringLiteral("2"), path});
            QVERIFY(process.waitForFinished());
            QCOMPARE(process.exitCode(), 0);
            QCOMPARE(process.readAllStandardOutput(), expected);
        }
    }

    // An encoding name the program does not know must fail with exit code 2, and stderr must quote
    // the name.
    void unknownNameIsRefused() {
        QProcess process;
        process.start(QStringLiteral(TESSALY_EXTRACT),
                      {QStringLiteral("--encoding"), QStringLiteral("no-such-set"),
                       QStringLiteral("--delimiter"), QStringLiteral("comma"),
                       QStringLiteral("x")});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("unknown character set 'no-such-set'"));
    }
};

QTEST_GUILESS_MAIN(TestCharacterSet)
#include "tst_characterset.moc"
