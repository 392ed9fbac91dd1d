// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/CommandGate.h"

inline const QString AnotherSaveRunningText =
    QStringLiteral("Another save is still being written. Please wait until it has finished.");

// The one gate of both save commands: two saves must never write at once, so a save started
// while another one is written (and yields) is turned away before it asks anything.
class SaveGate : public CommandGate {
public:
    SaveGate() : CommandGate(AnotherSaveRunningText) {}
};
