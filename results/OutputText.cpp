// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/OutputText.h"

#include "extract/CodePage.h"
#include "results/RowStore.h"

#include <QIODevice>

#include <charconv>
#include <cstdint>
#include <cstring>

// The buffer is never smaller than 16 bytes: a capacity of 4 gives a 16-byte buffer, and
// m_capacity records that same clamped size.
BufferedWriter::BufferedWriter(QIODevice& device, std::size_t capacity)
    : m_device(device), m_buffer(new char[capacity < 16 ? 16 : capacity]),
      m_capacity(capacity < 16 ? 16 : capacity) {}

BufferedWriter::~BufferedWriter() = default;

// Flushes first so the buffered bytes reach the device ahead of these. After the flush the buffer
// is empty, so a piece smaller than the capacity always fits at its start.
void BufferedWriter::writeSlow(std::string_view bytes) {
    flush();
    if (bytes.size() >= m_capacity) {
        // Larger than the whole buffer: no point in copying it through.
        writeToDevice(bytes.data(), bytes.size());
        return;
    }
    std::char_traits<char>::copy(m_buffer.get(), bytes.data(), bytes.size());
    m_used = bytes.size();
}

// Returns false once any earlier device write failed, even when there was nothing left to write
// now. The failure is never cleared.
bool BufferedWriter::flush() {
    if (m_used != 0) {
        writeToDevice(m_buffer.get(), m_used);
        m_used = 0;
    }
    return !m_failed;
}

