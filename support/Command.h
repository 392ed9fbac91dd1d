// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SystemServices.h"
#include "support/CommandSteps.h"

#include <QString>

class CommandGate;
class ProgressBoard;
class WindowPointer;

// Everything a command may use: the system, where its failed steps are reported, the pointer of
// the window it works for and, when there is a window to tell, the board its progress goes on.
struct CommandServices : SystemServices {
    ErrorReporter& reporter;
    WindowPointer& pointer;
    ProgressBoard* progress = nullptr;
};

// One command of the program. Its numbered steps run in order through one CommandRun: a failing
// step is reported under the command's report name (the window's handler, e.g.
// "PushButton6_Click") and the next step runs. With a gate, a start while the command (or another
// command sharing the gate) is still running is turned away with the gate's message. While it
// runs, its progress is on the services' board; a yield that finds the program ending or the
// user's request to stop ends it there.
class Command {
public:
    Command(const CommandServices& services, QString reportName, CommandGate* gate = nullptr)
        : m_services(services), m_reportName(std::move(reportName)), m_gate(gate) {}
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Runs the steps; false when the gate turned the start away.
    bool start();

protected:
    virtual void steps(CommandRun& run) = 0;
    // Runs after the steps, however they ended.
    virtual void finished() {}

    const CommandServices m_services;

private:
    QString m_reportName;
    CommandGate* m_gate;
};

// A command that works on one object of the program (a list, the results), its subject.
template <class Subject> class CommandOn : public Command {
public:
    CommandOn(const CommandServices& services, QString reportName, Subject& subject,
              CommandGate* gate = nullptr)
        : Command(services, std::move(reportName), gate), m_subject(subject) {}

protected:
    Subject& m_subject;
};
