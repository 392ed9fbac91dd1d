#include "results/ClearResults.h"

#include "results/ResultsListView.h"

void ClearResults::steps(CommandRun& run) {
    run.step(100, [&] { m_subject.clearRows(); });
}
