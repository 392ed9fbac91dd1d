#include "extract/ExtractionPipeline.h"

#include "extract/CodePage.h"
#include "extract/RowSink.h"
#include "platform/StepFailure.h"
#include "support/ErrorText.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// The job was dropped, or the pipeline is stopping: the worker leaves it.
struct Cancelled {};
// A piece that waits for room gives its worker to an earlier piece that nobody cuts yet: waiting
// for the delivery, which waits for that earlier piece, would never end. It is cut again later.
struct Evicted {};

JobEvent event(JobEvent::Kind kind) {
    JobEvent made;
    made.kind = kind;
    return made;
}

struct Piece {
    SourceRegion region;
    std::deque<std::unique_ptr<RowBatch>> ready;
    std::size_t queuedBytes = 0;
    bool done = false;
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

    // Under the pipeline's lock.
    bool cancelled = false;
    bool opened = false; // its pieces are known, or that it has none
    std::optional<QString> openFailure;
    std::shared_ptr<ByteSource> source;
    SourceKind kind = SourceKind::Missing;
    std::vector<std::unique_ptr<Piece>> pieces;

    // The delivery's place in it.
    std::size_t deliverPiece = 0;
    std::int64_t lineBase = 0; // lines of the pieces delivered
    CutState left;
    std::unique_ptr<RowBatch> current;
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
    explicit Impl(const PipelineOptions& options)
        : m_options(options), m_opener(options.opener ? *options.opener : plainFiles()),
          m_workerCount(options.workerCount()) {
        m_threads.reserve(std::size_t(m_workerCount));
        for (int i = 0; i < m_workerCount; ++i)
            m_threads.emplace_back([this] { work(); });
    }

