#pragma once

// Thrown out of a yield when the program is ending: the running command stops where it is.
struct CommandAborted {};

// Long commands hand control back to the event loop so the window stays usable.
class EventQueue {
public:
    virtual ~EventQueue() = default;
    // Lets pending window events run. When the program is ending meanwhile, throws
    // CommandAborted so that no further step of the command runs.
    virtual void yield() = 0;
};
