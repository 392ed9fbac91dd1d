// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

#include <cstdint>

// Swappable time: a monotonic clock for waits, the wall clock for seeds and names.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t monotonicMilliseconds() const = 0;
    virtual QDateTime now() const = 0;
};

// Swappable randomness: a uniform whole number in [low, high].
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(std::uint32_t value) = 0;
    virtual int between(int low, int high) = 0;
};
