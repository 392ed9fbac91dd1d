// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractionSettings.h"
#include "extract/SourceText.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class CommandRun;
class RowCollector;
class RowSink;

// Where the cutters say that a numbered step failed (extract/Steps.h), in the order they meet
// the failures.
class FailedSteps {
public:
    virtual ~FailedSteps() = default;
    virtual void fail(int step, const QString& description) = 0;
};

// What the run keeps from file to file: the start and end values (whole numbers, 0 at the start
// of the run) and the separator in effect (empty at the start, kept while no choice is selected).
struct ExtractionRunState {
    std::int64_t S = 0;
    std::int64_t E = 0;
    QString separator;
};

// The start and end values as a cut leaves them, and whether it gave each a value at all: a
// file's lines only ever set them, so what a file leaves to the next one is the last value set.
struct CutState {
    std::int64_t S = 0;
    std::int64_t E = 0;
    bool setsS = false;
    bool setsE = false;
    void setS(std::int64_t value) {
        S = value;
        setsS = true;
    }
    void setE(std::int64_t value) {
        E = value;
        setsE = true;
    }
    // The values after `later`, the cut of the lines that follow.
    void follow(const CutState& later);
};

// How one file is cut: its turn's snapshot, with what it takes from the run's state. Two equal
// plans cut a file into the same rows and failures, whatever came before it.
struct FilePlan {
    ExtractionSettings settings;
    // By delimiter: the separator in effect for the file.
    QString separator;
    // The run's start and end values where the cut reads them (a number that does not convert
    // leaves the value of the files before), else 0.
    std::int64_t S = 0;
    std::int64_t E = 0;
    bool readsState = false; // S or E above came from the run's state
    // Where a failure to read the file is reported.
    int readStep = 0;

    friend bool operator==(const FilePlan&, const FilePlan&) = default;
};

// The plan for the file whose turn comes with `snapshot` while the run's state is `state`; the
// state takes the snapshot's separator. Nothing when the file is not read at all (no method, or
// an end of the column without its rule).
std::optional<FilePlan> planFile(const ExtractionSettings& snapshot, ExtractionRunState& state);
// After a file: the run's state takes the values its cut set.
void carryState(const CutState& left, ExtractionRunState& state);

// What cutting a region of a file gave besides its rows.
struct RegionCut {
    RegionRead read;
    std::int64_t lines = 0; // lines handed out, counted from the region's start
    CutState state;
    // The description of a failed read (the rows before it were cut), or of memory running out.
    std::optional<QString> failure;
};

// Reads `region` of `source` (of `kind`, or Missing for a region that begins the source) and
// cuts its lines with `plan`: rows to `rows`, each at its line in the region (1 for the first),
// failures to `failures`; every row is encoded by the time it returns. A region that begins the
// file starts with its first line, whose byte order mark is no part of a row. After each chunk's
// rows, onChunk(bytes) runs; what it throws ends the cut there.
RegionCut cutRegion(ByteSource& source, SourceKind kind, const SourceRegion& region,
                    const FilePlan& plan, RowCollector& rows, FailedSteps& failures,
                    SourceReader& reader, const std::function<void(std::size_t)>& onChunk = {},
                    std::size_t chunkBytes = SourceChunkBytes,
                    std::size_t readBytes = SourceReadBytes);

// The whole of one file on the calling thread, by start and end position or by delimiter, with
// the snapshot `settings`; rows to `sink`, failures to `run` with their steps, a failed read at
// the read step. `chunkBytes` are read at a time.
void extractByPosition(const QString& path, const ExtractionSettings& settings,
                       ExtractionRunState& state, RowSink& sink, CommandRun& run,
                       std::size_t chunkBytes = SourceReadBytes);
void extractByDelimiter(const QString& path, const ExtractionSettings& settings,
                        ExtractionRunState& state, RowSink& sink, CommandRun& run,
                        std::size_t chunkBytes = SourceReadBytes);

// Cuts lines one at a time with one snapshot, with the very code the run cuts a file's lines with,
// for a caller that reads the lines itself: what the preview shows is what a run would append.
// The lines are a file's first ones; the run's state starts afresh, as for the first file of a
// run; nothing is checked first (see SettingsCheck.h). Rows go to `sink`, failed steps to `run`.
class SnapshotCutter {
public:
    SnapshotCutter(const ExtractionSettings& settings, RowSink& sink, CommandRun& run);
    ~SnapshotCutter();
    SnapshotCutter(const SnapshotCutter&) = delete;
    SnapshotCutter& operator=(const SnapshotCutter&) = delete;

    // A line of the system code page, as its bytes (CR and LF already gone).
    void cut(std::string_view bytes);
    // A line of UTF-16 input, or any line already decoded.
    void cut(std::u16string_view units);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
