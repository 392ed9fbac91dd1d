// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The modal text-input prompt: a prompt text, an answer field with a default, OK and Cancel.
class TextPrompt {
public:
    virtual ~TextPrompt() = default;
    // The typed answer; the empty string on Cancel (as for OK on an empty field). `prompt` is
    // handed over exactly as the command words it (CR is a line break).
    virtual QString ask(const QString& prompt, const QString& title,
                        const QString& defaultAnswer) = 0;
};
