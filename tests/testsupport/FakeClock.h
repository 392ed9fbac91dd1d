// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"

#include <QList>

#include <deque>

// Time that moves only when the test says so.
class FakeClock : public Clock {
public:
    std::int64_t monotonicMilliseconds() const override { return milliseconds; }
    QDateTime now() const override { return wallClock.addMSecs(milliseconds); }
    void advance(std::int64_t ms) { milliseconds += ms; }

    std::int64_t milliseconds = 0;
    QDateTime wallClock = QDateTime(QDate(2013, 11, 7), QTime(12, 0));
};

// Draws from a preset queue (clamped into the asked range); `fallback` once it runs dry.
class FakeRandom : public RandomSource {
public:
    void seed(std::uint32_t value) override { seeds.append(value); }
    int between(int low, int high) override {
        ranges.append({low, high});
        int v = fallback;
        if (!draws.empty()) {
            v = draws.front();
            draws.pop_front();
        }
        return v < low ? low : (v > high ? high : v);
    }

    std::deque<int> draws;
    int fallback = 0;
    QList<std::uint32_t> seeds;
    QList<std::pair<int, int>> ranges;
};
