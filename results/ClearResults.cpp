// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ClearResults.h"

#include "results/ResultsListView.h"

namespace {

// The command's one step, by the number the error report shows.
constexpr int ClearRowsStep = 100;

} // namespace

void ClearResults::steps(CommandRun& run) {
    run.step(ClearRowsStep, [&] { m_subject.clearRows(); });
}
