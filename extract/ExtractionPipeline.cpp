#include "extract/ExtractionPipeline.h"

#include "extract/RowSink.h"
#include "platform/StepFailure.h"
#include "support/ErrorText.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// The job was dropped, or the pipeline is stopping: the worker leaves it.
struct Cancelled {};
// A piece that waits for room gives its worker to earlier work that nobody does yet: waiting for
// the delivery, which waits for that earlier work, would never end. It is cut again later.
struct Evicted {};

JobEvent event(JobEvent::Kind kind) {
    JobEvent made;
    made.kind = kind;
    return made;
}

struct Piece {
    SourceRegion region;
    bool claimed = false; // a worker cuts it, or did
    bool done = false;
    // Blocks cut, from readyHead on not yet delivered.
    std::vector<std::unique_ptr<EncodedRows>> ready;
    std::size_t readyHead = 0;
    std::size_t queuedBytes = 0;
    bool sourceEnded = false; // the file ended inside it
    std::optional<QString> failure;
    std::int64_t lines = 0;
    CutState state;
};

} // namespace

class FileJob {
public:
    FileJob(const ListedEntry& listed, const FilePlan& cutPlan, std::uint64_t number)
        : entry(listed), plan(cutPlan), serial(number) {}

    const ListedEntry entry;
    const FilePlan plan;
    const std::uint64_t serial;
    auto key() const { return std::make_tuple(entry.id, serial); }

    // Under the pipeline's lock.
    bool cancelled = false;
    enum class Opening { Waiting, Busy, Done } opening = Opening::Waiting;
    std::optional<QString> openFailure;
    std::shared_ptr<ByteSource> source; // until every piece is cut
    SourceKind kind = SourceKind::Missing;
    std::vector<Piece> pieces;
    std::size_t piecesLeft = 0;

    // The delivery's place in it.
    std::size_t deliverPiece = 0;
    std::int64_t lineBase = 0; // lines of the pieces delivered
    CutState left;
    std::unique_ptr<EncodedRows> current;
    bool failureTold = false;
    bool finished = false;
};

int PipelineOptions::workerCount() const {
    if (threads > 0)
        return threads;
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

class ExtractionPipeline::Impl {
public:
    Impl(const RowSink& receiver, const PipelineOptions& options)
        : m_options(options), m_opener(options.opener ? *options.opener : plainFiles()),
          m_workerCount(options.workerCount()) {
        m_threads.reserve(std::size_t(m_workerCount));
        for (int i = 0; i < m_workerCount; ++i) {
            // Made here: a receiver need not make its encoders on other threads.
            std::shared_ptr<RowEncoder> encoder = receiver.makeEncoder();
            m_threads.emplace_back([this, encoder] { work(*encoder); });
        }
    }

    ~Impl() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            for (const auto& job : m_jobs)
                job->cancelled = true;
        }
        m_work.notify_all();
        m_room.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    std::shared_ptr<FileJob> start(const ListedEntry& entry, const FilePlan& plan) {
        const std::lock_guard lock(m_mutex);
        auto job = std::make_shared<FileJob>(entry, plan, ++m_serials);
        // In delivery order: mostly at the end, before the jobs cut ahead when cut again.
        auto at = m_jobs.end();
        while (at != m_jobs.begin() && job->key() < (*std::prev(at))->key())
            --at;
        m_jobs.insert(at, job);
        workAdded();
        return job;
    }

    void cancel(FileJob& job) {
        const std::lock_guard lock(m_mutex);
        drop(job);
    }

    JobEvent next(FileJob& job, std::chrono::milliseconds wait) {
        std::unique_lock lock(m_mutex);
        if (job.current)
            recycle(std::move(job.current));
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (job.finished || job.cancelled)
                return event(JobEvent::Kind::Finished);
            if (job.opening != FileJob::Opening::Done) {
                if (!waitForWorkers(lock, deadline))
                    return {};
                continue;
            }
            if (job.openFailure && !job.failureTold) {
                job.failureTold = true;
                finish(job);
                return failure(job, *job.openFailure);
            }
            if (job.deliverPiece >= job.pieces.size()) {
                finish(job);
                return event(JobEvent::Kind::Finished);
            }
            Piece& piece = job.pieces[job.deliverPiece];
            if (m_headJob != &job || m_headPiece != job.deliverPiece) {
                m_headJob = &job;
                m_headPiece = job.deliverPiece;
                roomMade();
            }
            if (piece.readyHead < piece.ready.size()) {
                job.current = std::move(piece.ready[piece.readyHead++]);
                if (piece.readyHead == piece.ready.size()) {
                    piece.ready.clear();
                    piece.readyHead = 0;
                }
                release(piece, *job.current);
                roomMade();
                JobEvent rows = event(JobEvent::Kind::Rows);
                rows.block = job.current.get();
                rows.lineBase = job.lineBase;
                return rows;
            }
            if (piece.done) {
                job.lineBase += piece.lines;
                job.left.follow(piece.state);
                ++job.deliverPiece;
                if (piece.failure) {
                    job.failureTold = true;
                    finish(job);
                    return failure(job, *piece.failure);
                }
                // The file ended inside this piece (it shrank while it was read): the pieces
                // after it hold nothing of it.
                if (piece.sourceEnded && job.deliverPiece < job.pieces.size()) {
                    finish(job);
                    return event(JobEvent::Kind::Finished);
                }
                continue;
            }
            if (!waitForWorkers(lock, deadline))
                return {};
        }
    }

    CutState stateLeft(const FileJob& job) const {
        const std::lock_guard lock(m_mutex);
        return job.left;
    }

    int workers() const { return m_workerCount; }

