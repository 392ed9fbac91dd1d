#pragma once

#include "support/Maker.h"

#include <QString>

class ErrorReporter;
class MessageBoxService;

namespace HelpText {
inline const QString Message =
    QStringLiteral("Questions? Please contact Team Quorvane at ") + Maker::ContactPage;
} // namespace HelpText

// The Help command (PushButton10_Click): one message naming where to send questions.
// The address is plain text in the box; nothing is opened.
void showHelp(MessageBoxService& boxes, ErrorReporter& reporter);
