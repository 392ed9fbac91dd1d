// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractionSettings.h"
#include "extract/RowSink.h"
#include "support/RowBlocks.h"
#include "support/TrivialBuffer.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The rows of the results list, compactly: one arena of row bytes and two 64-bit words per row
// (offset and flags; where it came from), so tens of millions of rows cost little beyond their
// text. Every row is kept as the bytes the output files hold: well-formed UTF-8, a UTF-16 row's
// lone surrogates turned into U+FFFD as it arrives. The files rows come from are kept once each,
// in a table the rows point into. A table's row is one row too: its cells' bytes joined by
// CellSeparator, a byte well-formed UTF-8 never holds, so that a row of cells costs one word and
// one byte per cell beyond its text.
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

    static constexpr char CellSeparator = '\xFF';

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }

    // Appends one row; new rows start checked. A row that rowContinued() marks takes the rows
    // that follow as its further cells, up to and with the first one not marked.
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

    // A row of cells reads as its cells joined by a TAB.
    QString text(qsizetype index) const;
    qsizetype textLength(qsizetype index) const; // in UTF-16 code units
    bool isChecked(qsizetype index) const;
    void setChecked(qsizetype index, bool checked);

    // The row as a text file holds it, for writers that must not decode every row; a row of
    // cells with CellSeparator between them.
    std::string_view bytes(qsizetype index) const;

    // The cells of a row, 0-based; a row of one column is its one cell. A cell beyond the row's
    // last is empty.
    qsizetype cellCount(qsizetype index) const;
    std::string_view cellBytes(qsizetype index, qsizetype cell) const;
    QString cellText(qsizetype index, qsizetype cell) const;
    qsizetype cellLength(qsizetype index, qsizetype cell) const; // in UTF-16 code units
    // The most cells of any row since the store was last cleared (rows removed since count too):
    // the list makes room for that many.
    qsizetype widestRow() const { return isEmpty() ? 0 : std::max<qsizetype>(m_widest, 1); }

    void remove(qsizetype index);
    void clear();

    // The work on many rows at once is one pass over the row words (and, to remove, the arena):
    // none of it costs a step per row beyond that.
    void setAllChecked(bool checked);
    void invertChecks(RowRange rows);
    // Removes the rows of `ranges`, which lie in order and do not overlap or touch.
    void removeRanges(const std::vector<RowRange>& ranges);
    void removeUnchecked();

    void setColumns(const ResultColumns& columns);
    const ResultColumns& columns() const { return m_columns; }

    // The list's columns, 0-based, as it shows them and its outputs write them: "File" and
    // "Line" when asked for, then the cells, as many columns as the settings name or the widest
    // row needs. With neither source column and rows of one cell: the one column "Results", the
    // row itself.
    int columnCount() const;
    QString columnHeader(int column) const;
    // A column of a row: the row's path or line (empty when not known), or its cell (empty when
    // the row has fewer). The bytes are made in `scratch` unless the store holds them so; the
    // view lives until the next call.
    std::string_view columnBytes(qsizetype index, int column, QByteArray& scratch) const;
    QString columnText(qsizetype index, int column) const;
    qsizetype columnLength(qsizetype index, int column) const; // in UTF-16 code units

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
    // A cell of the row the last cell left open: the separator has been written before it.
    void endCell(bool wide);
    int sourceColumns() const { return int(m_columns.file) + int(m_columns.line); }
    const QStringList& cellHeaders() const;
    // Keeps the rows `keep(index, word)` accepts, in order, closing every gap at once.
    template <class Keep> void keepOnly(Keep keep);

    ResultColumns m_columns;
    // The cells' headers for a widest row: made again only when either changes.
    mutable QStringList m_cellHeaders;
    mutable qsizetype m_headersWidest = -1;
    TrivialBuffer<char> m_arena;
    TrivialBuffer<Row> m_rows;
    // Every file rows came from, each once, and where it stands in the table.
    QStringList m_paths;
    QHash<QString, std::uint32_t> m_pathIndex;
    QString m_currentPath;        // null before the first file
    std::uint64_t m_fileBits = 0; // the current file's part of the source word
    qsizetype m_widest = 0;
    qsizetype m_openCells = 0; // the cells so far of a row that goes on with the next one
};
