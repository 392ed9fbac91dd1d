// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/ExtractColumns.h"

#include "extract/CutAhead.h"
#include "extract/LineExtraction.h"
#include "extract/RowSink.h"
#include "extract/SettingsCheck.h"
#include "extract/Steps.h"
#include "extract/TableColumns.h"
#include "platform/EventQueue.h"
#include "platform/MessageBoxService.h"
#include "platform/WindowPointer.h"
#include "support/CommandSteps.h"

#include <QFileInfo>

#include <chrono>

namespace {

// The whole bytes of the listed files as they stand when the run begins: what "how far" is
// measured against. A missing file, a folder or a device counts nothing.
qint64 listedBytes(const FileListSource& files) {
    qint64 total = 0;
    EntryId after = 0;
    while (const auto entry = files.entryAfter(after)) {
        const QFileInfo info(entry->path);
        if (info.isFile())
            total += info.size();
        after = entry->id;
    }
    return total;
}

// How long the delivery waits for the workers before it lets the window's events through.
constexpr std::chrono::milliseconds WaitStep(10);

// Files cut ahead of their turn, per worker: enough to keep every worker busy through a list of
// small files.
constexpr int JobsAheadPerWorker = 32;

} // namespace

// What each file gave, counted by the rows the receiver took: rows found in a file before a
// yield ended the run count as well. The files listed are those read and those still listed after
// the last one read, as the list stands.
class ExtractColumns::RunAccount {
public:
    explicit RunAccount(const RowSink& results)
        : m_results(results), m_atStart(results.rowsReceived()) {}
    void listed(int files) { m_summary.filesListed = files; }
    void fileBegins() {
        ++m_summary.filesRead;
        m_found = true;
        m_atFile = m_results.rowsReceived();
        m_inFile = true;
    }
    // The entry names nothing that is there: no file, folder or device.
    void fileMissing() { m_found = false; }
    void fileEnds() {
        if (!m_found)
            ++m_summary.filesNotFound;
        else if (m_results.rowsReceived() == m_atFile)
            ++m_summary.filesWithoutRows;
        m_inFile = false;
    }
    Progress::Summary summary(bool stopped) {
        if (m_inFile)
            fileEnds();
        // Rows the receiver let go of during the run (Clear Results) are not counted.
        const std::uint64_t from = std::max(m_atStart, m_results.rowsReceivedAtLastClear());
        const std::uint64_t received = m_results.rowsReceived();
        m_summary.rows = qint64(received > from ? received - from : 0);
        m_summary.stopped = stopped;
        return m_summary;
    }
    bool anyFileRead() const { return m_summary.filesRead > 0; }

private:
    const RowSink& m_results;
    std::uint64_t m_atStart;
    std::uint64_t m_atFile = 0;
    bool m_inFile = false;
    bool m_found = true;
    Progress::Summary m_summary;
};

void ExtractColumns::steps(CommandRun& run) {
    m_outcome = RunOutcome::Completed; // also when the program ends in the middle
    std::optional<RunAccount> account;
    // What the run found, for the window to tell: after a warning only when some file was read.
    const auto tell = [&](bool stopped) {
        if (account && (m_outcome != RunOutcome::EndedByWarning || account->anyFileRead()))
            run.progress().summary = account->summary(stopped);
    };
    try {
        m_outcome = extractEveryFile(run, account);
    } catch (const CommandStopped&) {
        tell(true);
        throw;
    }
    tell(false);
}

void ExtractColumns::finished() {
    m_results.endOfRun();
}

