#include "extract/ExtractColumns.h"

#include "extract/LineExtraction.h"
#include "extract/RowSink.h"
#include "extract/SettingsCheck.h"
#include "platform/EventQueue.h"
#include "platform/MessageBoxService.h"
#include "platform/WindowPointer.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

void ExtractColumns::steps(CommandRun& run) {
    m_outcome = RunOutcome::Completed; // also when the program ends in the middle
    m_outcome = extractEveryFile(run);
}

void ExtractColumns::finished() {
    m_results.endOfRun();
}

RunOutcome ExtractColumns::extractEveryFile(CommandRun& run) {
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
    for (int index = 1; index <= count; ++index) {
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
            m_results.beginFile(path);
            extractByPosition(path, settings, state, m_results, run);
        } else if (settings.method == ExtractionMethod::ByDelimiter) { // 258
            m_results.beginFile(path);
            extractByDelimiter(path, settings, state, m_results, run);
        }
        busy(); // 304
    }
    idle(); // 310
    return RunOutcome::Completed;
}
