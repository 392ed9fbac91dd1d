// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/CommandSteps.h"
#include "support/ErrorText.h"
#include "support/MessageBoxErrorReporter.h"
#include "tests/testsupport/FakeMessageBox.h"

#include <QTest>

class TestCommandSteps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The report is laid out as: the description, CR LF, "in" with a fixed qualified name ending
    // in the command name, " at line " with the number, then CR CR and a closing request.
    void reportTextIsLaidOutExactly() {
        QCOMPARE(applicationErrorText(QStringLiteral("PushButton7_Click"), 152,
                                      QStringLiteral("Type mismatch")),
                 QStringLiteral("Type mismatch\r\nin Corbindale11/7/2013.Form1.PushButton7_Click "
                                "at line 152\r\rPlease email screenshot of this message to "
                                "support@quorvane.example"));
    }

    void failedStepIsReportedInABoxAndTheCommandGoesOn() {
        FakeMessageBox boxes;
        MessageBoxErrorReporter reporter(boxes);
        int value = 1;
        QList<int> ran;
        executeCommand(reporter, QStringLiteral("PushButton6_Click"), [&](CommandRun& run) {
            run.step(130, [&] { throw StepFailure{ErrorText::PermissionDenied}; });
            ran << 130;
            const bool done = run.step(132, [&] {
                throw StepFailure{ErrorText::TypeMismatch};
                value = 2; // never reached: the value keeps what it had
            });
            QVERIFY(!done);
            run.step(134, [&] { ran << 134; });
        });
        QCOMPARE(value, 1);
        QCOMPARE(ran, (QList<int>{130, 134}));
        QCOMPARE(boxes.shown.size(), 2);
        QCOMPARE(boxes.shown[0].title, QStringLiteral("Application Error"));
        QCOMPARE(boxes.shown[0].icon, MessageIcon::Exclamation);
        QCOMPARE(boxes.shown[0].buttons, MessageButtons::Ok);
        QVERIFY(boxes.shown[0].text.startsWith(
            QStringLiteral("Permission denied\r\nin Corbindale11/7/2013.Form1.PushButton6_Click at "
                           "line 130\r\r")));
        QVERIFY(boxes.shown[1].text.contains(QStringLiteral(" at line 132\r\r")));
    }

    // fail() reports at a line without running a step. A repeated pair of line and description is
    // shown once per run. The 2000 calls give two boxes (170 and 172), and TypeMismatch at 170 is
    // a new pair, which makes three. The second run starts fresh and adds three more, giving six.
    void eachStepAndDescriptionIsReportedOncePerRun() {
        FakeMessageBox boxes;
        MessageBoxErrorReporter reporter(boxes);
        auto command = [&](CommandRun& run) {
            for (int line = 0; line < 1000; ++line) {
                run.fail(170, ErrorText::InvalidArgument);
                run.fail(172, ErrorText::InvalidArgument);
            }
            run.fail(170, ErrorText::TypeMismatch);
        };
        executeCommand(reporter, QStringLiteral("PushButton7_Click"), command);
        QCOMPARE(boxes.shown.size(), 3);
        // A new run of the command reports again.
        executeCommand(reporter, QStringLiteral("PushButton7_Click"), command);
        QCOMPARE(boxes.shown.size(), 6);
    }

    // std::bad_alloc thrown inside a step is caught like a step failure and reported as "Out of
    // memory" at that step's line.
    void outOfMemoryIsReportedAtTheStep() {
        FakeMessageBox boxes;
        MessageBoxErrorReporter reporter(boxes);
        executeCommand(reporter, QStringLiteral("PushButton7_Click"),
                       [&](CommandRun& run) { run.step(158, [] { throw std::bad_alloc(); }); });
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(boxes.shown[0].text.startsWith(QStringLiteral("Out of memory\r\n")));
        QVERIFY(boxes.shown[0].text.contains(QStringLiteral("at line 158")));
    }

    // CommandAborted escaping the command body ends executeCommand without any box, and the
    // statement after the throw is skipped.
    void abortEndsTheCommandQuietly() {
        FakeMessageBox boxes;
        MessageBoxErrorReporter reporter(boxes);
        bool after = false;
        executeCommand(reporter, QStringLiteral("PushButton7_Click"), [&](CommandRun&) {
            throw CommandAborted{};
            after = true;
        });
        QVERIFY(!after);
        QVERIFY(boxes.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCommandSteps)
#include "tst_commandsteps.moc"