RunOutcome ExtractColumns::extractEveryFile(CommandRun& run, std::optional<RunAccount>& account) {
    const CommandServices& services = m_services;
    auto busy = [&] { services.pointer.setPointer(PointerShape::Hourglass); };
    auto idle = [&] { services.pointer.setPointer(PointerShape::Default); };

    busy();
    if (m_files.EntryCount() == 0) {
        services.messages.inform(RunText::NoFilesAdded);
        idle();
        return RunOutcome::NoFiles;
    }

    ExtractionRunState state;
    account.emplace(m_results);
    Progress& progress = run.progress();
    if (services.progress) {
        progress.activity = Progress::Activity::Extracting;
        progress.total = listedBytes(m_files);
    }

    ExtractionPipeline pipeline(m_results, m_options);
    CutAhead ahead(pipeline, pipeline.workers() * JobsAheadPerWorker);
    EntryId current = 0;
    int turns = 0;
    // The list may change at every yield: the next entry is the one that follows the current
    // one as the list stands then.
    while (m_files.entryAfter(current)) {
        const int left = m_files.countAfter(current);
        progress.item = turns + 1;
        progress.items = turns + left;
        account->listed(turns + left);
        services.events.yield();
        busy();
        const std::optional<ListedEntry> entry = m_files.entryAfter(current);
        if (!entry)
            break;
        current = entry->id;
        ++turns;
        account->listed(turns + m_files.countAfter(current));
        busy();

        const ExtractionSettings settings = m_settings.snapshot();
        // Each column of a table is checked as the one column is.
        for (const ExtractionSettings& column : tableColumns(settings)) {
            std::optional<QString> warning;
            if (column.method == ExtractionMethod::ByPosition) {
                const PositionCheck check = checkPositionSettings(column);
                if (check.conversionError)
                    run.fail(Step::CompareStartWithEnd, *check.conversionError);
                warning = check.warning;
            } else {
                warning = keepFieldsProblem(column);
            }
            if (warning) {
                services.messages.warn(*warning);
                idle();
                return RunOutcome::EndedByWarning;
            }
        }
        account->fileBegins();
        m_results.beginFile(entry->path);
        const std::optional<FilePlan> plan = planFile(settings, state);
        std::shared_ptr<FileJob> job;
        if (plan)
            job = ahead.claim(*entry, *plan);
        // The files after this one are cut meanwhile, expecting this turn's plan.
        ahead.lookAhead(m_files, current, plan);
        // A missing file gives nothing; the worker that opens it says so. A file not read at
        // all is looked for here.
        if (job) {
            const Delivered delivered = deliver(pipeline, *job, run, entry->path);
            carryState(delivered.left, state);
            if (!delivered.found)
                account->fileMissing();
        } else if (!QFileInfo::exists(entry->path)) {
            account->fileMissing();
        }
        account->fileEnds();
        busy();
    }
    idle();
    return RunOutcome::Completed;
}

ExtractColumns::Delivered ExtractColumns::deliver(ExtractionPipeline& pipeline, FileJob& job,
                                                  CommandRun& run, const QString& path) {
    const CommandServices& services = m_services;
    const SourceOpener& opener = m_options.opener ? *m_options.opener : plainFiles();
    Progress& progress = run.progress();
    for (;;) {
        const JobEvent event = pipeline.next(job, WaitStep);
        switch (event.kind) {
        case JobEvent::Kind::NotYet:
            services.events.yieldWhileWaiting();
            break;
        case JobEvent::Kind::Failure:
            if (event.notOpened)
                opener.notOpened(path, event.description);
            else
                run.fail(event.step, event.description);
            break;
        case JobEvent::Kind::Finished:
            return {event.left, !event.missing};
        case JobEvent::Kind::Rows: {
            // A failure stands where the cut met it: after the rows of its block.
            const EncodedRows& block = *event.block;
            if (block.rows != 0)
                m_results.appendBlock(block, event.lineBase);
            for (const EncodedRows::Failure& failure : block.failuresAfter)
                run.fail(failure.step, failure.description);
            if (services.progress) {
                progress.done += qint64(block.inputBytes);
                if (block.endsChunk)
                    services.events.yield();
            }
            if (event.last)
                return {event.left, true};
            break;
        }
        }
    }
}
