// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// xdg-mime answers at once; one that hangs must not hold the window for long.
constexpr int QueryMilliseconds = 3000;

} // namespace

bool QtShell::openUrl(const QString& url) {
    // TolerantMode takes the address much as typed; one still invalid or empty is refused before
    // any launcher is asked.
    const QUrl address(url, QUrl::TolerantMode);
    if (!address.isValid() || address.isEmpty())
        return false;
    return QDesktopServices::openUrl(address);
}

bool QtShell::openPath(const QString& path) {
    if (path.isEmpty())
        return false;
    // Only an existing file is checked: a folder or a missing path goes to the launcher unasked,
    // and Unknown lets a document through as well.
    if (QFileInfo(path).isFile() && defaultApplicationFor(path) == DefaultApplication::None)
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QtShell::DefaultApplication QtShell::defaultApplicationFor(const QString& path) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return DefaultApplication::Unknown;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.isValid() || type.isDefault())
        return DefaultApplication::Unknown; // no type to ask about
    QProcess query;
    // With input from the null device, a query that reads gets end of file at once instead of
    // waiting.
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type.name()});
    if (!query.waitForFinished(QueryMilliseconds)) {
        // A hung query is killed and then waited for, so that it has ended before this QProcess
        // goes.
        query.kill();
        query.waitForFinished();
        return DefaultApplication::Unknown;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return DefaultApplication::Unknown;

    // One desktop entry name, or several separated by ";" (the first one that is there wins).
    const QString answer = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    for (const QString& entry : answer.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.trimmed();
        // Only a bare .desktop name found in an applications folder counts. For
        // "gone.desktop;viewer.desktop", with only the second present, the answer is Found.
        if (name.endsWith(QLatin1String(".desktop")) && !name.contains(QLatin1Char('/')) &&
            !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name).isEmpty())
            return DefaultApplication::Found;
    }
    // Reached on an empty answer too.
    return DefaultApplication::None;
}