// QIODevice::write may take only part of the data, so the loop repeats until all bytes are
// written. A result of zero or less marks the writer failed and keeps the device's error text.
// After that, every later write is dropped by the loop condition.
void BufferedWriter::writeToDevice(const char* data, std::size_t size) {
    while (size != 0 && !m_failed) {
        const qint64 written = m_device.write(data, static_cast<qint64>(size));
        if (written <= 0) {
            m_failed = true;
            m_errorString = m_device.errorString();
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

namespace {

// A field must be quoted when it holds a comma, a double quote, CR or LF.
bool needsQuotes(std::string_view bytes) {
    for (const char c : bytes)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

} // namespace

// Quoted fields double each inner quote. Each pass writes up to and including the next quote and
// then one more quote. For a"b: pass one writes a" then ", pass two writes b, and the closing
// quote gives "a""b".
void writeCommaField(BufferedWriter& out, std::string_view bytes) {
    if (!needsQuotes(bytes)) {
        out.write(bytes);
        return;
    }
    out.write('"');
    for (std::size_t at = 0;;) {
        const std::size_t quote = bytes.find('"', at);
        out.write(bytes.substr(at, quote == std::string_view::npos ? std::string_view::npos
                                                                   : quote + 1 - at));
        if (quote == std::string_view::npos)
            break;
        out.write('"');
        at = quote + 1;
    }
    out.write('"');
}

namespace {

// The prefix of a row: "FILE:" as given, then "NUMBER:" when asked for.
void appendPrefix(std::string& to, std::string_view file, bool lineNumber, std::int64_t line) {
    to.append(file);
    if (lineNumber) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, line).ptr;
        to.append(digits, end);
        to += ':';
    }
}

// When asked, a path of "-" is named by StandardInputName. Either name is followed by NUL or ':',
// as nullAfterFileName chooses.
std::string filePrefixOf(const QString& path, RowPrefix prefix) {
    if (prefix.dashIsStandardInput && path == QLatin1StringView("-")) {
        std::string text(StandardInputName);
        text += prefix.nullAfterFileName ? '\0' : ':';
        return text;
    }
    // Arguments are UTF-8 (others are refused), so this gives back the bytes that were typed.
    const QByteArray bytes = path.toUtf8();
    std::string text(bytes.constData(), std::size_t(bytes.size()));
    text += prefix.nullAfterFileName ? '\0' : ':';
    return text;
}

// A comma-delimited field appended to a block's bytes (see writeCommaField).
void appendCommaField(TrivialBuffer<char>& to, std::string_view bytes) {
    if (!needsQuotes(bytes)) {
        if (!bytes.empty())
            std::memcpy(to.grow(bytes.size()), bytes.data(), bytes.size());
        return;
    }
    // Quotes are counted first so the buffer grows once, by exactly size + quotes + 2. For a"b
    // that is 3 + 1 + 2 = 6 bytes: "a""b".
    std::size_t quotes = 0;
    for (const char c : bytes)
        quotes += c == '"' ? 1 : 0;
    char* at = to.grow(bytes.size() + quotes + 2);
    *at++ = '"';
    for (const char c : bytes) {
        *at++ = c;
        if (c == '"')
            *at++ = '"';
    }
    *at = '"';
}

// Gives the same bytes as the buffer version, appended one character at a time.
void appendCommaField(std::string& to, std::string_view bytes) {
    if (!needsQuotes(bytes)) {
        to += bytes;
        return;
    }
    to += '"';
    for (const char c : bytes) {
        to += c;
        if (c == '"')
            to += '"';
    }
    to += '"';
}

bool isTable(RowLayout layout) {
    return layout == RowLayout::Table || layout == RowLayout::CommaTable;
}

// A cell of a table's row in its layout, followed by what separates it from the next cell or,
// after the row's last, by the row's end.
void appendTableCell(std::string& to, RowLayout layout, std::string_view cell, bool continued) {
    // Comma tables quote the cell as needed and end it with ',' or CR LF. Tab tables copy the cell
    // as it is and end it with TAB or CR LF.
    if (layout == RowLayout::CommaTable) {
        appendCommaField(to, cell);
        to += continued ? std::string_view(",") : std::string_view("\r\n");
    } else {
        to += cell;
        to += continued ? std::string_view("\t") : std::string_view("\r\n");
    }
}

// The source columns a table's row begins with: its file, then its line.
void appendSourceCells(std::string& to, RowLayout layout, const RowPrefix& prefix,
                       std::string_view file, std::int64_t line) {
    // Both source cells are marked continued, so the row's own cells always follow them on the
    // same line.
    if (prefix.fileName)
        appendTableCell(to, layout, file, true);
    if (prefix.lineNumber) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, line).ptr;
        appendTableCell(to, layout, std::string_view(digits, std::size_t(end - digits)), true);
    }
}

// The file as a table's "File" cell names it.
std::string fileCellOf(const QString& path, RowPrefix prefix) {
    // Unlike filePrefixOf, no separator is added, because appendTableCell writes the cell's
    // separator.
    if (prefix.dashIsStandardInput && path == QLatin1StringView("-"))
        return std::string(StandardInputName);
    const QByteArray bytes = path.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The forms of a block of RowWriter's.
constexpr int FinalBytes = 0;  // the output bytes themselves
// The line word keeps the row's piece-relative line in its low 63 bits, and ContinuedWord uses the
// top bit.
constexpr int NumberLater = 1; // rows (bytes) and per row its end and its line in the piece:
                               // their line numbers are known only at delivery
// In a NumberLater block's line word: the row is a continued cell of a table's row.
constexpr std::uint64_t ContinuedWord = std::uint64_t(1) << 63;

// The bytes of the output file, written on a worker.
class TextEncoder : public RowEncoder {
public:
    TextEncoder(RowLayout layout, RowPrefix prefix) : m_layout(layout), m_prefix(prefix) {}

    std::optional<std::string_view> plainRowEnd() const override {
        // Without source columns a table's rows are their cells, a tab after each but the last.
        if ((m_layout == RowLayout::Lines || m_layout == RowLayout::Table) && !m_prefix.fileName &&
            !m_prefix.lineNumber)
            return std::string_view("\r\n", 2);
        return std::nullopt;
    }

    // The file text is worked out once per piece. A piece that does not start at the file's start
    // has unknown line numbers. Resetting m_inRow makes the piece's first cell begin a new table
    // row with its source cells.
    void beginPiece(const QString& path, bool fromFileStart) override {
        m_file = !m_prefix.fileName  ? std::string()
                 : isTable(m_layout) ? fileCellOf(path, m_prefix)
                                     : filePrefixOf(path, m_prefix);
        m_numbersKnown = fromFileStart;
        m_inRow = false;
    }

    void encode(const CutRow* rows, std::size_t count, EncodedRows& block) override {
        block.rows += count;
        // Here the line numbers are not yet known. Each row's bytes are stored together with two
        // words: the end offset of its bytes within block.bytes, and its line word.
        // RowWriter::appendBlock then adds the line base and applies the layout.
        if (m_prefix.lineNumber && !m_numbersKnown) {
            block.form = NumberLater;
            std::uint64_t* words = block.words.grow(2 * count);
            for (std::size_t i = 0; i < count; ++i) {
                appendUtf8(block.bytes, rows[i]);
                words[2 * i] = block.bytes.size();
                words[2 * i + 1] =
                    std::uint64_t(rows[i].line) | (rows[i].isContinued() ? ContinuedWord : 0);
            }
            return;
        }
        if (isTable(m_layout)) {
            for (std::size_t i = 0; i < count; ++i) {
                const CutRow& cell = rows[i];
                m_row.clear();
                // Source cells go only before the first cell of a table row. m_inRow carries that
                // state across calls within a piece.
                if (!m_inRow)
                    appendSourceCells(m_row, m_layout, m_prefix, m_file, cell.line);
                m_inRow = cell.isContinued();
                if (cell.isUnits()) {
                    // The text is sized for the worst case of MaxOutputPerUnit bytes per unit,
                    // then shrunk to what encodeUnits actually wrote.
                    m_wide.resize(cell.length() * CodePage::MaxOutputPerUnit);
                    m_wide.resize(CodePage::encodeUnits(cell.units(), m_wide.data()));
                    appendTableCell(m_row, m_layout, m_wide, m_inRow);
                } else {
                    appendTableCell(m_row, m_layout, cell.bytes(), m_inRow);
                }
                std::memcpy(block.bytes.grow(m_row.size()), m_row.data(), m_row.size());
            }
            return;
        }
        if (m_layout == RowLayout::Lines && !m_prefix.fileName && !m_prefix.lineNumber) {
            // The common case: a row's bytes and its line end, one copy, into room made once.
            std::size_t room = 0;
            // The room is a worst case. Two byte rows of 3 and 5 bytes need 8 bytes plus 2 per
            // line end, so 12 in all. The block is then truncated to the bytes actually written.
            for (std::size_t i = 0; i < count; ++i)
                room += rows[i].length() * (rows[i].isUnits() ? CodePage::MaxOutputPerUnit : 1);
            const std::size_t before = block.bytes.size();
            char* const first = block.bytes.grow(room + 2 * count);
            char* at = first;
            for (std::size_t i = 0; i < count; ++i) {
                const CutRow& row = rows[i];
                const std::size_t n = row.length();
                if (row.isUnits()) {
                    at += CodePage::encodeUnits(row.units(), at);
                } else {
                    copyRowBytes(at, static_cast<const char*>(row.text), n);
                    at += n;
                }
                at[0] = '\r';
                at[1] = '\n';
                at += 2;
            }
            block.bytes.truncate(before + std::size_t(at - first));
            return;
        }
        // These are prefixed lines, or comma-joined rows whose prefix goes inside the quoted field
        // with the text.
        for (std::size_t i = 0; i < count; ++i) {
            const CutRow& row = rows[i];
            m_row.clear();
            appendPrefix(m_row, m_file, m_prefix.lineNumber, row.line);
            if (row.isUnits()) {
                m_wide.resize(row.length() * CodePage::MaxOutputPerUnit);
                m_wide.resize(CodePage::encodeUnits(row.units(), m_wide.data()));
                m_row += m_wide;
            } else {
                m_row += row.bytes();
            }
            if (m_layout == RowLayout::Lines) {
                char* at = block.bytes.grow(m_row.size() + 2);
                std::memcpy(at, m_row.data(), m_row.size());
                std::memcpy(at + m_row.size(), "\r\n", 2);
            } else {
                // Every row after a comma; the writer leaves out the run's first.
                *block.bytes.grow(1) = ',';
                appendCommaField(block.bytes, m_row);
            }
        }
    }

private:
    static void appendUtf8(TrivialBuffer<char>& to, const CutRow& row) {
        if (!row.isUnits()) {
            // An empty row is skipped before memcpy because its pointer may not point anywhere.
            if (row.length() != 0) // an empty cell may point nowhere
                std::memcpy(to.grow(row.length()), row.text, row.length());
            return;
        }
        const std::size_t before = to.size();
        char* at = to.grow(row.length() * CodePage::MaxOutputPerUnit);
        to.truncate(before + CodePage::encodeUnits(row.units(), at));
    }

    RowLayout m_layout;
    RowPrefix m_prefix;
    std::string m_file;
    bool m_numbersKnown = true;
    bool m_inRow = false; // the last cell encoded was continued
    std::string m_row;
    std::string m_wide;
};

} // namespace

RowWriter::RowWriter(QIODevice& device, RowLayout layout, RowPrefix prefix)
    : m_out(device), m_layout(layout), m_prefix(prefix) {}

// Lines end in CR LF. Comma-joined rows get a comma before each row except the first, so the rows
// a, b,c and d give a,"b,c",d.
void RowWriter::writeOutputRow(std::string_view bytes) {
    if (m_layout == RowLayout::Lines) {
        m_out.write(bytes);
        m_out.write(std::string_view("\r\n", 2));
    } else {
        if (m_rows != 0)
            m_out.write(',');
        writeCommaField(m_out, bytes);
    }
    ++m_rows;
}

// In tables, m_rows counts only finished rows, so continued cells add nothing. Outside tables, the
// prefix and the bytes form one output row, so in a comma-joined file they are quoted together.
void RowWriter::writeExtractedRow(std::string_view bytes, std::int64_t line, bool continued) {
    if (isTable(m_layout)) {
        m_prefixed.clear();
        if (!m_inRow)
            appendSourceCells(m_prefixed, m_layout, m_prefix, m_filePrefix, line);
        m_inRow = continued;
        appendTableCell(m_prefixed, m_layout, bytes, continued);
        m_out.write(m_prefixed);
        m_rows += continued ? 0 : 1;
        return;
    }
    if (!m_prefix.fileName && !m_prefix.lineNumber) {
        writeOutputRow(bytes);
        return;
    }
    m_prefixed.clear();
    appendPrefix(m_prefixed, m_filePrefix, m_prefix.lineNumber, line);
    m_prefixed += bytes;
    writeOutputRow(m_prefixed);
}

// m_filePrefix changes only when file names are asked for. m_inRow is reset so the new file's
// first cell starts a table row.
void RowWriter::beginFile(const QString& path) {
    if (m_prefix.fileName)
        m_filePrefix =
            isTable(m_layout) ? fileCellOf(path, m_prefix) : filePrefixOf(path, m_prefix);
    m_inRow = false;
}

// Only comma tables get a header line. "File" and "Line" come first, in the same order
// appendSourceCells writes those cells.
void RowWriter::writeHeader(const QStringList& cellHeaders) {
    if (m_layout != RowLayout::CommaTable)
        return;
    QStringList headers;
    if (m_prefix.fileName)
        headers << QStringLiteral("File");
    if (m_prefix.lineNumber)
        headers << QStringLiteral("Line");
    writeHeaderLine(headers + cellHeaders);
}

// Header names are encoded like the cells, and the last one is followed by CR LF. Writing a header
// does not change m_rows, so a comma-joined file's first row still gets no leading comma.
void RowWriter::writeHeaderLine(const QStringList& headers) {
    m_prefixed.clear();
    for (qsizetype i = 0; i < headers.size(); ++i) {
        const QByteArray bytes = CodePage::encode(headers[i]);
        appendTableCell(m_prefixed, RowLayout::CommaTable,
                        std::string_view(bytes.constData(), std::size_t(bytes.size())),
                        i + 1 < headers.size());
    }
    m_out.write(m_prefixed);
}

// A plain, uncontinued line is copied straight into the buffer when tryAppend finds room for it.
// Otherwise it takes the general path.
void RowWriter::appendUtf8Row(std::string_view bytes) {
    if (m_layout == RowLayout::Lines && !m_prefix.fileName && !m_prefix.lineNumber &&
        !rowContinued()) {
        // One copy into the buffer.
        if (char* at = m_out.tryAppend(bytes.size() + 2)) {
            copyRowBytes(at, bytes.data(), bytes.size());
            at[bytes.size()] = '\r';
            at[bytes.size() + 1] = '\n';
            ++m_rows;
            return;
        }
    }
    writeExtractedRow(bytes, sourceLine(), rowContinued());
}

void RowWriter::appendUtf16Row(std::u16string_view units) {
    m_scratch.resize(units.size() * CodePage::MaxOutputPerUnit);
    m_scratch.resize(CodePage::encodeUnits(units, m_scratch.data()));
    writeExtractedRow(m_scratch, sourceLine(), rowContinued());
}

// The encoder gets its own copies of the layout and prefix. Its file text is set by beginPiece.
std::unique_ptr<RowEncoder> RowWriter::makeEncoder() const {
    return std::make_unique<TextEncoder>(m_layout, m_prefix);
}

void RowWriter::appendBlock(const EncodedRows& block, std::int64_t lineBase) {
    if (block.form == NumberLater) {
        const std::uint64_t* words = block.words.data();
        std::size_t begin = 0;
        for (std::uint64_t i = 0; i < block.rows; ++i) {
            const auto end = std::size_t(words[2 * i]);
            const std::uint64_t line = words[2 * i + 1];
            writeExtractedRow(std::string_view(block.bytes.data() + begin, end - begin),
                              lineBase + std::int64_t(line & ~ContinuedWord),
                              (line & ContinuedWord) != 0);
            begin = end;
        }
        return;
    }
    std::string_view bytes(block.bytes.data(), block.bytes.size());
    // The encoder put a comma before every comma-joined row, so the very first row of the output
    // drops its comma here.
    if (m_layout == RowLayout::CommaJoined && m_rows == 0 && !bytes.empty())
        bytes.remove_prefix(1); // the first row of all follows no comma
    m_out.writeBlock(bytes);
    m_rows += qsizetype(block.rows);
}

namespace {

bool isCommaLayout(RowLayout layout) {
    return layout == RowLayout::CommaJoined || layout == RowLayout::CommaTable;
}

} // namespace

// A one-column store writes each row as one output row in the writer's layout. Several columns
// become a table row: comma-separated for comma layouts, TAB-separated otherwise. For example,
// three cells in Lines give a TAB b TAB c CR LF.
void RowWriter::writeRow(const RowStore& store, qsizetype index) {
    const int columns = store.columnCount();
    if (columns == 1) {
        writeOutputRow(store.bytes(index));
        return;
    }
    // The cells in a table's layout, whichever of the two the store's rows are written in.
    const RowLayout cells = isCommaLayout(m_layout) ? RowLayout::CommaTable : RowLayout::Table;
    m_prefixed.clear();
    for (int c = 0; c < columns; ++c)
        appendTableCell(m_prefixed, cells, store.columnBytes(index, c, m_columnScratch),
                        c + 1 < columns);
    m_out.write(m_prefixed);
    ++m_rows;
}

void RowWriter::writeColumnHeaders(const RowStore& store) {
    QStringList headers;
    for (int c = 0, columns = store.columnCount(); c < columns; ++c)
        headers << store.columnHeader(c);
    writeHeaderLine(headers);
}

// Flushes the buffer and reports whether every write to the device succeeded.
bool RowWriter::finish() {
    return m_out.flush();
}

namespace {

// Only comma layouts with several columns get a header line. Rows stop once a write has failed,
// and the error text is filled in only on failure.
bool writeAll(const RowStore& store, QIODevice& device, RowLayout layout, QString* errorString) {
    RowWriter writer(device, layout);
    if (isCommaLayout(layout) && store.columnCount() > 1)
        writer.writeColumnHeaders(store);
    for (qsizetype i = 0, n = store.size(); i < n && !writer.hasFailed(); ++i)
        writer.writeRow(store, i);
    const bool ok = writer.finish();
    if (!ok && errorString)
        *errorString = writer.errorString();
    return ok;
}

} // namespace

bool writeResultsText(const RowStore& store, QIODevice& device, QString* errorString) {
    return writeAll(store, device, RowLayout::Lines, errorString);
}

bool writeCommaJoined(const RowStore& store, QIODevice& device, QString* errorString) {
    return writeAll(store, device, RowLayout::CommaJoined, errorString);
}

// Padding counts the cell's UTF-16 units rather than its bytes. "ab" with width 5 becomes "ab"
// followed by 3 spaces and TAB, while a cell as long as its width or longer gets no spaces.
void ClipboardLines::addCell(std::string_view bytes, qsizetype length, qsizetype width) {
    m_bytes.append(bytes.data(), qsizetype(bytes.size()));
    if (width > length)
        m_bytes.append(width - length, ' ');
    m_bytes.append('\t');
}

void ClipboardLines::endLine() {
    // Only this line's own last TAB goes: a line without cells must not eat the line end before
    // it.
    qsizetype end = m_bytes.size();
    if (end > m_lineStart && m_bytes.at(end - 1) == '\t')
        --end;
    // After the TAB comes off, the last cell's padding goes too. The cells "ab" (width 5) and "c"
    // (width 3) end as "ab" followed by 3 spaces, TAB, c, CR LF.
    while (end > m_lineStart && m_bytes.at(end - 1) == ' ')
        --end;
    m_bytes.truncate(end);
    m_bytes.append("\r\n", 2);
    // The next line's trimming stops here, so it never reaches back into this line.
    m_lineStart = m_bytes.size();
}
