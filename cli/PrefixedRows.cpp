/*
 * Puts grep-style prefixes before rows and forwards them to the wrapped sink: beginFile caches the
 * path and its separator once per file, and each row, UTF-16 ones re-encoded to UTF-8 first, is
 * rebuilt in one reused buffer.
 */
#include "cli/PrefixedRows.h"

#include "extract/CodePage.h"

#include <charconv>

void PrefixedRows::beginFile(const QString& path) {
    m_out.beginFile(path);
    // Arguments are UTF-8 (others are refused), so this gives back the bytes that were typed.
    const QByteArray bytes = path.toUtf8();
    m_file.assign(bytes.constData(), std::size_t(bytes.size()));
    m_file += m_afterFileName;
}

void PrefixedRows::appendPrefixed(std::string_view row) {
    m_row.clear();
    if (m_fileName)
        m_row += m_file;
    if (m_lineNumber) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, sourceLine()).ptr;
        m_row.append(digits, end);
        m_row += ':';
    }
    m_row += row;
    m_out.setSourceLine(sourceLine());
    m_out.appendUtf8Row(m_row);
}

void PrefixedRows::appendUtf8Row(std::string_view bytes) {
    appendPrefixed(bytes);
}

void PrefixedRows::appendUtf16Row(std::u16string_view units) {
    // Sized for the worst case first, then shrunk to the bytes actually written.
    m_wide.resize(units.size() * CodePage::MaxOutputPerUnit);
    m_wide.resize(CodePage::encodeUnits(units, m_wide.data()));
    appendPrefixed(m_wide);
}
