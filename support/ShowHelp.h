// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/Command.h"
#include "support/Maker.h"

#include <QString>

namespace HelpText {
inline const QString Message =
    QStringLiteral("Questions? Please contact Team Quorvane at ") + Maker::ContactPage;
} // namespace HelpText

// "Help": one message naming where to send questions. The address is plain text in the box;
// nothing is opened.
class ShowHelp : public Command {
public:
    using Command::Command;

protected:
    void steps(CommandRun& run) override;
};
