// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder browser: the user picks one existing folder of the file system.
class FolderBrowser {
public:
    virtual ~FolderBrowser() = default;
    // The chosen folder's full path in native form; the empty string when the user cancels.
    virtual QString chooseFolder(const QString& prompt) = 0;
};
