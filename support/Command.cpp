#include "support/Command.h"

#include "support/CommandGate.h"

bool Command::start() {
    const auto body = [this] {
        executeCommand(m_services.reporter, m_reportName, [this](CommandRun& run) { steps(run); });
        finished();
    };
    if (!m_gate) {
        body();
        return true;
    }
    return m_gate->run(m_services.messages, body);
}
