// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/CommandSteps.h"

class MessageBoxService;

// ReportApplicationError: the modal "Application Error" box, exclamation icon, one OK button.
class MessageBoxErrorReporter : public ErrorReporter {
public:
    explicit MessageBoxErrorReporter(MessageBoxService& boxes) : m_boxes(boxes) {}
    void reportApplicationError(const QString& handler, int step,
                                const QString& description) override;

private:
    MessageBoxService& m_boxes;
};
