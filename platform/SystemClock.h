// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"

#include <QElapsedTimer>

#include <random>

// The machine's clocks: a monotonic one for waits, the wall clock for seeds and names.
class SystemClock : public Clock {
public:
    SystemClock() { m_started.start(); }
    std::int64_t monotonicMilliseconds() const override { return m_started.elapsed(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }

private:
    QElapsedTimer m_started;
};

// A seeded Mersenne twister: the same seed gives the same draws.
class SystemRandom : public RandomSource {
public:
    void seed(std::uint32_t value) override { m_engine.seed(value); }
    int between(int low, int high) override {
        if (high < low)
            std::swap(low, high);
        return std::uniform_int_distribution<int>(low, high)(m_engine);
    }

private:
    std::mt19937 m_engine;
};
