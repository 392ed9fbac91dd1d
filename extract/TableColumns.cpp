// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/TableColumns.h"

#include "extract/WholeNumber.h"

namespace {

// The single header cellHeaders gives when the lines yield no table of several cells.
const QString ResultsHeaderText = QStringLiteral("Results");

// Accepts only a whole number of 1 or more, so "0", "-3" and "2x" give nothing; 0 is kept out
// because FieldRange uses a last of 0 for an open end.
std::optional<std::int64_t> fieldNumber(QStringView text) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 1)
        return std::nullopt;
    return std::int64_t(value);
}

// Gives "?" when no delimiter is chosen; an Other delimiter is shown as the user's own text.
QString separatorLabel(const ExtractionSettings& column) {
    if (!column.delimiter)
        return QStringLiteral("?");
    switch (*column.delimiter) {
    case DelimiterChoice::Space:
        return QStringLiteral("space");
    case DelimiterChoice::CommaSpace:
        return QStringLiteral(", ");
    case DelimiterChoice::Comma:
        return QStringLiteral(",");
    case DelimiterChoice::Tab:
        return QStringLiteral("tab");
    case DelimiterChoice::Other:
        return column.otherDelimiter;
    }
    // Reached only by a delimiter value that matches none of the cases above.
    return QString();
}

// {5,0} gives "5-", {3,3} gives "3" and {2,4} gives "2-4"; a parsed "-2" is shown as "1-2".
QString rangeText(const FieldRange& range) {
    if (range.last == 0)
        return QStringLiteral("%1-").arg(range.first);
    if (range.first == range.last)
        return QString::number(range.first);
    return QStringLiteral("%1-%2").arg(range.first).arg(range.last);
}

// Only a delimiter column that spreads a line's fields across columns gives several cells per
// line.
bool keepsColumns(const ExtractionSettings& column) {
    return column.method == ExtractionMethod::ByDelimiter &&
           column.fieldSplit == FieldSplit::FieldsAsColumns;
}

} // namespace

std::optional<std::vector<FieldRange>> parseFieldList(const QString& text, QString* reason) {
    std::vector<FieldRange> ranges;
    // A blank list becomes the one open range {1,0}, which keeps every field of the line.
    if (text.trimmed().isEmpty()) {
        ranges.push_back({1, 0});
        return ranges;
    }
    // The reason is written only when the caller passed somewhere to put it.
    auto refuse = [&](const QString& why) -> std::optional<std::vector<FieldRange>> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    // An empty item, as in "1,,2", has no dash and no number, so it refuses the whole list.
    for (const QStringView item : QStringView(text).split(u',')) {
        const QStringView part = item.trimmed();
        const auto dash = part.indexOf(u'-');
        FieldRange range;
        if (dash < 0) {
            const auto number = fieldNumber(part);
            if (!number)
                return refuse(QStringLiteral("“%1” is not a field number.").arg(part));
            range = {*number, *number};
        } else {
            // The first dash splits the range, so "2-4-6" leaves "4-6" as its end, which is no
            // number and is refused.
            const QStringView from = part.left(dash).trimmed();
            const QStringView to = part.mid(dash + 1).trimmed();
            if (from.isEmpty() && to.isEmpty())
                return refuse(QStringLiteral("“-” names no field."));
            // A missing start means field 1 and a missing end means the open end: "-2" gives
            // {1,2}, "5-" gives {5,0}.
            const auto first = from.isEmpty() ? std::optional<std::int64_t>(1) : fieldNumber(from);
            const auto last = to.isEmpty() ? std::optional<std::int64_t>(0) : fieldNumber(to);
            if (!first || !last)
                return refuse(QStringLiteral("“%1” is not a range of fields.").arg(part));
            // An open end is never backwards; "4-2" is refused.
            if (*last != 0 && *last < *first)
                return refuse(QStringLiteral("The range “%1” runs backwards.").arg(part));
            range = {*first, *last};
        }
        ranges.push_back(range);
    }
    return ranges;
}