private:
    // What a worker does next: open a job's file (and cut its first piece), or cut a piece.
    struct Task {
        std::shared_ptr<FileJob> job;
        std::size_t piece = 0;
        bool open = false;
    };

    // Writes what a worker cuts into blocks and hands them over, waiting while too many wait.
    class PieceWriter : public BlockOwner, public FailedSteps {
    public:
        PieceWriter(Impl& pipeline, FileJob& job, std::size_t index)
            : m_pipeline(pipeline), m_job(job), m_piece(job.pieces[index]), m_index(index) {
            const std::lock_guard lock(m_pipeline.m_mutex);
            m_block = m_pipeline.spareBlock();
        }
        ~PieceWriter() override {
            if (m_block) {
                const std::lock_guard lock(m_pipeline.m_mutex);
                m_pipeline.recycle(std::move(m_block));
            }
        }
        PieceWriter(const PieceWriter&) = delete;
        PieceWriter& operator=(const PieceWriter&) = delete;

        void setRows(RowCollector& rows) { m_rows = &rows; }

        EncodedRows& block() override { return *m_block; }
        void blockFull() override { handOver(true); }
        void fail(int step, const QString& description) override {
            // The rows before it go first, in a block of their own.
            m_rows->settle();
            m_block->failuresAfter.push_back({step, description});
            handOver(true);
        }
        void chunkEnds(std::size_t bytes) {
            m_block->inputBytes += bytes;
            m_block->endsChunk = true;
            handOver(true);
        }
        // What is left once the piece is cut: handed over without waiting.
        void finish() {
            if (m_block->holdsAnything())
                handOver(false);
        }

    private:
        void handOver(bool mayWait) {
            if (m_rows)
                m_rows->settle();
            std::unique_lock lock(m_pipeline.m_mutex);
            if (m_job.cancelled || m_pipeline.m_stopping)
                throw Cancelled{};
            const std::size_t bytes = m_block->memoryUsed();
            m_piece.queuedBytes += bytes;
            m_pipeline.m_queuedBytes += bytes;
            m_piece.ready.push_back(std::move(m_block));
            m_pipeline.rowsReady();
            m_block = m_pipeline.spareBlock();
            if (m_rows)
                m_rows->blockChanged();
            if (mayWait)
                m_pipeline.waitForRoom(lock, m_job, m_index);
        }

        Impl& m_pipeline;
        FileJob& m_job;
        Piece& m_piece;
        std::size_t m_index;
        RowCollector* m_rows = nullptr;
        std::unique_ptr<EncodedRows> m_block;
    };

    void work(RowEncoder& encoder) {
        SourceReader reader;
        std::unique_ptr<RowCollector> rows;
        std::unique_lock lock(m_mutex);
        for (;;) {
            std::optional<Task> task;
            for (;;) {
                if (m_stopping)
                    return;
                task = takeTask();
                if (task)
                    break;
                ++m_idleWorkers;
                m_work.wait(lock);
                --m_idleWorkers;
            }
            lock.unlock();
            try {
                if (task->open)
                    open(*task->job, reader, encoder, rows);
                else
                    cutPiece(*task->job, task->piece, reader, encoder, rows);
            } catch (const Cancelled&) {
                if (rows)
                    rows->discard();
            } catch (const Evicted&) {
                if (rows)
                    rows->discard();
                const std::lock_guard relock(m_mutex);
                reset(task->job->pieces[task->piece]);
                task->job->pieces[task->piece].claimed = false;
                workAdded();
            }
            lock.lock();
        }
    }

    // The earliest work nobody does yet, claimed; nothing when there is none.
    std::optional<Task> takeTask() {
        for (const auto& job : m_jobs) {
            if (job->cancelled)
                continue;
            if (job->opening == FileJob::Opening::Waiting) {
                job->opening = FileJob::Opening::Busy;
                return Task{job, 0, true};
            }
            if (job->opening != FileJob::Opening::Done)
                continue;
            for (std::size_t i = 0; i < job->pieces.size(); ++i)
                if (!job->pieces[i].claimed) {
                    job->pieces[i].claimed = true;
                    return Task{job, i, false};
                }
        }
        return std::nullopt;
    }

    // True when work that comes before piece `index` of `job` in delivery order waits for a
    // worker.
    bool earlierWorkWaits(const FileJob& job, std::size_t index) const {
        for (const auto& other : m_jobs) {
            if (other.get() == &job) {
                for (std::size_t i = 0; i < index; ++i)
                    if (!job.pieces[i].claimed)
                        return true;
                return false;
            }
            if (other->cancelled)
                continue;
            if (other->opening == FileJob::Opening::Waiting)
                return true;
            for (const Piece& piece : other->pieces)
                if (!piece.claimed)
                    return true;
        }
        return false;
    }

    void open(FileJob& job, SourceReader& reader, RowEncoder& encoder,
              std::unique_ptr<RowCollector>& rows) {
        std::shared_ptr<ByteSource> source;
        SourceKind kind = SourceKind::Missing;
        std::vector<Piece> pieces;
        std::optional<QString> failed;
        try {
            source = m_opener.open(job.entry.path);
            if (source)
                pieces = split(*source, kind);
        } catch (const StepFailure& failure) {
            failed = failure.description;
        } catch (const std::bad_alloc&) {
            failed = ErrorText::OutOfMemory;
        }
        {
            const std::lock_guard lock(m_mutex);
            job.kind = kind;
            job.pieces = std::move(pieces);
            job.piecesLeft = job.pieces.size();
            job.source = job.piecesLeft ? std::move(source) : nullptr;
            job.openFailure = failed;
            job.opening = FileJob::Opening::Done;
            rowsReady();
            if (job.cancelled || job.pieces.empty())
                return;
            job.pieces[0].claimed = true;
            if (job.pieces.size() > 1)
                workAdded();
        }
        cutPiece(job, 0, reader, encoder, rows);
    }

    // The pieces of a source: one for a source that only streams, or is small, or when one
    // worker cuts everything; else one from each multiple of the piece size.
    std::vector<Piece> split(ByteSource& source, SourceKind& kind) {
        std::vector<Piece> pieces;
        const auto length = source.splittableLength();
        const std::uint64_t size = std::max<std::uint64_t>(m_options.pieceBytes, 2) / 2 * 2;
        std::uint64_t count = 1;
        if (length && m_workerCount > 1 && *length >= 2 * size) {
            char head[2] = {0, 0};
            const std::size_t got = source.readAt(0, head, 2);
            kind = kindOf(std::string_view(head, got));
            if (kind == SourceKind::CodePage || kind == SourceKind::Utf16LittleEndian ||
                kind == SourceKind::Utf16BigEndian)
                count = (*length + size - 1) / size;
            else
                kind = SourceKind::Missing;
        }
        pieces.resize(std::size_t(count));
        for (std::uint64_t i = 0; i < count; ++i) {
            pieces[i].region.begin = i * size;
            pieces[i].region.end = i + 1 < count ? (i + 1) * size : NoByteLimit;
        }
        return pieces;
    }

    void cutPiece(FileJob& job, std::size_t index, SourceReader& reader, RowEncoder& encoder,
                  std::unique_ptr<RowCollector>& rows) {
        std::shared_ptr<ByteSource> source;
        {
            const std::lock_guard lock(m_mutex);
            if (job.cancelled)
                throw Cancelled{};
            source = job.source;
        }
        PieceWriter writer(*this, job, index);
        if (!rows)
            rows = std::make_unique<RowCollector>(encoder, writer);
        rows->retarget(writer);
        writer.setRows(*rows);
        encoder.beginPiece(job.entry.path, index == 0);
        Piece& piece = job.pieces[index];
        const RegionCut cut = cutRegion(
            *source, job.kind, piece.region, job.plan, *rows, writer, reader,
            [&writer](std::size_t bytes) { writer.chunkEnds(bytes); }, m_options.chunkBytes,
            m_options.readBytes);
        writer.finish();
        std::shared_ptr<ByteSource> last;
        const std::lock_guard lock(m_mutex);
        piece.done = true;
        piece.sourceEnded = cut.read.sourceEnded;
        piece.failure = cut.failure;
        piece.lines = cut.lines;
        piece.state = cut.state;
        // The file is closed once its last piece is cut (here, outside the lock).
        if (--job.piecesLeft == 0)
            last = std::move(job.source);
        rowsReady();
    }

    // Waits, with the lock held, until the blocks of the piece may grow again: the piece the
    // delivery takes its rows from has a share of its own, every other waits while all that
    // waits for the delivery is over the budget.
    void waitForRoom(std::unique_lock<std::mutex>& lock, FileJob& job, std::size_t index) {
        Piece& piece = job.pieces[index];
        for (;;) {
            if (job.cancelled || m_stopping)
                throw Cancelled{};
            const bool head = m_headJob == &job && m_headPiece == index;
            if (head ? piece.queuedBytes <= m_options.bufferBytes / 2
                     : m_queuedBytes <= m_options.bufferBytes)
                return;
            if (!head && earlierWorkWaits(job, index))
                throw Evicted{};
            ++m_waitingForRoom;
            m_room.wait(lock);
            --m_waitingForRoom;
        }
    }

    bool waitForWorkers(std::unique_lock<std::mutex>& lock,
                        std::chrono::steady_clock::time_point deadline) {
        m_deliveryWaits = true;
        const bool woken = m_ready.wait_until(lock, deadline) != std::cv_status::timeout;
        m_deliveryWaits = false;
        return woken;
    }

    // Under the lock: tell whoever waits.
    void rowsReady() {
        if (m_deliveryWaits)
            m_ready.notify_one();
    }
    void roomMade() {
        if (m_waitingForRoom)
            m_room.notify_all();
    }
    // Also a worker that waits for room is told: the new work may come before its own, which it
    // then gives way to.
    void workAdded() {
        if (m_idleWorkers)
            m_work.notify_all();
        roomMade();
    }

    JobEvent failure(const FileJob& job, const QString& description) const {
        JobEvent failed = event(JobEvent::Kind::Failure);
        failed.step = job.plan.readStep;
        failed.description = description;
        return failed;
    }

    void release(Piece& piece, const EncodedRows& block) {
        const std::size_t bytes = block.memoryUsed();
        piece.queuedBytes -= std::min(bytes, piece.queuedBytes);
        m_queuedBytes -= std::min(bytes, m_queuedBytes);
    }

    void reset(Piece& piece) {
        for (std::size_t i = piece.readyHead; i < piece.ready.size(); ++i) {
            release(piece, *piece.ready[i]);
            recycle(std::move(piece.ready[i]));
        }
        piece.ready.clear();
        piece.readyHead = 0;
        piece.queuedBytes = 0;
        roomMade();
    }

    // The delivery is done with the job: what is left of it goes.
    void finish(FileJob& job) {
        job.finished = true;
        drop(job);
    }

    void drop(FileJob& job) {
        job.cancelled = true;
        for (Piece& piece : job.pieces)
            reset(piece);
        std::erase_if(m_jobs, [&](const std::shared_ptr<FileJob>& j) { return j.get() == &job; });
        if (m_headJob == &job)
            m_headJob = nullptr;
        roomMade();
    }

    std::unique_ptr<EncodedRows> spareBlock() {
        if (m_spare.empty())
            return std::make_unique<EncodedRows>();
        std::unique_ptr<EncodedRows> block = std::move(m_spare.back());
        m_spare.pop_back();
        return block;
    }

    void recycle(std::unique_ptr<EncodedRows> block) {
        // A block grown large by some odd line is not kept for the next.
        if (block && m_spare.size() < 64 && block->memoryUsed() <= 4 * EncodedRows::FullBytes) {
            block->clear();
            m_spare.push_back(std::move(block));
        }
    }

    const PipelineOptions m_options;
    const SourceOpener& m_opener;
    const int m_workerCount;

    mutable std::mutex m_mutex;
    std::condition_variable m_work;  // work was added, or the pipeline stops
    std::condition_variable m_ready; // a block, a piece's end or a job's pieces are there
    std::condition_variable m_room;  // blocks were delivered or dropped
    // The jobs not yet delivered, in delivery order.
    std::vector<std::shared_ptr<FileJob>> m_jobs;
    int m_idleWorkers = 0;
    int m_waitingForRoom = 0;
    bool m_deliveryWaits = false;
    std::size_t m_queuedBytes = 0;
    const FileJob* m_headJob = nullptr;
    std::size_t m_headPiece = 0;
    std::vector<std::unique_ptr<EncodedRows>> m_spare;
    std::uint64_t m_serials = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

ExtractionPipeline::ExtractionPipeline(const RowSink& receiver, const PipelineOptions& options)
    : m_impl(std::make_unique<Impl>(receiver, options)) {}

ExtractionPipeline::~ExtractionPipeline() = default;

std::shared_ptr<FileJob> ExtractionPipeline::start(const ListedEntry& entry, const FilePlan& plan) {
    return m_impl->start(entry, plan);
}

void ExtractionPipeline::cancel(FileJob& job) {
    m_impl->cancel(job);
}

EntryId ExtractionPipeline::entryOf(const FileJob& job) const {
    return job.entry.id;
}

const FilePlan& ExtractionPipeline::planOf(const FileJob& job) const {
    return job.plan;
}

JobEvent ExtractionPipeline::next(FileJob& job, std::chrono::milliseconds wait) {
    return m_impl->next(job, wait);
}

CutState ExtractionPipeline::stateLeft(const FileJob& job) const {
    return m_impl->stateLeft(job);
}

int ExtractionPipeline::workers() const {
    return m_impl->workers();
}
