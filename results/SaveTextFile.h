// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/Command.h"

class RowStore;
class SaveTarget;

// "Save Results As Text File": every row of the results, each followed by CR LF.
class SaveTextFile : public CommandOn<const RowStore> {
public:
    using CommandOn::CommandOn;

protected:
    void steps(CommandRun& run) override;

private:
    void writeRows(CommandRun& run, SaveTarget& target);
};
