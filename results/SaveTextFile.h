#pragma once

#include "support/Command.h"

class RowStore;

// "Save Results As Text File", steps 106 to 142: every row of the results, each followed by
// CR LF.
class SaveTextFile : public CommandOn<const RowStore> {
public:
    using CommandOn::CommandOn;

protected:
    void steps(CommandRun& run) override;
};
