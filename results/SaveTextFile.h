#pragma once

#include "support/Command.h"

class RowStore;

// "Save Results As Text File", steps 106 to 142: every row of the results, each followed by
// CR LF.
class SaveTextFile : public Command {
public:
    SaveTextFile(const CommandServices& services, QString reportName, const RowStore& results,
                 CommandGate* gate = nullptr)
        : Command(services, std::move(reportName), gate), m_results(results) {}

protected:
    void steps(CommandRun& run) override;

private:
    const RowStore& m_results;
};
