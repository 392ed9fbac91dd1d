#pragma once

#include "extract/ByteSource.h"
#include "extract/LineExtraction.h"
#include "extract/RowBatch.h"
#include "extract/RunInputs.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

// How a run's files are cut: by workers on threads of their own, each file (and each piece of a
// large one, split at line ends) into batches of rows that wait, in bounded number, for the one
// thread that delivers them in list and line order.
struct PipelineOptions {
    int threads = 0; // workers; 0: one per processor core
    std::size_t readBytes = SourceReadBytes;
    std::size_t chunkBytes = SourceChunkBytes;
    // A plain file of at least twice this many bytes is cut in pieces of about this size.
    std::uint64_t pieceBytes = std::uint64_t(16) << 20;
    // The rows waiting for the delivery take about this much memory at most, besides the batch
    // each worker fills.
    std::size_t bufferBytes = std::size_t(8) << 20;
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
        Rows,     // `batch`, its lines counted from `firstLine`
        Failure,  // the file could not be read on: `step`, `description`; Finished follows
        Finished, // every row of the file was delivered
    };
    Kind kind = Kind::NotYet;
    const RowBatch* batch = nullptr;
    std::int64_t firstLine = 0;
    int step = 0;
    QString description;
};

class ExtractionPipeline {
public:
    explicit ExtractionPipeline(const PipelineOptions& options = {});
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

    // What comes next of `job`, waiting up to `wait` for it; the batch of a Rows event stays
    // valid until the next call. Only one thread delivers.
    JobEvent next(FileJob& job, std::chrono::milliseconds wait);
    // After Finished: the start and end values as the file's cut left them.
    CutState stateLeft(const FileJob& job) const;

    int workers() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
