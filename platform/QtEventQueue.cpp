// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtEventQueue.h"

#include <QCoreApplication>

QtEventQueue::QtEventQueue(int intervalMs) : m_intervalMs(intervalMs) {
    m_sinceLast.start();
}

void QtEventQueue::yield() {
    if (!m_ending && (m_forceNext || m_sinceLast.elapsed() >= m_intervalMs)) {
        m_forceNext = false;
        ++m_processed;
        beforeEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Measured after processing: a nested command that ran meanwhile does not count as
        // the outer loop's own work time.
        m_sinceLast.restart();
    }
    if (m_ending)
        throw CommandAborted{};
    stopIfRequested();
}
