// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/RowEncoder.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>

// Where extracted rows go, in order, the moment they are delivered. A row comes as well-formed
// UTF-8 (the bytes of a file in the system code page, as the file holds them) or as UTF-16 code
// units (UTF-16 input, and pieces of other files whose bytes are not well-formed UTF-8 or that
// hold half of a surrogate pair). The receiver decodes only what it keeps. A run calls it on one
// thread only: the one that delivers; its encoders run on the workers.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void appendUtf8Row(std::string_view wellFormed) = 0;
    virtual void appendUtf16Row(std::u16string_view units) = 0;

    // The encoder that writes rows the way appendBlock() takes them, for one worker. The default
    // keeps each row as it came, and appendBlock() then hands them over one by one; a receiver
    // that keeps rows in a form of its own overrides both.
    virtual std::unique_ptr<RowEncoder> makeEncoder() const;
    // Takes the rows of a block its encoder wrote; `lineBase` is the number of lines of the file
    // before the block's piece (0 for a piece that begins the file).
    virtual void appendBlock(const EncodedRows& block, std::int64_t lineBase);

    // The run is over, also when it stopped early: a receiver that holds rows back shows them now.
    virtual void endOfRun() {}
    // How many rows the receiver has taken since it was made, whatever became of them since, for
    // a run's account of what each file gave. A receiver that does not count them says 0.
    virtual std::uint64_t rowsReceived() const { return 0; }
    // What rowsReceived() said when the receiver last let go of every row it held (0: never):
    // rows taken before then are no longer there.
    virtual std::uint64_t rowsReceivedAtLastClear() const { return 0; }

    // The rows that follow come from the file at `path` (as listed), until the next call.
    virtual void beginFile(const QString& path) { (void)path; }
    // The rows that follow come from this line of their file, 1 for the first; 0 when unknown.
    // Set before each row that comes one by one: a plain store, so that a row costs no call for it.
    void setSourceLine(std::int64_t line) { m_sourceLine = line; }
    std::int64_t sourceLine() const { return m_sourceLine; }
    // The row that follows is a cell of a table's row, and more cells of that row come after it
    // (the last cell, like every row of one column, is not continued). Set like the line.
    void setRowContinued(bool continued) { m_rowContinued = continued; }
    bool rowContinued() const { return m_rowContinued; }

private:
    std::int64_t m_sourceLine = 0;
    bool m_rowContinued = false;
};
