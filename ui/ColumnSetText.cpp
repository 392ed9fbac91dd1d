// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ColumnSetText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>
#include <utility>

namespace {

// Each choice by the word it is stored as. Words rather than numbers keep the stored set
// readable, and a reordered enumeration cannot change what an old set means.
template <class E> struct Word {
    E value;
    const char* text;
};
// Each value needs one word in its table: a value not listed writes as empty text, which fails to
// read back.
constexpr Word<ExtractionMethod> MethodWords[] = {{ExtractionMethod::ByPosition, "Position"},
                                                  {ExtractionMethod::ByDelimiter, "Delimiter"},
                                                  {ExtractionMethod::NoMethod, "None"}};
constexpr Word<EndpointRule> RuleWords[] = {{EndpointRule::Number, "Number"},
                                            {EndpointRule::Marker, "Marker"}};
constexpr Word<DelimiterChoice> DelimiterWords[] = {{DelimiterChoice::Space, "Space"},
                                                    {DelimiterChoice::CommaSpace, "CommaSpace"},
                                                    {DelimiterChoice::Comma, "Comma"},
                                                    {DelimiterChoice::Tab, "Tab"},
                                                    {DelimiterChoice::Other, "Other"}};
constexpr Word<FieldSplit> SplitWords[] = {{FieldSplit::FieldsAsRows, "Rows"},
                                           {FieldSplit::FieldsAsColumns, "Columns"}};

// Empty text when the value is in no table entry.
template <class E, std::size_t N> QString wordOf(const Word<E> (&words)[N], E value) {
    for (const Word<E>& word : words)
        if (word.value == value)
            return QString::fromLatin1(word.text);
    return {};
}

// Matching is exact and case-sensitive: "position" names no method. A stored value that is not a
// string reads as empty text and matches no word.
template <class E, std::size_t N>
std::optional<E> valueOf(const Word<E> (&words)[N], const QJsonValue& stored) {
    for (const Word<E>& word : words)
        if (stored.toString() == QLatin1String(word.text))
            return word.value;
    return std::nullopt;
}

// An optional choice is left out while it is unset.
template <class E, std::size_t N>
void putOptional(QJsonObject& object, const char* name, const Word<E> (&words)[N],
                 const std::optional<E>& value) {
    if (value)
        object.insert(QLatin1String(name), wordOf(words, *value));
}

// False when the field is there but names no choice.
template <class E, std::size_t N>
bool takeOptional(const QJsonObject& object, const char* name, const Word<E> (&words)[N],
                  std::optional<E>& out) {
    // An absent field leaves `out` unset and counts as complete; a field that is there but names
    // no word, or is no string, fails.
    const QJsonValue stored = object.value(QLatin1String(name));
    if (stored.isUndefined())
        return true;
    out = valueOf(words, stored);
    return out.has_value();
}

// Text fields are required: a missing or non-string field fails the whole column.
bool takeText(const QJsonObject& object, const char* name, QString& out) {
    const QJsonValue stored = object.value(QLatin1String(name));
    if (!stored.isString())
        return false;
    out = stored.toString();
    return true;
}

// Method, field split and `quoted` must all be present and valid; any field not read keeps the
// value a default-constructed `ExtractionSettings` gives it.
std::optional<ExtractionSettings> columnFrom(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    ExtractionSettings column;
    const auto method = valueOf(MethodWords, object.value(QLatin1String("method")));
    const auto split = valueOf(SplitWords, object.value(QLatin1String("fieldSplit")));
    const QJsonValue quoted = object.value(QLatin1String("quoted"));
    if (!method || !split || !quoted.isBool())
        return std::nullopt;
    column.method = *method;
    column.fieldSplit = *split;
    column.quoted = quoted.toBool();
    // The chain stops at the first field that fails.
    const bool complete = takeOptional(object, "startRule", RuleWords, column.startRule) &&
                          takeOptional(object, "endRule", RuleWords, column.endRule) &&
                          takeOptional(object, "delimiter", DelimiterWords, column.delimiter) &&
                          takeText(object, "startNumber", column.startNumber) &&
                          takeText(object, "startMarker", column.startMarker) &&
                          takeText(object, "endNumber", column.endNumber) &&
                          takeText(object, "endMarker", column.endMarker) &&
                          takeText(object, "otherDelimiter", column.otherDelimiter) &&
                          takeText(object, "keepFields", column.keepFields);
    if (!complete)
        return std::nullopt;
    return column;
}

} // namespace

QString columnSetToText(const std::vector<ExtractionSettings>& columns) {
    if (columns.empty())
        return {};
    QJsonArray array;
    for (const ExtractionSettings& column : columns) {
        QJsonObject object;
        object.insert(QLatin1String("method"), wordOf(MethodWords, column.method));
        putOptional(object, "startRule", RuleWords, column.startRule);
        object.insert(QLatin1String("startNumber"), column.startNumber);
        object.insert(QLatin1String("startMarker"), column.startMarker);
        putOptional(object, "endRule", RuleWords, column.endRule);
        object.insert(QLatin1String("endNumber"), column.endNumber);
        object.insert(QLatin1String("endMarker"), column.endMarker);
        putOptional(object, "delimiter", DelimiterWords, column.delimiter);
        object.insert(QLatin1String("otherDelimiter"), column.otherDelimiter);
        object.insert(QLatin1String("fieldSplit"), wordOf(SplitWords, column.fieldSplit));
        object.insert(QLatin1String("keepFields"), column.keepFields);
        object.insert(QLatin1String("quoted"), column.quoted);
        array.append(object);
    }
    // Compact JSON, kept as UTF-8 text.
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::vector<ExtractionSettings> columnSetFromText(const QString& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Text that is not JSON, or a JSON value that is not an array (an object, say), reads as no
    // set.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    std::vector<ExtractionSettings> columns;
    for (const QJsonValue& value : document.array()) {
        std::optional<ExtractionSettings> column = columnFrom(value);
        if (!column)
            return {};
        columns.push_back(std::move(*column));
    }
    return columns;
}
