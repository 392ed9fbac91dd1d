// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// Compressed files made at run time by the system's compression tools, whole and damaged.
namespace compressed {

// The tools, one for each format read.
inline const QStringList Tools{QStringLiteral("gzip"), QStringLiteral("xz"),
                               QStringLiteral("bzip2"), QStringLiteral("zstd")};

enum class Case { Whole, TwoStreams, Corrupt, CutOff, Empty };

inline QList<std::pair<const char*, Case>> cases() {
    return {{"whole", Case::Whole},
            {"two streams", Case::TwoStreams},
            {"corrupt", Case::Corrupt},
            {"cut off", Case::CutOff},
            {"empty", Case::Empty}};
}

// One row for each tool and case, in the columns "tool" and "which".
inline void addCompressedRows() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("which");
    for (const QString& tool : Tools)
        for (const auto& [name, which] : cases())
            QTest::addRow("%s, %s", qPrintable(tool), name) << tool << int(which);
}

// `text` as `tool` writes it; empty when the tool fails.
inline QByteArray compress(const QString& tool, const QByteArray& text) {
    QProcess process;
    process.start(tool, {QStringLiteral("-c"), QStringLiteral("-q")});
    if (!process.waitForStarted())
        return {};
    process.write(text);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// Numbered lines of pseudo-random hexadecimal, which compress to more than a mebibyte: a file
// that large is decompressed ahead of the reader on a thread of its own.
inline QByteArray largeText() {
    QByteArray text;
    std::uint64_t state = 20261209;
    for (int line = 0; line < 36000; ++line) {
        text += QByteArray::number(line).rightJustified(6, '0');
        text += ' ';
        for (int i = 0; i < 6; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            text += QByteArray::number(qulonglong(state >> 20), 16);
        }
        text += '\n';
    }
    return text;
}

struct Fixture {
    QByteArray text;   // the whole text
    QByteArray stored; // the file's bytes
};

// The text and the file of `tool` for `which` case: a large file (whole, with its middle
// corrupted, or cut off after 60 % of it), two small streams one after the other, or the
// compressed form of no text.
inline Fixture fixture(const QString& tool, Case which) {
    Fixture made;
    if (which == Case::Empty)
        return {QByteArray(), compress(tool, QByteArray())};
    if (which == Case::TwoStreams) {
        made.text = "first stream\nits second line\nsecond stream\r\n";
        made.stored =
            compress(tool, "first stream\nits second line\n") + compress(tool, "second stream\r\n");
        return made;
    }
    made.text = largeText();
    made.stored = compress(tool, made.text);
    if (which == Case::Corrupt)
        for (qsizetype i = made.stored.size() * 7 / 10, n = 0; n < 64; ++i, ++n)
            made.stored[i] = char(made.stored[i] ^ 0x5A);
    if (which == Case::CutOff)
        made.stored.truncate(made.stored.size() * 6 / 10);
    return made;
}

// The lines of a text, cut at LF with CRs dropped, as the engine reads them.
inline QList<QByteArray> linesOf(QByteArray text) {
    if (text.isEmpty())
        return {};
    text.replace('\r', QByteArray());
    return text.split('\n');
}

} // namespace compressed
