#include "extract/ExtractColumns.h"

#include "extract/LineExtraction.h"
#include "extract/RowSink.h"
#include "extract/SettingsCheck.h"
#include "platform/EventQueue.h"
#include "platform/MessageBoxService.h"
#include "platform/WindowPointer.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

#include <QFileInfo>

namespace {

// The whole bytes of the listed files as they stand when the run begins: what "how far" is
// measured against. A missing file, a folder or a device counts nothing.
qint64 listedBytes(const FileListSource& files, int count) {
    qint64 total = 0;
    for (int index = 1; index <= count; ++index) {
        if (const auto entry = files.entryText(index)) {
            const QFileInfo info(*entry);
            if (info.isFile())
                total += info.size();
        }
    }
    return total;
}

} // namespace

// What each file gave, counted by the rows the receiver took: rows found in a file before a
// yield ended the run count as well.
class ExtractColumns::RunAccount {
public:
    RunAccount(const RowSink& results, int listed)
        : m_results(results), m_atStart(results.rowsReceived()) {
        m_summary.filesListed = listed;
    }
    void fileBegins() {
        ++m_summary.filesRead;
        m_atFile = m_results.rowsReceived();
        m_inFile = true;
    }
    void fileEnds() {
        if (m_results.rowsReceived() == m_atFile)
            ++m_summary.filesWithoutRows;
        m_inFile = false;
    }
    Progress::Summary summary(bool stopped) {
        if (m_inFile)
            fileEnds();
        m_summary.rows = qint64(m_results.rowsReceived() - m_atStart);
        m_summary.stopped = stopped;
        return m_summary;
    }
    bool anyFileRead() const { return m_summary.filesRead > 0; }

private:
    const RowSink& m_results;
    std::uint64_t m_atStart;
    std::uint64_t m_atFile = 0;
    bool m_inFile = false;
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

    busy();                                              // 100
    if (m_files.entryCount() == 0) {                     // 102
        services.messages.inform(RunText::NoFilesAdded); // 308
        idle();                                          // 310
        return RunOutcome::NoFiles;
    }

    ExtractionRunState state;
    const int count = m_files.entryCount(); // 104: read once
    account.emplace(m_results, count);

    // With a window to tell, the run also yields inside a file, after every chunk it reads, and
    // counts the bytes read against those of all listed files.
    Progress& progress = run.progress();
    ChunkDone onChunk;
    if (services.progress) {
        progress.activity = Progress::Activity::Extracting;
        progress.items = count;
        progress.total = listedBytes(m_files, count);
        onChunk = [&progress, &services](std::size_t bytes) {
            progress.done += qint64(bytes);
            services.events.yield();
        };
    }

    for (int index = 1; index <= count; ++index) {
        progress.item = index;
        services.events.yield(); // 106
        busy();                  // 108

        // 110. An entry that vanished during the yield is reported; it must not run the
        // previous file a second time, so its path is empty and it yields nothing.
        QString path;
        if (const auto entry = m_files.entryText(index))
            path = *entry;
        else
            run.fail(110, ErrorText::IndexOutOfBounds);
        busy(); // 112

        const ExtractionSettings settings = m_settings.snapshot(); // 114
        if (settings.method == ExtractionMethod::ByPosition) {
            const PositionCheck check = checkPositionSettings(settings); // 116 to 156
            if (check.conversionError)
                run.fail(152, *check.conversionError);
            if (check.warning) {
                services.messages.warn(*check.warning);
                idle();
                return RunOutcome::EndedByWarning;
            }
        }
        account->fileBegins();
        m_results.beginFile(path);
        if (settings.method == ExtractionMethod::ByPosition)
            extractByPosition(path, settings, state, m_results, run, SourceChunkBytes, onChunk);
        else if (settings.method == ExtractionMethod::ByDelimiter) // 258
            extractByDelimiter(path, settings, state, m_results, run, SourceChunkBytes, onChunk);
        account->fileEnds();
        busy(); // 304
    }
    idle(); // 310
    return RunOutcome::Completed;
}
