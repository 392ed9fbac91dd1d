// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MessageBoxErrorReporter.h"

#include "platform/MessageBoxService.h"

void MessageBoxErrorReporter::reportApplicationError(const QString& handler, int step,
                                                     const QString& description) {
    // The text comes from applicationErrorText. The box's answer is not used, since a lone OK
    // button offers no choice.
    m_boxes.show(applicationErrorText(handler, step, description),
                 QStringLiteral("Application Error"), MessageIcon::Exclamation, MessageButtons::Ok);
}
