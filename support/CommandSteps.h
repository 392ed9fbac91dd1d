// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/EventQueue.h"
#include "platform/StepFailure.h"
#include "support/Progress.h"

#include <QSet>
#include <QString>

#include <new>
#include <utility>

// Where a failed step is reported. The window shows a box; the command-line tool prints a line.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void reportApplicationError(const QString& handler, int step,
                                        const QString& description) = 0;
};

// The text of the "Application Error" box for a failed step of `handler` (e.g.
// "PushButton7_Click").
QString applicationErrorText(const QString& handler, int step, const QString& description);

// One run of one click command. Steps are numbered; a failing step is reported and the command
// continues with the next one, so whatever the step was to produce keeps its previous value and
// a failed test counts as passed (the caller treats `false` from a test step as "go on under it").
// Each distinct (step, description) is reported once per run: a setting that fails on every line
// of a file must not bury the user in boxes.
class CommandRun {
public:
    CommandRun(ErrorReporter& reporter, QString handler)
        : m_reporter(reporter), m_handler(std::move(handler)) {}

    // Runs `body`, which may throw StepFailure. Returns true when the step completed.
    template <class Body> bool step(int number, Body&& body) {
        try {
            std::forward<Body>(body)();
            return true;
        } catch (const StepFailure& failure) {
            fail(number, failure.description);
        } catch (const std::bad_alloc&) {
            fail(number, outOfMemoryText());
        }
        return false;
    }

    // Reports a failure the caller found itself (hot loops test instead of throwing).
    void fail(int number, const QString& description);

    bool reportedAny() const { return !m_reported.isEmpty(); }
    const QString& handler() const { return m_handler; }

    // How far the command has come: its steps keep it up to date, the window shows it.
    Progress& progress() { return m_progress; }
    const Progress& progress() const { return m_progress; }

private:
    static QString outOfMemoryText();

    ErrorReporter& m_reporter;
    QString m_handler;
    QSet<std::pair<int, QString>> m_reported;
    Progress m_progress;
};

// Runs a whole click command: `body(run)` with a fresh CommandRun. A CommandAborted from a yield
// ends it quietly, since the program is ending anyway.
template <class Body>
void executeCommand(ErrorReporter& reporter, const QString& handler, Body&& body) {
    CommandRun run(reporter, handler);
    try {
        std::forward<Body>(body)(run);
    } catch (const CommandAborted&) {
    }
}
