#include "results/OutputText.h"

#include "extract/CodePage.h"
#include "results/RowStore.h"

#include <QIODevice>

#include <cstdint>
#include <cstring>

namespace {

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out.append(static_cast<char>(c));
    } else if (c < 0x800) {
        out.append(static_cast<char>(0xC0 | (c >> 6)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(static_cast<char>(0xE0 | (c >> 12)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (c >> 18)));
        out.append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

OutputEncoding chooseOutputEncoding(const RowStore& store) {
    return store.hasRowsOutsideCodePage() ? OutputEncoding::Utf8WithBom : OutputEncoding::CodePage;
}

std::size_t appendEncodedRow(QByteArray& out, OutputEncoding encoding,
                             std::string_view codePageBytes) {
    if (encoding == OutputEncoding::CodePage) {
        out.append(codePageBytes.data(), static_cast<qsizetype>(codePageBytes.size()));
        return 0;
    }
    for (const char byte : codePageBytes) {
        const auto b = static_cast<std::uint8_t>(byte);
        if (b < 0x80)
            out.append(byte);
        else
            appendUtf8(out, CodePage::decode(b));
    }
    return 0;
}

std::size_t appendEncodedRow(QByteArray& out, OutputEncoding encoding, std::u16string_view units) {
    std::size_t replaced = 0;
    const std::size_t n = units.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = units[i];
        const bool pair = isHighSurrogate(u) && i + 1 < n && isLowSurrogate(units[i + 1]);
        if (encoding == OutputEncoding::CodePage) {
            if (const auto b = CodePage::encode(u)) {
                out.append(static_cast<char>(*b));
            } else {
                out.append('?');
                ++replaced;
                if (pair)
                    ++i;
            }
        } else if (pair) {
            const char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
            appendUtf8(out, c);
            ++i;
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return replaced;
}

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

RowWriter::RowWriter(QIODevice& device, OutputEncoding encoding, RowLayout layout)
    : m_out(device), m_encoding(encoding), m_layout(layout) {}

void RowWriter::beginRow() {
    if (m_rows == 0) {
        if (m_encoding == OutputEncoding::Utf8WithBom)
            m_out.write(Utf8Bom);
    } else if (m_layout == RowLayout::CommaJoined) {
        m_out.write(',');
    }
}

void RowWriter::endRow() {
    ++m_rows;
    if (m_layout == RowLayout::Lines)
        m_out.write(std::string_view("\r\n", 2));
}

namespace {

// Rows are mostly a few bytes long: fixed-size copies the compiler turns into single moves beat
// a library call per row. Nothing outside [from, from + n) is read.
inline void copyRowBytes(char* to, const char* from, std::size_t n) {
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

} // namespace

void RowWriter::appendCodePageRow(std::string_view bytes) {
    if (m_encoding == OutputEncoding::CodePage) {
        // The common case, once per row of single-byte input: one copy into the buffer.
        const bool lines = m_layout == RowLayout::Lines;
        const bool comma = !lines && m_rows != 0;
        if (char* at = m_out.tryAppend(bytes.size() + (lines ? 2 : comma ? 1 : 0))) {
            if (comma)
                *at++ = ',';
            copyRowBytes(at, bytes.data(), bytes.size());
            if (lines) {
                at[bytes.size()] = '\r';
                at[bytes.size() + 1] = '\n';
            }
            ++m_rows;
            return;
        }
    }
    beginRow();
    if (m_encoding == OutputEncoding::CodePage) {
        m_out.write(bytes);
    } else {
        m_scratch.clear();
        appendEncodedRow(m_scratch, m_encoding, bytes);
        m_out.write(std::string_view(m_scratch.constData(), static_cast<std::size_t>(m_scratch.size())));
    }
    endRow();
}

void RowWriter::appendUtf16Row(std::u16string_view units) {
    beginRow();
    m_scratch.clear();
    m_replaced += appendEncodedRow(m_scratch, m_encoding, units);
    m_out.write(std::string_view(m_scratch.constData(), static_cast<std::size_t>(m_scratch.size())));
    endRow();
}

void RowWriter::writeRow(const RowStore& store, qsizetype index) {
    if (store.isCodePageRow(index))
        appendCodePageRow(store.codePageBytes(index));
    else
        appendUtf16Row(store.utf16Units(index));
}

bool RowWriter::finish() { return m_out.flush(); }

namespace {

bool writeAll(const RowStore& store, QIODevice& device, RowLayout layout, QString* errorString) {
    RowWriter writer(device, chooseOutputEncoding(store), layout);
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
