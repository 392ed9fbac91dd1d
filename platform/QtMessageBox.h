#pragma once

#include "platform/MessageBoxService.h"

// The real modal message box, over whichever window of the program is active.
class QtMessageBox : public MessageBoxService {
public:
    MessageAnswer show(const QString& text, const QString& title, MessageIcon icon,
                       MessageButtons buttons) override;

    // The text as the box lays it out: CR LF and a lone CR become LF, nothing else changes.
    static QString displayText(const QString& text);
};
