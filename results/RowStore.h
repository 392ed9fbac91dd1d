#pragma once

#include "extract/RowSink.h"
#include "results/TrivialBuffer.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

// The rows of the results list, compactly: one arena of row bytes and one 64-bit word per row
// (offset, encoding and check mark), so tens of millions of rows cost little beyond their text.
// Rows read as code-page bytes when every character fits the code page, else as UTF-16 units.
// Indices are 0-based here; the commands' 1-based row numbers are theirs to translate.
class RowStore : public RowSink {
public:
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }

    // Appends one row; new rows start checked.
    void appendCodePageRow(std::string_view bytes) override;
    void appendUtf16Row(std::u16string_view units) override;
    void appendText(const QString& text);

    QString text(qsizetype index) const;
    qsizetype textLength(qsizetype index) const; // in UTF-16 code units
    bool isChecked(qsizetype index) const;
    void setChecked(qsizetype index, bool checked);

    // The stored form, for writers that must not decode every row.
    bool isCodePageRow(qsizetype index) const;
    std::string_view codePageBytes(qsizetype index) const; // only for code-page rows
    std::u16string_view utf16Units(qsizetype index) const; // only for UTF-16 rows
    // True when some row holds a character outside the code page.
    bool hasRowsOutsideCodePage() const;

    void remove(qsizetype index);
    void clear();

    // Bytes held, for the benchmark and the memory test.
    std::size_t memoryUsed() const;

private:
    // Each row owns the arena bytes from its offset to the next row's offset. Regions are kept
    // at an even length (a code-page row of odd length carries one pad byte, marked in its word)
    // so that UTF-16 rows always start at an even address, also after rows are removed.
    std::size_t regionBegin(qsizetype index) const;
    std::size_t regionEnd(qsizetype index) const;
    std::size_t textEnd(qsizetype index) const;

    TrivialBuffer<char> m_arena;
    TrivialBuffer<std::uint64_t> m_rows;
    qsizetype m_utf16Rows = 0;
};
