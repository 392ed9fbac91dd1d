// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

class ProgressBoard;

// The main window's caption for what the board says: the program's name, then after a dash how
// far the innermost running command has come, or what the last extraction found, until the next
// command starts. Numbers carry the digit grouping of `locale` (the user's).
QString progressCaption(const ProgressBoard& board, const QLocale& locale = QLocale());

namespace CaptionText {
inline const QString Title = QStringLiteral("Tessaly");
} // namespace CaptionText
