// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/EventQueue.h"
#include "platform/WindowPointer.h"

#include <QList>

#include <functional>

// Remembers every pointer change, so tests can follow the hourglass.
class FakePointer : public WindowPointer {
public:
    void setPointer(PointerShape shape) override {
        current = shape;
        history.append(shape);
    }
    PointerShape pointer() const override { return current; }

    PointerShape current = PointerShape::Default;
    QList<PointerShape> history;
};

// A yield that runs whatever the test wants to happen "meanwhile". Every yield lets events
// through, as far as the window can tell.
class FakeEventQueue : public EventQueue {
public:
    void yield() override {
        ++yields;
        beforeEvents();
        if (onYield)
            onYield(yields);
    }

    int yields = 0;
    std::function<void(int)> onYield;
};
