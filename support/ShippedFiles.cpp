// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ShippedFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

// Off unless asked for (QT_LOGGING_RULES="tessaly.shipped.debug=true"): the install check
// reads it to see which folder an installed program settled on.
Q_LOGGING_CATEGORY(lcShippedFiles, "tessaly.shipped", QtInfoMsg)

QString shippedFilesFolder(const QString& programFolder) {
    // cmake/Install.cmake defines the path from the programs' folder to the data folder.
    const QFileInfo installed(
        QDir(programFolder).filePath(QStringLiteral(TESSALY_SHIPPED_FROM_PROGRAM)));
    const QString folder =
        installed.isDir() ? QDir::cleanPath(installed.absoluteFilePath()) : programFolder;
    qCDebug(lcShippedFiles) << "shipped files in" << folder;
    return folder;
}
