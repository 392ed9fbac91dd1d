// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractionSettings.h"
#include "extract/RowSink.h"
#include "support/RowBlocks.h"
#include "support/TrivialBuffer.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The rows of the results list, compactly: one arena of row bytes and two 64-bit words per row
// (offset and flags; where it came from), so tens of millions of rows cost little beyond their
// text. Every row is kept as the bytes the output files hold: well-formed UTF-8, a UTF-16 row's
// lone surrogates turned into U+FFFD as it arrives. The files rows come from are kept once each,
// in a table the rows point into.
// The columns the results list shows and its outputs write: the source columns asked for, then
// the cells of the rows, headed as the settings of the last run that cut them name them
// (cellHeaders in extract/TableColumns.h; a snapshot that cuts no table gives the one column
// "Results").
struct ResultColumns {
    bool file = false; // "File": the path of the row's file, as listed
    bool line = false; // "Line": the row's line in its file
    ExtractionSettings cutBy;
    friend bool operator==(const ResultColumns&, const ResultColumns&) = default;
};

// Indices are 0-based here; the commands' 1-based row numbers are theirs to translate.
class RowStore : public RowSink {
public:
    // Where a row was found: the file's path as it was listed, and the 1-based line number.
    struct Source {
        QString path;
        std::int64_t line = 0; // 0: not known
    };

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }

    // Appends one row; new rows start checked.
    void appendUtf8Row(std::string_view bytes) override;
    void appendUtf16Row(std::u16string_view units) override;
    // Rows in the store's own layout, written on the workers: the block's bytes are the rows'
    // arena, its words two per row (the offset in the block with the flags, the line in its
    // piece). Taking a block is one copy and one pass over its words.
    std::unique_ptr<RowEncoder> makeEncoder() const override;
    void appendBlock(const EncodedRows& block, std::int64_t lineBase) override;
    void appendText(const QString& text);
    // The rows appended from now on come from the file at `path`, at the line set with
    // setSourceLine. Before the first call, and after one with a null path, rows have no source.
    void beginFile(const QString& path) override;

    // Where the row was found; nothing for a row that came from no file.
    std::optional<Source> source(qsizetype index) const;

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

    void setColumns(const ResultColumns& columns) { m_columns = columns; }
    const ResultColumns& columns() const { return m_columns; }

    // Bytes held, for the benchmark and the memory test.
    std::size_t memoryUsed() const;

private:
    // One row: its offset in the arena above two flag bits, and its source: the file's place in
    // the path table (plus one, 0 for none) above the line number.
    struct Row {
        std::uint64_t word;
        std::uint64_t source;
    };

    // Each row owns the arena bytes from its offset to the next row's offset.
    std::size_t rowBegin(qsizetype index) const;
    std::size_t rowEnd(qsizetype index) const;
    void pushRow(std::size_t offset, bool wide);
    // Keeps the rows `keep(index, word)` accepts, in order, closing every gap at once.
    template <class Keep> void keepOnly(Keep keep);

    ResultColumns m_columns;
    TrivialBuffer<char> m_arena;
    TrivialBuffer<Row> m_rows;
    // Every file rows came from, each once, and where it stands in the table.
    QStringList m_paths;
    QHash<QString, std::uint32_t> m_pathIndex;
    QString m_currentPath;        // null before the first file
    std::uint64_t m_fileBits = 0; // the current file's part of the source word
};
