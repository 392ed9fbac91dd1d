// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/SaveFailure.h"

#include "results/SaveTarget.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

#include <cerrno>

QString fileErrorText(int error, const QString& fallback) {
    // Known numbers get a fixed text by family: a full disk (which also covers quota and file size
    // limits), permission, path, or device input/output.
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT // not every C library knows disk quotas
    case EDQUOT:
#endif
    case EFBIG:
        return ErrorText::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return ErrorText::PermissionDenied;
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ErrorText::PathFileAccessError;
    case EIO:
        return ErrorText::DeviceIOError;
    default:
        // Any other number, 0 included, keeps the device's own text. When that text is empty, a
        // path or file access error is reported instead.
        return fallback.isEmpty() ? ErrorText::PathFileAccessError : fallback;
    }
}

void openForSaving(SaveTarget& target, const QString& path) {
    // Uses the number and text the target recorded when its open or commit failed.
    if (!target.open(path))
        throw StepFailure{fileErrorText(target.errorNumber(), target.errorString())};
}

void commitSaving(SaveTarget& target) {
    if (!target.commit())
        throw StepFailure{fileErrorText(target.errorNumber(), target.errorString())};
}
