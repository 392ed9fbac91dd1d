// SPDX-License-Identifier: GPL-3.0-or-later
// A libFuzzer target for the reading and cutting of files (`make fuzz`). Its input is the
// settings and a file: byte 0 picks the case, bytes 1 and 2 the start and end numbers, then come
// two texts (markers, or the separator of "Others:"), each a length byte (0 to 4) and its bytes,
// and the rest is the file. For every input it checks that
//   - the lines and the rows do not depend on the size of the chunks the file is read in;
//   - a file read as UTF-8 gives the rows and reports its decoded text gives as UTF-16;
//   - rows of bytes are well-formed UTF-8, and the two text layouts write well-formed UTF-8;
//   - every UTF-8 validator the processor runs gives the same answer as decoding and encoding.
// A failed check aborts, and libFuzzer keeps the input.

#include "extract/CodePage.h"
#include "extract/LineExtraction.h"
#include "extract/RowSink.h"
#include "extract/SourceText.h"
#include "results/OutputText.h"
#include "support/CommandSteps.h"
#include "tests/testsupport/StreamedLines.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// Rows as the characters they stand for, in the order they came.
struct Rows : RowSink {
    QStringList texts;
    void appendUtf8Row(std::string_view bytes) override {
        check(CodePage::isWellFormed(bytes), "a row of bytes is well-formed UTF-8");
        texts << CodePage::decode(bytes);
    }
    void appendUtf16Row(std::u16string_view units) override {
        texts << QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
    }
};

struct Reports : ErrorReporter {
    QStringList lines;
    void reportApplicationError(const QString&, int step, const QString& description) override {
        lines << description + QLatin1Char('@') + QString::number(step);
    }
};

struct Outcome {
    QStringList rows;
    QStringList reports;
    bool operator==(const Outcome&) const = default;
};

Outcome extract(const QString& path, const ExtractionSettings& settings, std::size_t chunk) {
    Rows rows;
    Reports reports;
    ExtractionRunState state;
    executeCommand(reports, QStringLiteral("PushButton7_Click"), [&](CommandRun& run) {
        if (settings.method == ExtractionMethod::ByPosition)
            extractByPosition(path, settings, state, rows, run, chunk);
        else
            extractByDelimiter(path, settings, state, rows, run, chunk);
    });
    return {rows.texts, reports.lines};
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              file.write(bytes) == bytes.size(),
          "the input file is written");
}

// Byte by byte, to the next text: at most four bytes of it.
QString takeText(const std::uint8_t*& data, std::size_t& size) {
    if (size == 0)
        return {};
    const std::size_t length = std::min<std::size_t>(data[0] % 5, size - 1);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(length));
    data += 1 + length;
    size -= 1 + length;
    return text;
}

ExtractionSettings settingsFrom(const std::uint8_t*& data, std::size_t& size) {
    ExtractionSettings s;
    const std::uint8_t pick = size > 0 ? data[0] : 0;
    const int start = size > 1 ? int(std::int8_t(data[1])) % 10 : 1;
    const int end = size > 2 ? int(std::int8_t(data[2])) % 12 : 1;
    const std::size_t used = std::min<std::size_t>(size, 3);
    data += used;
    size -= used;
    const QString a = takeText(data, size);
    const QString b = takeText(data, size);
    if ((pick & 0x08) == 0) {
        s.method = ExtractionMethod::ByPosition;
        s.startRule = pick & 1 ? EndpointRule::Marker : EndpointRule::Number;
        s.endRule = pick & 2 ? EndpointRule::Marker : EndpointRule::Number;
        s.startNumber = QString::number(start);
        s.endNumber = QString::number(end);
        s.startMarker = a;
        s.endMarker = b;
    } else {
        s.method = ExtractionMethod::ByDelimiter;
        static constexpr DelimiterChoice choices[] = {
            DelimiterChoice::Space, DelimiterChoice::CommaSpace, DelimiterChoice::Comma,
            DelimiterChoice::Tab, DelimiterChoice::Other};
        s.delimiter = choices[(pick >> 4) % 5];
        s.otherDelimiter = a;
    }
    return s;
}

const QString& folder() {
    static const QString path = [] {
        const QString shm = QStringLiteral("/dev/shm");
        const QString base = QDir(shm).exists() ? shm : QDir::tempPath();
        const QString dir = base + QStringLiteral("/tessaly-fuzz-") +
                            QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(dir);
        return dir;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ExtractionSettings settings = settingsFrom(data, size);
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = folder() + QStringLiteral("/in.txt");
    writeFile(path, file);

    // Every validator this processor runs finds bytes well-formed exactly when writing what they
    // read as gives them back.
    const std::string_view bytes(file.constData(), std::size_t(file.size()));
    const bool unchanged = CodePage::encode(CodePage::decode(bytes)) == file;
    for (const auto validator :
         {CodePage::Validator::Portable, CodePage::Validator::Ssse3, CodePage::Validator::Avx2})
        check(!CodePage::canValidateWith(validator) ||
                  CodePage::isWellFormedWith(validator, bytes) == unchanged,
              "a validator finds bytes well-formed exactly when they survive decoding");

    // The reader: the whole-text rules, whatever the chunk size.
    const QStringList lines = SplitIntoLines(ReadWholeFile(path));
    static constexpr std::size_t chunks[] = {1, 2, 3, 4, 5, 7, 8, 13, 64, 4096, SourceChunkBytes};
    for (const std::size_t chunk : chunks)
        check(streamedLines(path, chunk) == lines, "streamed lines equal the whole-text lines");

    // The methods, whatever the chunk size.
    const Outcome outcome = extract(path, settings, SourceChunkBytes);
    for (const std::size_t chunk : chunks)
        check(extract(path, settings, chunk) == outcome,
              "rows and reports do not depend on the chunk size");

    // Read as UTF-8, the file gives what its decoded text gives read as UTF-16. Both begin with
    // a byte order mark, so that both are read as what they are.
    const bool utf16 =
        !file.isEmpty() && (std::uint8_t(file[0]) == 0xFF || std::uint8_t(file[0]) == 0xFE);
    if (!utf16) {
        const QString text =
            QString(QChar(0xFEFF)) +
            CodePage::decode(std::string_view(file.constData(), std::size_t(file.size())));
        QByteArray wide; // its first character, U+FEFF, makes FF FE
        for (const QChar c : text)
            wide.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        const QString widePath = folder() + QStringLiteral("/wide.txt");
        writeFile(widePath, wide);
        writeFile(path, "\xEF\xBB\xBF" + file);
        check(extract(path, settings, 3) == extract(widePath, settings, SourceChunkBytes),
              "UTF-8 gives what its decoded text gives as UTF-16");
    }

    // Both text layouts write well-formed UTF-8 with nothing before it.
    for (const RowLayout layout : {RowLayout::Lines, RowLayout::CommaJoined}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        RowWriter writer(out, layout);
        for (const QString& row : outcome.rows)
            writer.appendUtf16Row(std::u16string_view(
                reinterpret_cast<const char16_t*>(row.utf16()), std::size_t(row.size())));
        check(writer.finish(), "the writer finishes");
        const QByteArray bytes = out.data();
        check(
            CodePage::isWellFormed(std::string_view(bytes.constData(), std::size_t(bytes.size()))),
            "the output is well-formed UTF-8");
        check(!bytes.startsWith("\xEF\xBB\xBF") ||
                  (!outcome.rows.isEmpty() && outcome.rows[0].startsWith(QChar(0xFEFF))),
              "no byte order mark of the writer's own");
    }
    return 0;
}
