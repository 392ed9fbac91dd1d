// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MessageBoxService.h"

#include <QString>

#include <utility>

// One run of a command at a time. A command that yields lets the window's events run, and with
// them another press of its own button (or another drop); started then, the command would run
// inside itself: a second extraction's rows would land among the first one's, two saves would
// write at once. That press is turned away with a message instead, and the running command goes
// on undisturbed. Other commands are not held up.
class CommandGate {
public:
    // `busyText` tells the user why nothing started, and to wait.
    explicit CommandGate(QString busyText) : m_busyText(std::move(busyText)) {}
    CommandGate(const CommandGate&) = delete;
    CommandGate& operator=(const CommandGate&) = delete;

    bool isBusy() const { return m_busy; }
    const QString& busyText() const { return m_busyText; }

    // Runs `body` holding the gate, which is let go on every way out (a yield that finds the
    // program ending throws). When the gate is already held, shows the busy text in an
    // information box instead and returns false.
    template <class Body> bool run(MessageBoxService& messages, Body&& body) {
        if (m_busy) {
            messages.inform(m_busyText);
            return false;
        }
        const Hold hold(*this);
        std::forward<Body>(body)();
        return true;
    }

private:
    class Hold {
    public:
        explicit Hold(CommandGate& gate) : m_gate(gate) { m_gate.m_busy = true; }
        ~Hold() { m_gate.m_busy = false; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CommandGate& m_gate;
    };

    QString m_busyText;
    bool m_busy = false;
};