    ~Impl() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_tasks.clear();
        }
        m_work.notify_all();
        m_room.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    std::shared_ptr<FileJob> start(const ListedEntry& entry, const FilePlan& plan) {
        const std::lock_guard lock(m_mutex);
        auto job = std::make_shared<FileJob>(entry, plan, ++m_serials);
        m_tasks.insert(Task{job, OpenTask});
        m_work.notify_one();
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
            if (!job.opened) {
                if (!waitUntil(lock, deadline))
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
            Piece& piece = *job.pieces[job.deliverPiece];
            if (m_headJob != &job || m_headPiece != job.deliverPiece) {
                m_headJob = &job;
                m_headPiece = job.deliverPiece;
                m_room.notify_all();
            }
            if (!piece.ready.empty()) {
                job.current = std::move(piece.ready.front());
                piece.ready.pop_front();
                release(piece, *job.current);
                m_room.notify_all();
                JobEvent rows = event(JobEvent::Kind::Rows);
                rows.batch = job.current.get();
                rows.firstLine = job.lineBase + job.current->firstLine;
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
            if (!waitUntil(lock, deadline))
                return {};
        }
    }

    CutState stateLeft(const FileJob& job) const {
        const std::lock_guard lock(m_mutex);
        return job.left;
    }

    int workers() const { return m_workerCount; }

private:
    static constexpr int OpenTask = -1;

    struct Task {
        std::shared_ptr<FileJob> job;
        int piece;
        auto key() const { return std::make_tuple(job->entry.id, job->serial, piece); }
        bool operator<(const Task& other) const { return key() < other.key(); }
    };

    // Writes what a worker cuts into batches and hands them over, waiting while too many wait.
    class BatchWriter : public RowSink, public FailedSteps {
    public:
        BatchWriter(Impl& pipeline, FileJob& job, Piece& piece, int index)
            : m_pipeline(pipeline), m_job(job), m_piece(piece), m_index(index) {
            const std::lock_guard lock(m_pipeline.m_mutex);
            m_batch = m_pipeline.spareBatch();
        }

        void appendUtf8Row(std::string_view bytes) override {
            m_batch->addBytes(bytes, line());
            if (m_batch->isFull())
                handOver(true);
        }
        void appendUtf16Row(std::u16string_view units) override {
            m_batch->addUnits(units, line());
            if (m_batch->isFull())
                handOver(true);
        }
        void fail(int step, const QString& description) override {
            m_batch->addFailure(step, description);
        }

        void chunkEnds(std::size_t bytes) {
            m_batch->inputBytes += bytes;
            m_batch->endsChunk = true;
            handOver(true);
        }
        // What is left once the piece is cut: handed over without waiting.
        void finish() {
            if (!m_batch->rows().empty() || !m_batch->failures().empty() ||
                m_batch->inputBytes != 0)
                handOver(false);
        }

    private:
        std::uint32_t line() const { return std::uint32_t(sourceLine() - m_batch->firstLine); }

        void handOver(bool mayWait) {
            std::unique_lock lock(m_pipeline.m_mutex);
            if (m_job.cancelled || m_pipeline.m_stopping)
                throw Cancelled{};
            const std::size_t bytes = m_batch->memoryUsed();
            m_piece.queuedBytes += bytes;
            m_pipeline.m_queuedBytes += bytes;
            m_piece.ready.push_back(std::move(m_batch));
            m_pipeline.m_ready.notify_all();
            if (mayWait)
                m_pipeline.waitForRoom(lock, m_job, m_piece, m_index);
            m_batch = m_pipeline.spareBatch();
            m_batch->firstLine = std::max<std::int64_t>(sourceLine(), 1);
        }

        Impl& m_pipeline;
        FileJob& m_job;
        Piece& m_piece;
        int m_index;
        std::unique_ptr<RowBatch> m_batch;
    };

    void work() {
        SourceReader reader;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_stopping)
                return;
            const Task task = *m_tasks.begin();
            m_tasks.erase(m_tasks.begin());
            if (task.job->cancelled)
                continue;
            lock.unlock();
            try {
                if (task.piece == OpenTask)
                    open(task.job, reader);
                else
                    cutPiece(task.job, task.piece, reader);
            } catch (const Cancelled&) {
            } catch (const Evicted&) {
                const std::lock_guard relock(m_mutex);
                reset(*task.job->pieces[std::size_t(task.piece)]);
                if (!task.job->cancelled)
                    m_tasks.insert(task);
            }
            lock.lock();
        }
    }

    void open(const std::shared_ptr<FileJob>& job, SourceReader& reader) {
        std::shared_ptr<ByteSource> source;
        SourceKind kind = SourceKind::Missing;
        std::vector<std::unique_ptr<Piece>> pieces;
        std::optional<QString> failed;
        try {
            source = m_opener.open(job->entry.path);
            if (source)
                pieces = split(*source, kind);
        } catch (const StepFailure& failure) {
            failed = failure.description;
        } catch (const std::bad_alloc&) {
            failed = ErrorText::OutOfMemory;
        }
        {
            const std::lock_guard lock(m_mutex);
            job->source = std::move(source);
            job->kind = kind;
            job->pieces = std::move(pieces);
            job->openFailure = failed;
            job->opened = true;
            if (!job->cancelled)
                for (std::size_t i = 1; i < job->pieces.size(); ++i)
                    m_tasks.insert(Task{job, int(i)});
            m_ready.notify_all();
            m_work.notify_all();
            if (job->cancelled || job->pieces.empty())
                return;
        }
        cutPiece(job, 0, reader);
    }

    // The pieces of a source, each beginning right after a line feed; the last reads on to the
    // source's end. One piece for a source that only streams, or is small.
    std::vector<std::unique_ptr<Piece>> split(ByteSource& source, SourceKind& kind) {
        std::vector<std::unique_ptr<Piece>> pieces;
        const auto length = source.splittableLength();
        const std::uint64_t size = m_options.pieceBytes ? m_options.pieceBytes : 1;
        std::vector<std::uint64_t> starts{0};
        if (length && m_workerCount > 1 && *length >= 2 * size) {
            char head[2] = {0, 0};
            const std::size_t got = source.readAt(0, head, 2);
            kind = kindOf(std::string_view(head, got));
            const bool wide = kind != SourceKind::CodePage;
            const std::uint64_t step = wide ? (size + 1) / 2 * 2 : size;
            for (std::uint64_t nominal = step; nominal < *length; nominal += step) {
                const auto start =
                    lineStartAtOrAfter(source, std::max(nominal, starts.back()), kind);
                if (!start || *start >= *length)
                    break;
                if (*start > starts.back())
                    starts.push_back(*start);
            }
        }
        for (std::size_t i = 0; i < starts.size(); ++i) {
            auto piece = std::make_unique<Piece>();
            piece->region.begin = starts[i];
            piece->region.end = i + 1 < starts.size() ? starts[i + 1] : NoByteLimit;
            piece->region.lineFeedBefore = i > 0;
            pieces.push_back(std::move(piece));
        }
        return pieces;
    }

    // The offset just after the first line feed at or after `from` (a unit's offset in UTF-16),
    // or nothing when the source ends first.
    static std::optional<std::uint64_t> lineStartAtOrAfter(ByteSource& source, std::uint64_t from,
                                                           SourceKind kind) {
        std::vector<char> window(std::size_t(64) << 10);
        const bool wide = kind != SourceKind::CodePage;
        const char lineFeed[2] = {kind == SourceKind::Utf16BigEndian ? '\0' : '\n',
                                  kind == SourceKind::Utf16BigEndian ? '\n' : '\0'};
        for (;;) {
            const std::size_t got = source.readAt(from, window.data(), window.size());
            if (got == 0 || (wide && got < 2))
                return std::nullopt;
            if (!wide) {
                if (const void* at = std::memchr(window.data(), '\n', got))
                    return from + std::uint64_t(static_cast<const char*>(at) - window.data()) + 1;
            } else {
                for (std::size_t i = 0; i + 1 < got; i += 2)
                    if (window[i] == lineFeed[0] && window[i + 1] == lineFeed[1])
                        return from + i + 2;
            }
            from += wide ? got / 2 * 2 : got;
        }
    }

    void cutPiece(const std::shared_ptr<FileJob>& job, int index, SourceReader& reader) {
        Piece& piece = *job->pieces[std::size_t(index)];
        BatchWriter writer(*this, *job, piece, index);
        const RegionCut cut = cutRegion(
            *job->source, job->kind, piece.region, job->plan, writer, writer, reader,
            [&writer](std::size_t bytes) { writer.chunkEnds(bytes); }, m_options.chunkBytes,
            m_options.readBytes);
        writer.finish();
        const std::lock_guard lock(m_mutex);
        piece.done = true;
        piece.sourceEnded = cut.read.sourceEnded;
        piece.failure = cut.failure;
        piece.lines = cut.lines;
        piece.state = cut.state;
        m_ready.notify_all();
    }

    // Waits, with the lock held, until the batches of the piece may grow again: the piece the
    // delivery takes its rows from has a share of its own, every other waits while all that
    // waits for the delivery is over the budget.
    void waitForRoom(std::unique_lock<std::mutex>& lock, FileJob& job, Piece& piece, int index) {
        const auto myKey = std::make_tuple(job.entry.id, job.serial, index);
        for (;;) {
            if (job.cancelled || m_stopping)
                throw Cancelled{};
            const bool head = m_headJob == &job && m_headPiece == std::size_t(index);
            if (head ? piece.queuedBytes <= m_options.bufferBytes / 2
                     : m_queuedBytes <= m_options.bufferBytes)
                return;
            if (!head && !m_tasks.empty() && m_tasks.begin()->key() < myKey)
                throw Evicted{};
            m_room.wait(lock);
        }
    }

    bool waitUntil(std::unique_lock<std::mutex>& lock,
                   std::chrono::steady_clock::time_point deadline) {
        return m_ready.wait_until(lock, deadline) != std::cv_status::timeout;
    }

    JobEvent failure(const FileJob& job, const QString& description) const {
        JobEvent failed = event(JobEvent::Kind::Failure);
        failed.step = job.plan.readStep;
        failed.description = description;
        return failed;
    }

    void release(Piece& piece, const RowBatch& batch) {
        const std::size_t bytes = batch.memoryUsed();
        piece.queuedBytes -= std::min(bytes, piece.queuedBytes);
        m_queuedBytes -= std::min(bytes, m_queuedBytes);
    }

    void reset(Piece& piece) {
        for (const auto& batch : piece.ready)
            release(piece, *batch);
        piece.ready.clear();
        piece.queuedBytes = 0;
        m_room.notify_all();
    }

    // The delivery is done with the job: what is left of it goes.
    void finish(FileJob& job) {
        job.finished = true;
        drop(job);
    }

    void drop(FileJob& job) {
        job.cancelled = true;
        for (auto& piece : job.pieces)
            reset(*piece);
        for (auto task = m_tasks.begin(); task != m_tasks.end();)
            task = task->job.get() == &job ? m_tasks.erase(task) : std::next(task);
        if (m_headJob == &job)
            m_headJob = nullptr;
        m_room.notify_all();
    }

    std::unique_ptr<RowBatch> spareBatch() {
        if (m_spare.empty())
            return std::make_unique<RowBatch>();
        std::unique_ptr<RowBatch> batch = std::move(m_spare.back());
        m_spare.pop_back();
        return batch;
    }

    void recycle(std::unique_ptr<RowBatch> batch) {
        // A batch grown large by some odd chunk is not kept for the next.
        if (m_spare.size() < 64 && batch->memoryUsed() <= (std::size_t(4) << 20)) {
            batch->clear();
            m_spare.push_back(std::move(batch));
        }
    }

    const PipelineOptions m_options;
    const SourceOpener& m_opener;
    const int m_workerCount;

    mutable std::mutex m_mutex;
    std::condition_variable m_work;  // a task was added, or the pipeline stops
    std::condition_variable m_ready; // a batch, a piece's end or a job's pieces are there
    std::condition_variable m_room;  // batches were delivered or dropped
    std::set<Task> m_tasks;
    std::size_t m_queuedBytes = 0;
    const FileJob* m_headJob = nullptr;
    std::size_t m_headPiece = 0;
    std::vector<std::unique_ptr<RowBatch>> m_spare;
    std::uint64_t m_serials = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

ExtractionPipeline::ExtractionPipeline(const PipelineOptions& options)
    : m_impl(std::make_unique<Impl>(options)) {}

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
