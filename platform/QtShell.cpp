#include "platform/QtShell.h"

#include <QDesktopServices>
#include <QUrl>

bool QtShell::openUrl(const QString& url) {
    const QUrl address(url, QUrl::TolerantMode);
    if (!address.isValid() || address.isEmpty())
        return false;
    return QDesktopServices::openUrl(address);
}

bool QtShell::openPath(const QString& path) {
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
