#include "results/OutputText.h"

#include "extract/CodePage.h"
#include "results/RowStore.h"

#include <QIODevice>

#include <cstdint>
#include <cstring>

BufferedWriter::BufferedWriter(QIODevice& device, std::size_t capacity)
    : m_device(device), m_buffer(new char[capacity < 16 ? 16 : capacity]),
      m_capacity(capacity < 16 ? 16 : capacity) {}

BufferedWriter::~BufferedWriter() = default;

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

bool BufferedWriter::flush() {
    if (m_used != 0) {
        writeToDevice(m_buffer.get(), m_used);
        m_used = 0;
    }
    return !m_failed;
}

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

bool needsQuotes(std::string_view bytes) {
    for (const char c : bytes)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

// Rows are mostly a few bytes long, of lengths that vary from row to row: fixed-size copies the
// compiler turns into single moves, with no branch on the length from 4 to 16 bytes, beat a
// library call per row. Nothing outside [from, from + n) is read.
inline void copyRowBytes(char* to, const char* from, std::size_t n) {
    if (n - 4 <= 12) {
        // Four moves of four bytes, overlapping as needed: at 0, at n - 4 and two spread between.
        const std::size_t last = n - 4;
        const std::size_t second = last > 8 ? last - 8 : 0;
        const std::size_t third = last > 4 ? last - 4 : 0;
        std::uint32_t a, b, c, d;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + second, 4);
        std::memcpy(&c, from + third, 4);
        std::memcpy(&d, from + last, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + second, &b, 4);
        std::memcpy(to + third, &c, 4);
        std::memcpy(to + last, &d, 4);
    } else if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

} // namespace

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

RowWriter::RowWriter(QIODevice& device, RowLayout layout) : m_out(device), m_layout(layout) {}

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

void RowWriter::appendUtf8Row(std::string_view bytes) {
    if (m_layout == RowLayout::Lines) {
        // The common case, once per row of a streamed extraction: one copy into the buffer.
        if (char* at = m_out.tryAppend(bytes.size() + 2)) {
            copyRowBytes(at, bytes.data(), bytes.size());
            at[bytes.size()] = '\r';
            at[bytes.size() + 1] = '\n';
            ++m_rows;
            return;
        }
    }
    writeOutputRow(bytes);
}

void RowWriter::appendRows(const RowBatch& batch, std::size_t first, std::size_t last,
                           std::int64_t firstLine) {
    // No line numbers to keep: a row's bytes and its line end, with no call per row.
    (void)firstLine;
    const auto& rows = batch.rows();
    for (std::size_t i = first; i < last; ++i) {
        const RowBatch::Row& row = rows[i];
        if (row.text == RowBatch::Text::Utf16)
            appendUtf16Row(batch.units(row));
        else
            RowWriter::appendUtf8Row(batch.bytes(row));
    }
}

void RowWriter::appendUtf16Row(std::u16string_view units) {
    m_scratch.resize(units.size() * CodePage::MaxOutputPerUnit);
    m_scratch.resize(CodePage::encodeUnits(units, m_scratch.data()));
    writeOutputRow(m_scratch);
}

void RowWriter::writeRow(const RowStore& store, qsizetype index) {
    writeOutputRow(store.bytes(index));
}

bool RowWriter::finish() {
    return m_out.flush();
}

namespace {

bool writeAll(const RowStore& store, QIODevice& device, RowLayout layout, QString* errorString) {
    RowWriter writer(device, layout);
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
