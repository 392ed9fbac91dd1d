/*
 * Handles the Clear Results button as a reported command whose one step empties the results model.
 */
#include "results/ResultsCommands.h"

#include "results/ResultsListView.h"
#include "support/CommandSteps.h"

void ResultsCommands::PushButton9_Click() {
    executeCommand(m_reporter, QStringLiteral("PushButton9_Click"),
                   [this](CommandRun& run) { run.step(100, [&] { m_results.clearRows(); }); });
}
