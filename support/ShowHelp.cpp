#include "support/ShowHelp.h"

#include "platform/MessageBoxService.h"

void ShowHelp::steps(CommandRun& run) {
    run.step(100, [&] { m_services.messages.inform(HelpText::Message); });
}
