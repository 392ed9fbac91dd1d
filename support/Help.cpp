/*
 * Shows the help message as step 100 of a click command reported under PushButton10_Click.
 */
#include "support/Help.h"

#include "platform/MessageBoxService.h"
#include "support/CommandSteps.h"

void showHelp(MessageBoxService& boxes, ErrorReporter& reporter) {
    executeCommand(reporter, QStringLiteral("PushButton10_Click"), [&](CommandRun& run) {
        run.step(100, [&] { boxes.inform(HelpText::Message); });
    });
}
