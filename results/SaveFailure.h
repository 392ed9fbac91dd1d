// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class SaveTarget;

// The description of the last failed file operation, as the error report shows it.
QString fileErrorText(int error, const QString& fallback);

// SaveTarget's open() and commit() for a step: a failure throws StepFailure with its description.
void openForSaving(SaveTarget& target, const QString& path);
void commitSaving(SaveTarget& target);
