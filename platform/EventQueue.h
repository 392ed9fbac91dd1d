// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <utility>

// Thrown out of a yield when the program is ending: the running command stops where it is.
struct CommandAborted {};
// Thrown out of a yield when the user asked the running command to stop (Esc). It ends the
// command as an ending program does; only the window, which goes on, tidies up after it.
struct CommandStopped : CommandAborted {};

// Long commands hand control back to the event loop so the window stays usable.
class EventQueue {
public:
    virtual ~EventQueue() = default;
    // Lets pending window events run. When the program is ending meanwhile, throws
    // CommandAborted so that no further step of the command runs; when the user asked the
    // command to stop, throws CommandStopped.
    virtual void yield() = 0;
    // Lets pending window events run while a command waits for work done on other threads, and
    // stops the command as yield() does; it is no step of the command, so a window's queue
    // keeps it apart from the yields. Without a window there is nothing to let through.
    virtual void yieldWhileWaiting() {}

    // The user asked the running command to stop: its next yield throws CommandStopped, once.
    // A request that no yield met ends with the command it was meant for (withdrawStop).
    void requestStop() { m_stopRequested = true; }
    void withdrawStop() { m_stopRequested = false; }
    bool isStopRequested() const { return m_stopRequested; }

    // Runs each time just before pending events are let through: the window brings what it
    // shows of the running command up to date there, so that it repaints current.
    void setBeforeEvents(std::function<void()> hook) { m_beforeEvents = std::move(hook); }

protected:
    void beforeEvents() const {
        if (m_beforeEvents)
            m_beforeEvents();
    }
    // For implementations, at the end of every yield.
    void stopIfRequested() {
        if (m_stopRequested) {
            m_stopRequested = false;
            throw CommandStopped{};
        }
    }

private:
    std::function<void()> m_beforeEvents;
    bool m_stopRequested = false;
};
