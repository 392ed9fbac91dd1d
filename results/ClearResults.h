// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/Command.h"

class ResultsModel;

// "Clear Results": removes every row at once, without asking; the column stays.
class ClearResults : public CommandOn<ResultsModel> {
public:
    using CommandOn::CommandOn;

protected:
    void steps(CommandRun& run) override;
};
