#pragma once

#include "extract/RowBatch.h"

#include <QString>

#include <cstdint>
#include <string_view>

// Where extracted rows go, in order, the moment they are delivered. A row comes as well-formed
// UTF-8 (the bytes of a file in the system code page, as the file holds them) or as UTF-16 code
// units (UTF-16 input, and pieces of other files whose bytes are not well-formed UTF-8 or that
// hold half of a surrogate pair). The receiver decodes only what it keeps. A run calls it on one
// thread only: the one that delivers.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void appendUtf8Row(std::string_view wellFormed) = 0;
    virtual void appendUtf16Row(std::u16string_view units) = 0;
    // The rows [first, last) of `batch`, the line of each counted from `firstLine` (the number
    // of the batch's first line in its file). A receiver that takes many rows at once faster
    // than one by one overrides it.
    virtual void appendRows(const RowBatch& batch, std::size_t first, std::size_t last,
                            std::int64_t firstLine);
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
    // Set before each line is cut: a plain store, so that a line costs no call for it.
    void setSourceLine(std::int64_t line) { m_sourceLine = line; }
    std::int64_t sourceLine() const { return m_sourceLine; }

private:
    std::int64_t m_sourceLine = 0;
};
