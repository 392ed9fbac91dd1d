// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/CommandSteps.h"
#include "tests/testsupport/FakeWindow.h"

// A yield that, once the program is ending or the user asked for a stop, stops the running
// command as the real queue does.
class FakeEndingEventQueue : public FakeEventQueue {
public:
    void yield() override {
        FakeEventQueue::yield();
        if (ending)
            throw CommandAborted{};
        stopIfRequested();
    }
    void setEnding() { ending = true; }

    bool ending = false;
};
