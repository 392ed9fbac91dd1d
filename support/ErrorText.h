// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Descriptions of the errors a step can meet, worded as users of the program know them.
namespace ErrorText {
inline const QString TypeMismatch = QStringLiteral("Type mismatch");
inline const QString Overflow = QStringLiteral("Overflow");
inline const QString InvalidArgument = QStringLiteral("Invalid procedure call or argument");
inline const QString IndexOutOfBounds = QStringLiteral("Index out of bounds");
inline const QString FileNotFound = QStringLiteral("File not found");
inline const QString PermissionDenied = QStringLiteral("Permission denied");
inline const QString PathFileAccessError = QStringLiteral("Path/File access error");
inline const QString DeviceIOError = QStringLiteral("Device I/O error");
inline const QString DiskFull = QStringLiteral("Disk full");
inline const QString OutOfMemory = QStringLiteral("Out of memory");
} // namespace ErrorText
