// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SameFile.h"

#include <QFile>

#include <sys/stat.h>

std::optional<QString> inputThatIsTheOutput(const QStringList& files, int outputHandle) {
    struct stat output {};
    // Only a regular file behind a valid handle can be overwritten in place; anything else gives
    // nothing.
    if (outputHandle < 0 || ::fstat(outputHandle, &output) != 0 || !S_ISREG(output.st_mode))
        return std::nullopt;
    for (const QString& file : files) {
        struct stat input {};
        // An input that stat cannot reach is skipped.
        if (::stat(QFile::encodeName(file).constData(), &input) == 0 &&
            input.st_dev == output.st_dev && input.st_ino == output.st_ino)
            return file;
    }
    return std::nullopt;
}
