// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/SettingsCheck.h"

#include "extract/TableColumns.h"
#include "extract/WholeNumber.h"
#include "support/ErrorText.h"

namespace {

// Spliced into the messages of SnapshotText::notANumber and outOfRange, e.g. "The start position
// “x” is not a number."
const QString StartPosition = QStringLiteral("start position");
const QString EndPosition = QStringLiteral("end position");

// The line for a number that does not convert, or nothing when it does.
std::optional<QString> conversionProblem(const QString& which, const QString& text,
                                         const WholeNumber& number) {
    // A number that converted gives no line, whatever its value: range checks are left to the
    // caller.
    if (number.ok)
        return std::nullopt;
    // Only an overflow counts as out of range; any other error from wholeValue reads as not a
    // number.
    return number.error == ErrorText::Overflow ? SnapshotText::outOfRange(which, text)
                                               : SnapshotText::notANumber(which, text);
}

} // namespace

QString SnapshotText::notANumber(const QString& which, const QString& text) {
    return QStringLiteral("The %1 \u201C%2\u201D is not a number.").arg(which, text);
}

QString SnapshotText::outOfRange(const QString& which, const QString& text) {
    return QStringLiteral("The %1 \u201C%2\u201D is out of range.").arg(which, text);
}

// The tests run in a fixed order and the first that fails is the only one returned. A rule left
// unchosen compares unequal to both Number and Marker, so it passes every test here.
PositionCheck checkPositionSettings(const ExtractionSettings& s) {
    const auto start = s.startRule;
    const auto end = s.endRule;
    if (start == EndpointRule::Number && s.startNumber.isEmpty())
        return {RunText::ForgotStartPosition, {}};
    if (start == EndpointRule::Marker && s.startMarker.isEmpty())
        return {RunText::ForgotStartCharacters, {}};
    if (end == EndpointRule::Number && s.endNumber.isEmpty())
        return {RunText::ForgotEndPosition, {}};
    if (end == EndpointRule::Marker && s.endMarker.isEmpty())
        return {RunText::ForgotEndCharacter, {}};
    if (start == EndpointRule::Number && end == EndpointRule::Number) {
        // A number that does not convert fails the test, and a failed test lets the warning
        // under it show.
        const WholeNumber first = wholeValue(s.startNumber);
        const WholeNumber last = wholeValue(s.endNumber);
        // When a number fails to convert, the warning is still EndBeforeStart and conversionError
        // carries the start's error if the start failed, else the end's: start "abc", end "5"
        // gives the start's error.
        if (!first.ok || !last.ok)
            return {RunText::EndBeforeStart, first.ok ? last.error : first.error};
        // Equal numbers pass: start 3 and end 3 give no warning, start 5 and end 3 do.
        if (first.value > last.value)
            return {RunText::EndBeforeStart, {}};
    }
    return {};
}

// Only a delimiter column that splits fields into columns has a list to check; the message is
// "Keep fields:", a space, then the reason parseFieldList gave.
std::optional<QString> keepFieldsProblem(const ExtractionSettings& column) {
    if (column.method != ExtractionMethod::ByDelimiter ||
        column.fieldSplit != FieldSplit::FieldsAsColumns)
        return std::nullopt;
    QString reason;
    if (parseFieldList(column.keepFields, &reason))
        return std::nullopt;
    return SnapshotText::NotAFieldList + QLatin1Char(' ') + reason;
}

namespace {

std::optional<QString> columnProblem(const ExtractionSettings& s);

} // namespace

std::optional<QString> snapshotProblem(const ExtractionSettings& settings) {
    // The first column with a problem wins; a lone column's problem is given bare, and otherwise
    // it is prefixed with its number counted from 1, e.g. "Column 2: …" for columns[1].
    const std::vector<ExtractionSettings> columns = tableColumns(settings);
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (const auto problem = columnProblem(columns[c]))
            return columns.size() == 1 ? *problem
                                       : QStringLiteral("Column %1: %2").arg(c + 1).arg(*problem);
    return std::nullopt;
}

namespace {

std::optional<QString> columnProblem(const ExtractionSettings& s) {
    // NoMethod is refused at once and a delimiter column is judged on its keep fields alone; only
    // a position column goes on to the checks below.
    switch (s.method) {
    case ExtractionMethod::NoMethod:
        return SnapshotText::NoMethod;
    case ExtractionMethod::ByDelimiter:
        return keepFieldsProblem(s); // every separator cuts, even an empty one
    case ExtractionMethod::ByPosition:
        break;
    }
    const PositionCheck check = checkPositionSettings(s);
    // A warning that no conversion caused is named first; one that a conversion caused waits until
    // the conversion problem itself has been named.
    if (check.warning && !check.conversionError)
        return check.warning;
    // Reached with a rule unchosen only because checkPositionSettings skipped its tests for it.
    if (!s.startRule)
        return SnapshotText::NoStartRule;
    if (!s.endRule)
        return SnapshotText::NoEndRule;

    const bool startNumber = *s.startRule == EndpointRule::Number;
    const bool endNumber = *s.endRule == EndpointRule::Number;
    // A marker start stands in as 1 and a marker end as 0, so the conversion and range checks
    // below pass for markers.
    const WholeNumber first = startNumber ? wholeValue(s.startNumber) : WholeNumber{true, 1, {}};
    const WholeNumber last = endNumber ? wholeValue(s.endNumber) : WholeNumber{true, 0, {}};
    if (const auto problem = conversionProblem(StartPosition, s.startNumber, first))
        return problem;
    if (const auto problem = conversionProblem(EndPosition, s.endNumber, last))
        return problem;
    if (check.warning)
        return check.warning;
    // The run reports these on the lines they meet rather than warning once.
    if (first.value < 1)
        return SnapshotText::StartBelowOne;
    // An end of 0 passes; only a negative end such as -1 is refused.
    if (last.value < 0)
        return SnapshotText::NegativeEnd;
    return std::nullopt;
}

} // namespace
