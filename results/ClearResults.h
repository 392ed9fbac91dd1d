#pragma once

#include "support/Command.h"

class ResultsModel;

// "Clear Results": removes every row at once, without asking; the column stays.
class ClearResults : public Command {
public:
    ClearResults(const CommandServices& services, QString reportName, ResultsModel& results)
        : Command(services, std::move(reportName)), m_results(results) {}

protected:
    void steps(CommandRun& run) override;

private:
    ResultsModel& m_results;
};
