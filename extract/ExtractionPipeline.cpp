// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/ExtractionPipeline.h"

#include "extract/CharacterSet.h"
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

// Takes a lock, trying a little while before sleeping for it: the pipeline's lock is held for a
// few steps at a time, far shorter than a thread's sleep and wake-up.
std::unique_lock<std::mutex> acquire(std::mutex& mutex) {
    for (int i = 0; i < 128; ++i) {
        if (mutex.try_lock())
            return std::unique_lock<std::mutex>(mutex, std::adopt_lock);
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return std::unique_lock<std::mutex>(mutex);
}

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
    bool notOpened = false;             // openFailure is the opener's SourceNotOpened
    bool missing = false;               // the opener found no file at the path
    std::shared_ptr<ByteSource> source; // until every piece is cut
    // A source that only streams is read once, by one worker, from its start: a piece of it
    // that had to wait could not be cut again later, so it is never evicted.
    bool streamed = false;
    SourceKind kind = SourceKind::Missing;
    std::vector<Piece> pieces;
    std::size_t piecesLeft = 0;

    // The delivery's place in it.
    std::size_t deliverPiece = 0;
    std::int64_t lineBase = 0; // lines of the pieces delivered
    CutState left;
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
            const auto lock = acquire(m_mutex);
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
        auto job = std::make_shared<FileJob>(entry, plan, ++m_serials); // one thread delivers
        const auto lock = acquire(m_mutex);
        // In delivery order: mostly at the end, before the jobs cut ahead when cut again.
        auto at = m_jobs.end();
        while (at != m_jobs.begin() && job->key() < (*std::prev(at))->key())
            --at;
        m_jobs.insert(at, job);
        // Workers that ran out of work are woken for a few jobs at once, or at once for the job
        // the delivery is about to wait for.
        if (++m_unclaimedJobs >= WakeForJobs || m_jobs.front() == job)
            workAdded();
        return job;
    }

    void cancel(FileJob& job) {
        const auto lock = acquire(m_mutex);
        drop(job);
    }

    JobEvent next(FileJob& job, std::chrono::milliseconds wait) {
        auto lock = acquire(m_mutex);
        if (m_delivered)
            recycle(std::move(m_delivered));
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (job.finished || job.cancelled)
                return finished(job);
            if (job.opening != FileJob::Opening::Done) {
                if (!waitForWorkers(lock, job, deadline))
                    return {};
                continue;
            }
            if (job.openFailure && !job.failureTold) {
                job.failureTold = true;
                finish(job);
                JobEvent failed = failure(job, *job.openFailure);
                failed.notOpened = job.notOpened;
                return failed;
            }
            if (job.deliverPiece >= job.pieces.size()) {
                finish(job);
                return finished(job);
            }
            Piece& piece = job.pieces[job.deliverPiece];
            if (m_headJob != &job || m_headPiece != job.deliverPiece) {
                m_headJob = &job;
                m_headPiece = job.deliverPiece;
                roomMade();
            }
            if (piece.readyHead < piece.ready.size()) {
                m_delivered = std::move(piece.ready[piece.readyHead++]);
                if (piece.readyHead == piece.ready.size()) {
                    piece.ready.clear();
                    piece.readyHead = 0;
                }
                release(piece, *m_delivered);
                roomMade();
                JobEvent rows = event(JobEvent::Kind::Rows);
                rows.block = m_delivered.get();
                rows.lineBase = job.lineBase;
                // The last block of a file that ends well says so: no second call for the end.
                if (piece.ready.empty() && piece.done && !piece.failure &&
                    job.deliverPiece + 1 == job.pieces.size()) {
                    job.lineBase += piece.lines;
                    job.left.follow(piece.state);
                    ++job.deliverPiece;
                    finish(job);
                    rows.last = true;
                    rows.left = job.left;
                }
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
                    return finished(job);
                }
                continue;
            }
            if (!waitForWorkers(lock, job, deadline))
                return {};
        }
    }

    int workers() const { return m_workerCount; }

