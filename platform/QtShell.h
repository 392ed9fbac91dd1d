#pragma once

#include "platform/Shell.h"

// Opens addresses, folders and documents through the desktop's default applications.
class QtShell : public Shell {
public:
    bool openUrl(const QString& url) override;
    bool openPath(const QString& path) override;
};
