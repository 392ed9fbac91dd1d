// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/RowSink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class QIODevice;
class RowStore;

// Text files are written in the system code page (extract/CodePage.h): UTF-8 without a byte
// order mark. The results store keeps its rows in that form already, so they go out unchanged.

// Bytes to a QIODevice through one buffer of its own (about 1 MiB), so that millions of short
// writes cost no more than a few large ones. The first failed write is remembered; from then on
// nothing more is written.
class BufferedWriter {
public:
    static constexpr std::size_t DefaultCapacity = std::size_t(1) << 20;

    explicit BufferedWriter(QIODevice& device, std::size_t capacity = DefaultCapacity);
    ~BufferedWriter();
    BufferedWriter(const BufferedWriter&) = delete;
    BufferedWriter& operator=(const BufferedWriter&) = delete;

    void write(std::string_view bytes) {
        if (bytes.size() <= m_capacity - m_used) {
            if (!bytes.empty())
                std::char_traits<char>::copy(m_buffer.get() + m_used, bytes.data(), bytes.size());
            m_used += bytes.size();
        } else {
            writeSlow(bytes);
        }
    }
    void write(char byte) {
        if (m_used == m_capacity)
            flush();
        m_buffer[m_used++] = byte;
    }
    // Room for `count` more bytes in the buffer, taken as written; nullptr when the buffer lacks
    // it (write() then takes the long way).
    char* tryAppend(std::size_t count) {
        if (count > m_capacity - m_used)
            return nullptr;
        char* at = m_buffer.get() + m_used;
        m_used += count;
        return at;
    }
    // Many bytes at once: large ones go to the device directly, without a copy.
    void writeBlock(std::string_view bytes) {
        if (bytes.size() < m_capacity / 8) {
            write(bytes);
        } else {
            flush();
            writeToDevice(bytes.data(), bytes.size());
        }
    }
    // Hands the buffered bytes to the device. False once any write has failed.
    bool flush();

    bool hasFailed() const { return m_failed; }
    // The device's description of the first failure.
    const QString& errorString() const { return m_errorString; }

private:
    void writeSlow(std::string_view bytes);
    void writeToDevice(const char* data, std::size_t size);

    QIODevice& m_device;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity;
    std::size_t m_used = 0;
    bool m_failed = false;
    QString m_errorString;
};

// The text formats of the results.
enum class RowLayout {
    Lines,       // every row followed by CR LF ("Save Results As Text File")
    CommaJoined, // the rows joined by "," with no line end (the one-column comma-delimited file)
    Table,       // a table's rows: the cells joined by a tab, CR LF after each row
    CommaTable,  // a table's rows: the cells joined by ",", CR LF after each row (after a header
                 // line, see writeHeader)
};

// A comma-delimited field as spreadsheets read it back: a text holding a comma, a double quote,
// CR or LF goes in double quotes with its inner quotes doubled; any other text as it is.
void writeCommaField(BufferedWriter& out, std::string_view bytes);

// What comes before each row of an extraction streamed to a file, the way grep writes its
// matches: "FILE:" (the path as it was listed, in UTF-8) and "NUMBER:" (the 1-based line), in
// that order, each only when asked for. In the comma-joined layout the prefix is part of the row.
// With `nullAfterFileName` a NUL byte follows the FILE instead of ":", so that a name holding ":"
// or a line feed can still be told from the row. With `dashIsStandardInput` the path "-" is
// standard input, named "(standard input)" as grep names it.
struct RowPrefix {
    bool fileName = false;
    bool lineNumber = false;
    bool nullAfterFileName = false;
    bool dashIsStandardInput = false;
};

// The name of standard input where a row's file is named.
inline constexpr char StandardInputName[] = "(standard input)";

// Writes rows one at a time in one layout, so that a command may hand control back to the event
// loop between rows. It is also a RowSink, so an extraction can stream its rows straight into a
// file: its encoders write the very bytes of the file on the workers, and a block of them goes
// out in one write. No rows give no bytes.
class RowWriter : public RowSink {
public:
    RowWriter(QIODevice& device, RowLayout layout, RowPrefix prefix = {});

    // A row of the results list. When the list has several columns (see RowStore::columnCount)
    // the row is a line of its own: its columns joined by a TAB, or in a comma layout by ","
    // (each a comma field), then CR LF.
    void writeRow(const RowStore& store, qsizetype index);
    // The header line of a comma file of the list's several columns: its headers joined by ",",
    // then CR LF.
    void writeColumnHeaders(const RowStore& store);
    // The comma table's header line: the headers joined by ",", then CR LF, the source columns
    // the prefix asks for first ("File", "Line"). Nothing in any other layout.
    void writeHeader(const QStringList& cellHeaders);
    void appendUtf8Row(std::string_view bytes) override;
    void appendUtf16Row(std::u16string_view units) override;
    void beginFile(const QString& path) override;
    std::unique_ptr<RowEncoder> makeEncoder() const override;
    void appendBlock(const EncodedRows& block, std::int64_t lineBase) override;

    // Flushes everything written so far; false when some write failed.
    bool finish();

    bool hasFailed() const { return m_out.hasFailed(); }
    const QString& errorString() const { return m_out.errorString(); }
    qsizetype rowsWritten() const { return m_rows; }

private:
    // Headers joined by ",", each quoted as a comma field needs, then CR LF.
    void writeHeaderLine(const QStringList& headers);
    // One row in its output form (well-formed UTF-8), without a prefix.
    void writeOutputRow(std::string_view bytes);
    // One row of an extraction, with its prefix; in a table's layout a cell, `continued` when
    // more cells of its row follow.
    void writeExtractedRow(std::string_view bytes, std::int64_t line, bool continued);

    BufferedWriter m_out;
    RowLayout m_layout;
    RowPrefix m_prefix;
    std::string m_filePrefix; // the current file's "FILE:"
    std::string m_scratch;
    std::string m_prefixed;
    qsizetype m_rows = 0;
    bool m_inRow = false;       // the last cell written was continued
    QByteArray m_columnScratch; // a row's File or Line
};

// Every row of `store`, whole; a list of several columns as a table, the comma file's after a
// header line (see RowWriter::writeRow and writeColumnHeaders). False when the device failed;
// `errorString` then receives the device's description of the failure.
bool writeResultsText(const RowStore& store, QIODevice& device, QString* errorString = nullptr);
bool writeCommaJoined(const RowStore& store, QIODevice& device, QString* errorString = nullptr);

// The clipboard's text as it is built, in UTF-8, one line per row: each cell padded with spaces to
// its column's width (in UTF-16 units, as the cell's length is given) and followed by a TAB; at
// the end of the line its last TAB goes, then every space before it, then CR LF follows.
class ClipboardLines {
public:
    void reserve(qsizetype bytes) { m_bytes.reserve(bytes); }
    void addCell(std::string_view bytes, qsizetype length, qsizetype width);
    void endLine();
    QString text() const { return QString::fromUtf8(m_bytes); }

private:
    QByteArray m_bytes;
    qsizetype m_lineStart = 0;
};
