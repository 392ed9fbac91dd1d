// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Shell.h"

// Opens addresses, folders and documents through the desktop's default applications.
class QtShell : public Shell {
public:
    bool openUrl(const QString& url) override;
    // A document (not a folder) is handed to the launcher only when the desktop has an
    // application for its type, or cannot say: a launcher answers yes as soon as it starts,
    // also when nothing will open the document, and the caller would never know.
    bool openPath(const QString& path) override;

    enum class DefaultApplication {
        Found,   // the desktop names one, and its desktop entry is there
        None,    // none is set for the type, or the one named is gone
        Unknown, // the desktop could not be asked
    };
    // What the desktop opens a file of `path`'s type with, as "xdg-mime query default" tells
    // (looked for on PATH); the application's desktop entry is looked for in the applications
    // folders of XDG_DATA_HOME and XDG_DATA_DIRS.
    static DefaultApplication defaultApplicationFor(const QString& path);
};
