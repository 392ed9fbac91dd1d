#pragma once

#include "extract/ExtractionSettings.h"
#include "extract/SourceText.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class CommandRun;
class RowSink;

// What the run keeps from file to file: the start and end values (whole numbers, 0 at the start
// of the run) and the separator in effect (empty at the start, kept while no choice is selected).
struct ExtractionRunState {
    std::int64_t S = 0;
    std::int64_t E = 0;
    QString separator;
};

// Runs after each chunk of a file has been read and its lines cut, with the chunk's size in
// bytes: where a run tells how far it has come and lets the window's events through. What it
// throws (a yield that ends the command) ends the file there; rows found so far stay found.
using ChunkDone = std::function<void(std::size_t bytes)>;

// The per-file work of extraction by start and end position, steps 158 to 256. Reads the file,
// walks its lines and appends at most one row per line. Failures go to `run` with their steps.
void extractByPosition(const QString& path, const ExtractionSettings& settings,
                       ExtractionRunState& state, RowSink& sink, CommandRun& run,
                       std::size_t chunkBytes = SourceChunkBytes, const ChunkDone& onChunk = {});

// The per-file work of extraction by delimiter, steps 260 to 302: every non-empty field of every
// line that holds the separator becomes a row, without its surrounding spaces.
void extractByDelimiter(const QString& path, const ExtractionSettings& settings,
                        ExtractionRunState& state, RowSink& sink, CommandRun& run,
                        std::size_t chunkBytes = SourceChunkBytes, const ChunkDone& onChunk = {});

// Cuts lines one at a time with one snapshot, with the very code the run cuts a file's lines with,
// for a caller that reads the lines itself: what the preview shows is what a run would append.
// The run's state starts afresh, as for the first file of a run; nothing is checked first (see
// SettingsCheck.h). Rows go to `sink`, failed steps to `run`.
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
