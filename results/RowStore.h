#pragma once

#include "extract/RowSink.h"
#include "results/TrivialBuffer.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

// Rows `first` to `last` (0-based, both included).
struct RowRange {
    qsizetype first;
    qsizetype last;
    friend bool operator==(const RowRange&, const RowRange&) = default;
};

// The rows of the results list, compactly: one arena of row bytes and one 64-bit word per row
// (offset and flags), so tens of millions of rows cost little beyond their text. Every row is
// kept as the bytes the output files hold: well-formed UTF-8, a UTF-16 row's lone surrogates
// turned into U+FFFD as it arrives.
// Indices are 0-based here; the commands' 1-based row numbers are theirs to translate.
class RowStore : public RowSink {
public:
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }

    // Appends one row; new rows start checked.
    void appendUtf8Row(std::string_view bytes) override;
    void appendUtf16Row(std::u16string_view units) override;
    void appendText(const QString& text);

    QString text(qsizetype index) const;
    qsizetype textLength(qsizetype index) const; // in UTF-16 code units
    bool isChecked(qsizetype index) const;
    void setChecked(qsizetype index, bool checked);

    // The row as a text file holds it, for writers that must not decode every row.
    std::string_view bytes(qsizetype index) const;

    void remove(qsizetype index);
    void clear();

    // The work on many rows at once is one pass over the row words (and, to remove, the arena):
    // none of it costs a step per row beyond that.
    void setAllChecked(bool checked);
    void invertChecks(RowRange rows);
    // Removes the rows of `ranges`, which lie in order and do not overlap or touch.
    void removeRanges(const std::vector<RowRange>& ranges);
    void removeUnchecked();

    // Bytes held, for the benchmark and the memory test.
    std::size_t memoryUsed() const;

private:
    // Each row owns the arena bytes from its offset to the next row's offset.
    std::size_t rowBegin(qsizetype index) const;
    std::size_t rowEnd(qsizetype index) const;
    void pushRow(std::size_t offset, bool wide);
    // Keeps the rows `keep(index, word)` accepts, in order, closing every gap at once.
    template <class Keep> void keepOnly(Keep keep);

    TrivialBuffer<char> m_arena;
    TrivialBuffer<std::uint64_t> m_rows;
};
