// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractionSettings.h"

#include <QString>

#include <optional>

// What the run makes of a position snapshot before it cuts a file with it: the warning that ends
// the run, or nothing when the snapshot passes. When a number does not convert on the way
// (Step::CompareStartWithEnd), `conversionError` holds the description the run reports first.
struct PositionCheck {
    std::optional<QString> warning;
    std::optional<QString> conversionError;
};
PositionCheck checkPositionSettings(const ExtractionSettings& settings);

// Why a delimiter column's "Keep fields" is no list of fields, or nothing when it is one (or the
// column keeps no fields as columns).
std::optional<QString> keepFieldsProblem(const ExtractionSettings& column);

// Why a snapshot cannot cut as the user means it, in one line for the user, or nothing when it
// can: the run's warning, a number that does not convert, a start before the first character, a
// negative length, a method or an end left unchosen. Where the run would warn, this names the
// same fault; a number that does not convert is named before the warning it leads to. Of a table,
// the first column's problem, named by its number.
std::optional<QString> snapshotProblem(const ExtractionSettings& settings);

// The run's own messages.
namespace RunText {
inline const QString NoFilesAdded = QStringLiteral("No files added.");
inline const QString ForgotStartPosition =
    QStringLiteral("You forgot to input the start position.");
inline const QString ForgotStartCharacters =
    QStringLiteral("You forgot to input the start character(s).");
inline const QString ForgotEndPosition = QStringLiteral("You forgot to input the end position.");
inline const QString ForgotEndCharacter = QStringLiteral("You forgot to input the end character.");
inline const QString EndBeforeStart =
    QStringLiteral("End position must be greater than start position.");
} // namespace RunText

namespace SnapshotText {
inline const QString NoMethod = QStringLiteral("No extraction method is selected.");
inline const QString NoStartRule =
    QStringLiteral("Choose a number or characters for the start position.");
inline const QString NoEndRule =
    QStringLiteral("Choose a number or characters for the end position.");
inline const QString StartBelowOne = QStringLiteral("The start position must be 1 or more.");
inline const QString NegativeEnd = QStringLiteral("The end position must not be negative.");
inline const QString NotAFieldList = QStringLiteral("Keep fields:");
// "The start position “x” is not a number." and the like, for the position named.
QString notANumber(const QString& which, const QString& text);
QString outOfRange(const QString& which, const QString& text);
} // namespace SnapshotText
