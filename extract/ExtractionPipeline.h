// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ByteSource.h"
#include "extract/LineExtraction.h"
#include "extract/RowEncoder.h"
#include "extract/RunInputs.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

class RowSink;

// How a run's files are cut: by workers on threads of their own, each file (and each piece of a
// large one) into blocks of rows in the receiver's own form, which wait, in bounded number, for
// the one thread that delivers them in list and line order.
struct PipelineOptions {
    int threads = 0; // workers; 0: one per processor core
    std::size_t readBytes = SourceReadBytes;
    std::size_t chunkBytes = SourceChunkBytes;
    // A plain file of more than twice this many bytes is cut in pieces of about this size, each
    // from the first line that starts in it to the end of the last one. Small enough that a piece
    // cut ahead of the delivery fits the budget below.
    std::uint64_t pieceBytes = std::uint64_t(8) << 20;
    // The blocks waiting for the delivery take about this much memory at most, besides the block
    // each worker fills.
    std::size_t bufferBytes = std::size_t(24) << 20;
    const SourceOpener* opener = nullptr; // null: plain files

    // The number of workers `threads` asks for.
    int workerCount() const;
};

// One file's cut: made by the pipeline, delivered by its owner.
class FileJob;

// What the delivery of a job meets next.
struct JobEvent {
    enum class Kind {
        NotYet,   // nothing new within the time given
        Rows,     // `block`, whose piece begins after `lineBase` lines of the file
        Failure,  // the file could not be read on: `step`, `description`; Finished follows
        Finished, // every row of the file was delivered
    };
    Kind kind = Kind::NotYet;
    const EncodedRows* block = nullptr;
    std::int64_t lineBase = 0;
    // Rows: the block is the file's last, and the file is finished with it.
    bool last = false;
    // Finished, or Rows that are the last: the start and end values as the file's cut left them.
    CutState left;
    int step = 0;
    QString description;
    // Failure: the opener could not open the file and tells it itself (SourceNotOpened).
    bool notOpened = false;
    // Finished: the opener found no file at the path (it gave no source and no failure).
    bool missing = false;
};

class ExtractionPipeline {
public:
    // Rows are encoded by `receiver`'s encoders (one per worker) for it to take.
    ExtractionPipeline(const RowSink& receiver, const PipelineOptions& options = {});
    // Stops every job and waits for the workers.
    ~ExtractionPipeline();
    ExtractionPipeline(const ExtractionPipeline&) = delete;
    ExtractionPipeline& operator=(const ExtractionPipeline&) = delete;

    // Starts cutting the file of `entry` with `plan`. Workers take the jobs of earlier entries
    // first, and the earliest piece first within a job.
    std::shared_ptr<FileJob> start(const ListedEntry& entry, const FilePlan& plan);
    // Drops the job: it is cut no further, its rows are let go.
    void cancel(FileJob& job);

    EntryId entryOf(const FileJob& job) const;
    const FilePlan& planOf(const FileJob& job) const;

    // What comes next of `job`, waiting up to `wait` for it; the block of a Rows event stays
    // valid until the next call. Only one thread delivers.
    JobEvent next(FileJob& job, std::chrono::milliseconds wait);

    int workers() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
