// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ShowHelp.h"

#include "platform/MessageBoxService.h"

namespace {

// The command's one step, by the number the error report shows.
constexpr int ShowMessageStep = 100;

} // namespace

void ShowHelp::steps(CommandRun& run) {
    run.step(ShowMessageStep, [&] { m_services.messages.inform(HelpText::Message); });
}
