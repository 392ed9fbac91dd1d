// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A step of a command fails by throwing this, with the description the user is shown; the
// command reports it and goes on with its next step. The system's services throw it too.
struct StepFailure {
    QString description;
};
