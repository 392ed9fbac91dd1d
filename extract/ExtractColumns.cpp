#include "extract/ExtractColumns.h"

#include "extract/LineExtraction.h"
#include "extract/RowSink.h"
#include "extract/WholeNumber.h"
#include "platform/EventQueue.h"
#include "platform/MessageBoxService.h"
#include "platform/WindowPointer.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

namespace {

// Steps 116 to 156: the warning that ends the run, or nothing when the snapshot passes.
std::optional<QString> checkPositionSettings(const ExtractionSettings& s, CommandRun& run) {
    const auto start = s.startRule;
    const auto end = s.endRule;
    if (start == EndpointRule::Number && s.startNumber.isEmpty())
        return RunText::ForgotStartPosition;
    if (start == EndpointRule::Marker && s.startMarker.isEmpty())
        return RunText::ForgotStartCharacters;
    if (end == EndpointRule::Number && s.endNumber.isEmpty())
        return RunText::ForgotEndPosition;
    if (end == EndpointRule::Marker && s.endMarker.isEmpty())
        return RunText::ForgotEndCharacter;
    if (start == EndpointRule::Number && end == EndpointRule::Number) {
        // 152: a number that does not convert fails the test, and a failed test lets the
        // warning under it show.
        const WholeNumber first = wholeValue(s.startNumber);
        const WholeNumber last = wholeValue(s.endNumber);
        if (!first.ok || !last.ok) {
            run.fail(152, first.ok ? last.error : first.error);
            return RunText::EndBeforeStart;
        }
        if (first.value > last.value)
            return RunText::EndBeforeStart;
    }
    return std::nullopt;
}

} // namespace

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
            if (const auto warning = checkPositionSettings(settings, run)) {
                services.messages.warn(*warning);
                idle();
                return RunOutcome::EndedByWarning;
            }
            extractByPosition(path, settings, state, m_results, run);
        } else if (settings.method == ExtractionMethod::ByDelimiter) { // 258
            extractByDelimiter(path, settings, state, m_results, run);
        }
        busy(); // 304
    }
    idle(); // 310
    return RunOutcome::Completed;
}
