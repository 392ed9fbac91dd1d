#pragma once

#include <QString>

#include <optional>

enum class ExtractionMethod { ByPosition, ByDelimiter, NoMethod };
enum class EndpointRule { Number, Marker };
enum class DelimiterChoice { Space, CommaSpace, Comma, Tab, Other };

// The extraction method and its parameters as read from the settings controls. Texts are held
// exactly as typed: nothing trimmed, numbers still texts.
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

    friend bool operator==(const ExtractionSettings&, const ExtractionSettings&) = default;
};

// The selected state of Option1 to Option11 and the texts of Text1 to Text5, as the window holds
// them; `toSettings` applies the precedence rules (the earlier button of a group wins).
struct SettingsControlsState {
    bool option[12] = {}; // option[1] .. option[11]; [0] unused
    QString text[6];      // text[1] .. text[5]; [0] unused

    ExtractionSettings toSettings() const;
};
