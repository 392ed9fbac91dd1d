// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Command.h"

#include "platform/WindowPointer.h"
#include "support/CommandGate.h"
#include "support/Progress.h"

bool Command::start() {
    const auto body = [this] {
        CommandRun run(m_services.reporter, m_reportName);
        const ProgressBoard::Entry shown(m_services.progress, run.progress());
        const PointerShape pointerBefore = m_services.pointer.pointer();
        try {
            steps(run);
        } catch (const CommandStopped&) {
            // The window goes on: it must not keep the hourglass of a command that no longer
            // runs (an outer command that still works keeps its own).
            m_services.pointer.setPointer(pointerBefore == PointerShape::Hourglass
                                              ? PointerShape::Hourglass
                                              : PointerShape::Default);
        } catch (const CommandAborted&) {
            // The program is ending: nothing more to do.
        }
        // A stop the command never met was meant for it alone.
        m_services.events.withdrawStop();
        finished();
    };
    if (!m_gate) {
        body();
        return true;
    }
    return m_gate->run(m_services.messages, body);
}
