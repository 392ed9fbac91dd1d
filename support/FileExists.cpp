// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FileExists.h"

#include <QFileInfo>

bool FileExists(const QString& path) {
    // An empty path counts as absent without asking QFileInfo.
    if (path.isEmpty())
        return false;
    return QFileInfo(path).exists();
}
