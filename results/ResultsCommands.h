#pragma once

class ErrorReporter;
class ResultsModel;

// The buttons under the results list that change it (the outputs only read it).
class ResultsCommands {
public:
    ResultsCommands(ResultsModel& results, ErrorReporter& reporter)
        : m_results(results), m_reporter(reporter) {}

    // "Clear Results": removes every row at once, without asking; the column stays.
    void PushButton9_Click();

private:
    ResultsModel& m_results;
    ErrorReporter& m_reporter;
};
