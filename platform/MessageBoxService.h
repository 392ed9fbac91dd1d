// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Modal message boxes. The window owns the real one; tests preset answers on a fake.
enum class MessageIcon { None, Exclamation };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// Boxes that name no title of their own carry this one.
inline const QString ApplicationTitle = QStringLiteral("Tessaly");

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows `text` exactly as given (CR, LF and CR LF are line breaks) and waits for an answer.
    virtual MessageAnswer show(const QString& text, const QString& title, MessageIcon icon,
                               MessageButtons buttons) = 0;

    // The common shapes, so callers name what they mean.
    void inform(const QString& text) {
        show(text, ApplicationTitle, MessageIcon::None, MessageButtons::Ok);
    }
    void warn(const QString& text) {
        show(text, ApplicationTitle, MessageIcon::Exclamation, MessageButtons::Ok);
    }
    bool askYesNo(const QString& text) {
        return show(text, ApplicationTitle, MessageIcon::None, MessageButtons::YesNo) ==
               MessageAnswer::Yes;
    }
};
