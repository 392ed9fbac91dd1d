// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The desktop shell: opens a web address, a folder or a document with its default application.
class Shell {
public:
    virtual ~Shell() = default;
    // Does not wait; returns false when nothing could be started.
    virtual bool openUrl(const QString& url) = 0;
    virtual bool openPath(const QString& path) = 0;
};
