// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MessageBoxService.h"

#include <functional>

// The real modal message box, over whichever window of the program is active.
class QtMessageBox : public MessageBoxService {
public:
    MessageAnswer show(const QString& text, const QString& title, MessageIcon icon,
                       MessageButtons buttons) override;

    // The text as the box lays it out: CR LF and a lone CR become LF, nothing else changes.
    static QString displayText(const QString& text);

    // Lines of at most `maxWidth` (as `width` measures a line), broken at spaces only: an
    // address, a path or an e-mail address stays whole on its line, where it can be read and
    // copied. A word wider than `maxWidth` stands on a line of its own.
    static QString wrapAtSpaces(const QString& text,
                                const std::function<int(const QString&)>& width, int maxWidth);
};
