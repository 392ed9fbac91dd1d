// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/EventQueue.h"

#include <QElapsedTimer>

// Yields to Qt's event loop. Long loops yield very often (once per file, per row written, ...),
// so the events are only processed when some milliseconds have passed since the last time:
// the window stays responsive and a yield otherwise costs next to nothing.
class QtEventQueue : public EventQueue {
public:
    static constexpr int DefaultIntervalMs = 15;

    explicit QtEventQueue(int intervalMs = DefaultIntervalMs);

    // Processes pending events when due; throws CommandAborted once the program is ending, and
    // CommandStopped at the first yield after a stop request.
    void yield() override;
    // The same as a yield: the window stays live while the command waits.
    void yieldWhileWaiting() override { yield(); }

    // The main window calls this when it closes: every running command stops at its next yield.
    void setEnding() { m_ending = true; }
    bool isEnding() const { return m_ending; }

    // The next yield processes events whatever the time since the last one.
    void forceNextProcessing() { m_forceNext = true; }

    // How many times events were really processed.
    int processedCount() const { return m_processed; }

private:
    QElapsedTimer m_sinceLast;
    int m_intervalMs;
    int m_processed = 0;
    bool m_forceNext = true;
    bool m_ending = false;
};
