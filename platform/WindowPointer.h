// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's one window-wide mouse pointer.
enum class PointerShape { Default, Hourglass, Hand, Arrow };

class WindowPointer {
public:
    virtual ~WindowPointer() = default;
    virtual void setPointer(PointerShape shape) = 0;
    virtual PointerShape pointer() const = 0;
};

// For a program without a window (the command-line tool, the benchmarks): the shape is only
// remembered.
class NoWindowPointer : public WindowPointer {
public:
    void setPointer(PointerShape shape) override { m_shape = shape; }
    PointerShape pointer() const override { return m_shape; }

private:
    PointerShape m_shape = PointerShape::Default;
};
