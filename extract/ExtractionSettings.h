// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

enum class ExtractionMethod { ByPosition, ByDelimiter, NoMethod };
enum class EndpointRule { Number, Marker };
enum class DelimiterChoice { Space, CommaSpace, Comma, Tab, Other };

// The extraction method and its parameters. Texts are held exactly as the user gave them: nothing
// trimmed, numbers still texts.
struct ExtractionSettings {
    ExtractionMethod method = ExtractionMethod::NoMethod;
    std::optional<EndpointRule> startRule;
    std::optional<EndpointRule> endRule;
    QString startNumber;
    QString startMarker;
    QString endNumber;
    QString endMarker;
    std::optional<DelimiterChoice> delimiter;
    QString otherDelimiter;
    // The first lines of each file (headers) give no rows; the rows' line numbers still count
    // from the file's first line.
    std::int64_t skipLines = 0;
    // The character set the files are read in; empty: the automatic rule (UTF-8, or UTF-16 by
    // its byte order mark).
    QString characterSet;

    friend bool operator==(const ExtractionSettings&, const ExtractionSettings&) = default;
};
