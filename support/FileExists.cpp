#include "support/FileExists.h"

#include <QFileInfo>

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    return QFileInfo(path).exists();
}