bool cutsTable(const ExtractionSettings& settings) {
    if (settings.columns.size() > 1)
        return true;
    // With one column or none, that single column, or the snapshot itself, decides.
    return keepsColumns(settings.columns.empty() ? settings : settings.columns.front());
}

std::vector<ExtractionSettings> tableColumns(const ExtractionSettings& settings) {
    if (!settings.columns.empty())
        return settings.columns;
    ExtractionSettings one = settings;
    // The copy drops the column set so the single column does not carry a nested set.
    one.columns.clear();
    return {one};
}

QString columnLabel(const ExtractionSettings& column) {
    if (column.method == ExtractionMethod::ByDelimiter) {
        const QString at = separatorLabel(column);
        if (column.fieldSplit == FieldSplit::FieldsAsRows)
            return QStringLiteral("each field at %1").arg(at);
        const auto ranges = parseFieldList(column.keepFields);
        // The list is parsed again here, and a list that fails or is blank gets the general label.
        if (!ranges || column.keepFields.trimmed().isEmpty())
            return QStringLiteral("fields at %1").arg(at);
        QStringList parts;
        for (const FieldRange& range : *ranges)
            parts << rangeText(range);
        // "field" is singular only for one single-field range; "2-4" is "fields 2-4".
        const bool one = ranges->size() == 1 && (*ranges)[0].first == (*ranges)[0].last;
        return QStringLiteral("%1 %2 at %3")
            .arg(one ? QStringLiteral("field") : QStringLiteral("fields"), parts.join(u','), at);
    }
    if (column.method != ExtractionMethod::ByPosition || !column.startRule || !column.endRule)
        return QStringLiteral("no method");
    const bool startNumber = *column.startRule == EndpointRule::Number;
    const bool endNumber = *column.endRule == EndpointRule::Number;
    if (startNumber && endNumber) {
        const WholeNumber s = wholeValue(column.startNumber);
        const WholeNumber e = wholeValue(column.endNumber);
        if (s.ok && e.ok && e.value >= 1) {
            if (e.value == 1)
                return QStringLiteral("character %1").arg(s.value);
            return QStringLiteral("characters %1 to %2").arg(s.value).arg(s.value + e.value - 1);
        }
        return QStringLiteral("%2 characters from %1").arg(column.startNumber, column.endNumber);
    }
    if (startNumber)
        return QStringLiteral("from character %1 to %2").arg(column.startNumber, column.endMarker);
    if (endNumber)
        return QStringLiteral("%2 characters after %1").arg(column.startMarker, column.endNumber);
    return QStringLiteral("between %1 and %2").arg(column.startMarker, column.endMarker);
}

QStringList cellHeaders(const ExtractionSettings& settings, int cells) {
    if (!cutsTable(settings))
        return {ResultsHeaderText};
    const std::vector<ExtractionSettings> columns = tableColumns(settings);
    QStringList headers;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const ExtractionSettings& column = columns[c];
        if (column.method != ExtractionMethod::ByDelimiter) {
            headers << columnLabel(column);
            continue;
        }
        // A delimiter column whose list does not parse gets one header, its label.
        const auto ranges = parseFieldList(column.keepFields);
        if (!ranges) {
            headers << columnLabel(column);
            continue;
        }
        for (std::size_t r = 0; r < ranges->size(); ++r) {
            const FieldRange& range = (*ranges)[r];
            // Only an open range that is the last range of the last column grows to fill the row;
            // any other open range gets the one header "fields N-".
            const bool lastOpen =
                range.last == 0 && c + 1 == columns.size() && r + 1 == ranges->size();
            if (range.last == 0 && !lastOpen) {
                headers << QStringLiteral("fields %1-").arg(range.first);
                continue;
            }
            std::int64_t field = range.first;
            // The do-while always adds at least one header. Example: a row of 5 cells with the
            // list "2,4-" gives "field 2", then fields 4 to 7, stopping when there are 5 headers.
            do {
                headers << QStringLiteral("field %1").arg(field);
                ++field;
            } while (lastOpen ? headers.size() < cells : field <= range.last);
        }
    }
    return headers;
}
