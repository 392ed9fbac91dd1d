// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/CommandSteps.h"

#include "support/ErrorText.h"
#include "support/Maker.h"

// The step number appears in the text as the line.
QString applicationErrorText(const QString& handler, int step, const QString& description) {
    return description + QStringLiteral("\r\nin Corbindale11/7/2013.Form1.") + handler +
           QStringLiteral(" at line ") + QString::number(step) +
           QStringLiteral("\r\rPlease email screenshot of this message to ") + Maker::SupportEmail;
}

// Each (step, description) pair is reported once per run. Step 136 failing on two rows with the
// same text shows one box, while a different text shows another.
void CommandRun::fail(int number, const QString& description) {
    const auto key = std::make_pair(number, description);
    if (m_reported.contains(key))
        return;
    m_reported.insert(key);
    m_reporter.reportApplicationError(m_handler, number, description);
}

QString CommandRun::outOfMemoryText() {
    return ErrorText::OutOfMemory;
}
