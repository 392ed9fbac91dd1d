/*
 * Runs the results list's four outputs: two saves, a spreadsheet export and a clipboard copy. Each
 * runs inside a CommandGate, which refuses it while the same gate is busy, and then inside
 * executeCommand under its handler's name with the reporter. Both saves share one gate, so neither
 * starts while the other writes; the export and the copy each have their own. All four only read
 * the store's rows.
 */
#include "results/ResultsOutputCommands.h"

#include "platform/MessageBoxService.h"
#include "results/CopyListToClipboard.h"
#include "results/ExcelExport.h"
#include "results/ListData.h"
#include "results/SaveComma.h"
#include "support/CommandSteps.h"

// Both save buttons come here, so the shared gate covers either one.
template <class Body> void ResultsOutputCommands::runSave(const QString& handler, Body&& body) {
    // Two saves must never write at once (one started while the other yields); the second one
    // is turned away before it asks anything.
    m_saves.run(m_services.messages, [&] {
        // The services a save needs are gathered only once the gate has let the save through.
        const SaveServices save{m_services.dialog, m_services.messages, m_services.pointer,
                                m_services.events};
        executeCommand(m_services.reporter, handler, [&](CommandRun& run) { body(save, run); });
    });
}

// The export and copy gates get their refusal texts here; the save gate gets its own where it is
// declared.
ResultsOutputCommands::ResultsOutputCommands(const RowStore& results,
                                             const OutputServices& services)
    : m_results(results), m_services(services), m_exports(ExcelExportText::StillExporting),
      m_copies(StillCopyingText) {}

void ResultsOutputCommands::PushButton2_Click() {
    runSave(QStringLiteral("PushButton2_Click"), [&](const SaveServices& save, CommandRun& run) {
        const RowStoreList list(m_results);
        saveListAsCommaDelimited(list, save, run);
    });
}

void ResultsOutputCommands::PushButton6_Click() {
    runSave(QStringLiteral("PushButton6_Click"), [&](const SaveServices& save, CommandRun& run) {
        // The text save is handed the store itself, not a RowStoreList view over it.
        saveResultsAsText(m_results, save, run);
    });
}

void ResultsOutputCommands::PushButton8_Click() {
    m_copies.run(m_services.messages, [&] {
        executeCommand(
            m_services.reporter, QStringLiteral("PushButton8_Click"), [&](CommandRun& run) {
                const RowStoreList list(m_results);
                run.step(106, [&] {
                    CopyListToClipboard(list, m_services.clipboard, m_services.events);
                });
                // The confirmation is its own step, after the copy step.
                run.step(108, [&] { m_services.messages.inform(CopiedToClipboardText); });
            });
    });
}

void ResultsOutputCommands::PushButton5_Click() {
    m_exports.run(m_services.messages, [&] {
        executeCommand(
            m_services.reporter, QStringLiteral("PushButton5_Click"), [&](CommandRun& run) {
                const RowStoreList list(m_results);
                exportListToSpreadsheet(
                    list, {m_services.spreadsheet, m_services.messages, m_services.events}, run);
            });
    });
}