private:
    // What a worker does next: open a job's file (and cut its first piece), or cut a piece.
    struct Task {
        std::shared_ptr<FileJob> job;
        std::size_t piece = 0;
        bool open = false;
        std::shared_ptr<ByteSource> source; // of a piece
    };

    // Writes what a worker cuts into blocks and hands them over, waiting while too many wait.
    class PieceWriter : public BlockOwner, public FailedSteps {
    public:
        PieceWriter(Impl& pipeline, FileJob& job, std::size_t index,
                    std::unique_ptr<EncodedRows> block)
            : m_pipeline(pipeline), m_job(job), m_piece(job.pieces[index]), m_index(index),
              m_block(std::move(block)) {}
        ~PieceWriter() override {
            if (m_block) {
                const auto lock = acquire(m_pipeline.m_mutex);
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
        // What is left once the piece is cut goes without waiting, and the piece is done.
        // Returns the file when this was its last piece, to be closed outside the lock.
        std::shared_ptr<ByteSource> finish(const RegionCut& cut) {
            const auto lock = acquire(m_pipeline.m_mutex);
            if (m_job.cancelled || m_pipeline.m_stopping)
                throw Cancelled{};
            if (m_block->holdsAnything())
                queue();
            m_piece.done = true;
            m_piece.sourceEnded = cut.read.sourceEnded;
            m_piece.failure = cut.failure;
            m_piece.lines = cut.lines;
            m_piece.state = cut.state;
            std::shared_ptr<ByteSource> last;
            const bool jobDone = --m_job.piecesLeft == 0;
            if (jobDone)
                last = std::move(m_job.source);
            m_pipeline.rowsReady(m_job, jobDone, m_job.pieces.size() == 1);
            return last;
        }

    private:
        void handOver(bool mayWait) {
            if (m_rows)
                m_rows->settle();
            auto lock = acquire(m_pipeline.m_mutex);
            if (m_job.cancelled || m_pipeline.m_stopping)
                throw Cancelled{};
            queue();
            m_pipeline.rowsReady(m_job, false, false);
            if (m_rows)
                m_rows->blockChanged();
            if (mayWait)
                m_pipeline.waitForRoom(lock, m_job, m_index);
        }

        // Under the lock: the block joins the piece's queue, a spare one takes its place.
        void queue() {
            const std::size_t bytes = m_block->memoryUsed();
            m_piece.queuedBytes += bytes;
            m_pipeline.m_queuedBytes += bytes;
            m_piece.ready.push_back(std::move(m_block));
            m_block = m_pipeline.spareBlock();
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
        auto lock = acquire(m_mutex);
        for (;;) {
            std::optional<Task> task;
            for (;;) {
                if (m_stopping)
                    return;
                task = takeTask();
                if (task)
                    break;
                wakeDeliveryIfItWaitsForNothing();
                ++m_idleWorkers;
                m_work.wait(lock);
                --m_idleWorkers;
            }
            std::unique_ptr<EncodedRows> block = spareBlock();
            lock.unlock();
            try {
                if (task->open)
                    open(*task->job, reader, encoder, rows, std::move(block));
                else
                    cutPiece(*task->job, task->piece, reader, encoder, rows,
                             std::move(task->source), std::move(block));
            } catch (const Cancelled&) {
                if (rows)
                    rows->discard();
            } catch (const Evicted&) {
                if (rows)
                    rows->discard();
                const auto relock = acquire(m_mutex);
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
                --m_unclaimedJobs;
                return Task{job, 0, true, nullptr};
            }
            if (job->opening != FileJob::Opening::Done)
                continue;
            for (std::size_t i = 0; i < job->pieces.size(); ++i)
                if (!job->pieces[i].claimed) {
                    job->pieces[i].claimed = true;
                    return Task{job, i, false, job->source};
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
              std::unique_ptr<RowCollector>& rows, std::unique_ptr<EncodedRows> block) {
        std::shared_ptr<ByteSource> source;
        SourceKind kind = SourceKind::Missing;
        std::vector<Piece> pieces;
        std::optional<QString> failed;
        bool notOpened = false;
        try {
            source = CharacterSet::converted(m_opener.open(job.entry.path),
                                             job.plan.settings.characterSet);
            if (source)
                pieces = split(*source, kind, job.plan.settings.skipLines);
        } catch (const SourceNotOpened& failure) {
            failed = failure.why;
            notOpened = true;
        } catch (const StepFailure& failure) {
            failed = failure.description;
        } catch (const std::bad_alloc&) {
            failed = ErrorText::OutOfMemory;
        }
        {
            const auto lock = acquire(m_mutex);
            job.kind = kind;
            job.pieces = std::move(pieces);
            job.piecesLeft = job.pieces.size();
            job.source = job.piecesLeft ? source : nullptr;
            job.openFailure = failed;
            job.notOpened = notOpened;
            job.missing = !source && !failed;
            job.streamed = source && !source->splittableLength();
            job.opening = FileJob::Opening::Done;
            if (job.cancelled || job.pieces.empty()) {
                rowsReady(job, true, true);
                recycle(std::move(block));
                return;
            }
            job.pieces[0].claimed = true;
            if (job.pieces.size() > 1) {
                rowsReady(job, false, false);
                workAdded();
            }
        }
        cutPiece(job, 0, reader, encoder, rows, std::move(source), std::move(block));
    }

    // The pieces of a source: one for a source that only streams, is compressed, or is small, or
    // when one worker cuts everything; else one from each multiple of the piece size.
    std::vector<Piece> split(ByteSource& source, SourceKind& kind, std::int64_t skipLines) {
        std::vector<Piece> pieces;
        const auto length = source.splittableLength();
        const std::uint64_t size = std::max<std::uint64_t>(m_options.pieceBytes, 2) / 2 * 2;
        std::vector<std::uint64_t> begins{0};
        if (length && m_workerCount > 1 && *length >= 2 * size) {
            char head[CompressionHeadBytes] = {};
            const std::size_t got = source.readAt(0, head, sizeof head);
            kind = kindOf(std::string_view(head, got));
            // A compressed file is read from its start to its end by one worker.
            if (compressionOf(std::string_view(head, got)) != Compression::None) {
                kind = SourceKind::Missing;
            } else if (kind == SourceKind::CodePage || kind == SourceKind::Utf16LittleEndian ||
                       kind == SourceKind::Utf16BigEndian) {
                // The lines skipped lie in the first piece, which alone skips them: the next
                // piece begins at the first multiple of the size after them.
                std::uint64_t next = size;
                if (skipLines > 0)
                    next =
                        std::max(next, (afterLines(source, kind, skipLines, *length) + size - 1) /
                                           size * size);
                for (; next < *length; next += size)
                    begins.push_back(next);
            } else {
                kind = SourceKind::Missing;
            }
        }
        pieces.resize(begins.size());
        for (std::size_t i = 0; i < begins.size(); ++i) {
            pieces[i].region.begin = begins[i];
            pieces[i].region.end = i + 1 < begins.size() ? begins[i + 1] : NoByteLimit;
        }
        return pieces;
    }

    // The byte offset where line `lines` + 1 of the source begins (its length when it has no
    // more lines), found by reading from its start.
    static std::uint64_t afterLines(ByteSource& source, SourceKind kind, std::int64_t lines,
                                    std::uint64_t length) {
        const bool wide = kind != SourceKind::CodePage;
        const bool big = kind == SourceKind::Utf16BigEndian;
        std::vector<char> buffer(std::size_t(64) << 10);
        std::uint64_t at = 0;
        while (at < length) {
            const std::size_t got = source.readAt(at, buffer.data(), buffer.size());
            if (got == 0)
                break;
            // Whole units only: a UTF-16 unit cut by the end of a read is read again with the next.
            const std::size_t usable = wide ? got / 2 * 2 : got;
            for (std::size_t i = 0; i < usable; i += wide ? 2 : 1) {
                const bool lineFeed =
                    wide ? buffer[i + (big ? 1 : 0)] == '\n' && buffer[i + (big ? 0 : 1)] == 0
                         : buffer[i] == '\n';
                if (lineFeed && --lines == 0)
                    return at + i + (wide ? 2 : 1);
            }
            if (usable == 0)
                break;
            at += usable;
        }
        return length;
    }

    void cutPiece(FileJob& job, std::size_t index, SourceReader& reader, RowEncoder& encoder,
                  std::unique_ptr<RowCollector>& rows, std::shared_ptr<ByteSource> source,
                  std::unique_ptr<EncodedRows> block) {
        PieceWriter writer(*this, job, index, std::move(block));
        if (!source)
            throw Cancelled{};
        if (!rows)
            rows = std::make_unique<RowCollector>(encoder, writer);
        rows->retarget(writer);
        writer.setRows(*rows);
        encoder.beginPiece(job.entry.path, index == 0);
        Piece& piece = job.pieces[index];
        // Progress counts bytes of the file, which a converting source does not give one for one.
        std::uint64_t read = piece.region.begin, told = source->bytesBehind(read);
        const RegionCut cut = cutRegion(
            *source, job.kind, piece.region, job.plan, *rows, writer, reader,
            [&](std::size_t bytes) {
                read += bytes;
                const std::uint64_t behind = std::max(told, source->bytesBehind(read));
                writer.chunkEnds(std::size_t(behind - told));
                told = behind;
            },
            m_options.chunkBytes, m_options.readBytes);
        // The file is closed once its last piece is cut, here, outside the lock.
        source.reset();
        const std::shared_ptr<ByteSource> last = writer.finish(cut);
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
            if (!head && !job.streamed && earlierWorkWaits(job, index))
                throw Evicted{};
            wakeDeliveryIfItWaitsForNothing();
            ++m_waitingForRoom;
            m_room.wait(lock);
            --m_waitingForRoom;
        }
    }

    bool waitForWorkers(std::unique_lock<std::mutex>& lock, const FileJob& job,
                        std::chrono::steady_clock::time_point deadline) {
        // Work that was added while every worker slept is not left waiting.
        if (m_idleWorkers && m_unclaimedJobs > 0)
            m_work.notify_all();
        m_deliveryWaits = true;
        m_awaited = &job;
        m_awaitedDone = false;
        m_doneSinceWait = 0;
        const bool woken = m_ready.wait_until(lock, deadline) != std::cv_status::timeout;
        m_deliveryWaits = false;
        m_awaited = nullptr;
        return woken;
    }

    // Under the lock: the delivery is told of new rows. Waking it costs two switches of thread,
    // more than a small file costs to cut, so when the file it waits for is small and done it
    // sleeps on while the workers finish a few more, until they find nothing left to do or must
    // wait themselves.
    void rowsReady(const FileJob& job, bool jobDone, bool small) {
        if (!m_deliveryWaits)
            return;
        if (jobDone)
            ++m_doneSinceWait;
        if (&job == m_awaited) {
            if (!jobDone || !small || m_doneSinceWait >= DeliveryWakeJobs)
                wakeDelivery();
            else
                m_awaitedDone = true;
        } else if (m_awaitedDone && (!jobDone || m_doneSinceWait >= DeliveryWakeJobs)) {
            wakeDelivery();
        }
    }
    void wakeDeliveryIfItWaitsForNothing() {
        if (m_deliveryWaits && m_awaitedDone)
            wakeDelivery();
    }
    void wakeDelivery() {
        m_deliveryWaits = false;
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

    static JobEvent finished(const FileJob& job) {
        JobEvent done = event(JobEvent::Kind::Finished);
        done.left = job.left;
        done.missing = job.missing;
        return done;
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
        if (job.opening == FileJob::Opening::Waiting && !job.cancelled)
            --m_unclaimedJobs;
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
    // Jobs woken for at once, and done before a waiting delivery is woken.
    static constexpr int WakeForJobs = 8;
    static constexpr int DeliveryWakeJobs = 8;
    int m_idleWorkers = 0;
    int m_unclaimedJobs = 0;            // jobs no worker has opened yet
    const FileJob* m_awaited = nullptr; // the job the delivery waits for
    bool m_awaitedDone = false;
    int m_doneSinceWait = 0;
    int m_waitingForRoom = 0;
    bool m_deliveryWaits = false;
    std::size_t m_queuedBytes = 0;
    const FileJob* m_headJob = nullptr;
    std::size_t m_headPiece = 0;
    std::vector<std::unique_ptr<EncodedRows>> m_spare;
    std::unique_ptr<EncodedRows> m_delivered; // the block the delivery has, until it asks again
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

int ExtractionPipeline::workers() const {
    return m_impl->workers();
}
