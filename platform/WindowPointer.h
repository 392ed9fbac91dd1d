#pragma once

// The main window's one window-wide mouse pointer.
enum class PointerShape { Default, Hourglass, Hand, Arrow };

class WindowPointer {
public:
    virtual ~WindowPointer() = default;
    virtual void setPointer(PointerShape shape) = 0;
    virtual PointerShape pointer() const = 0;
};
