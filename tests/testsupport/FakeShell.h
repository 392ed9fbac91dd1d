// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Shell.h"

#include <QStringList>

// Records what the program asked the desktop to open; starts nothing.
class FakeShell : public Shell {
public:
    bool openUrl(const QString& url) override {
        urls << url;
        return succeed;
    }
    bool openPath(const QString& path) override {
        paths << path;
        return succeed;
    }

    QStringList urls;
    QStringList paths;
    bool succeed = true;
};
