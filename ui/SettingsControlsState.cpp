// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SettingsControlsState.h"

#include "extract/WholeNumber.h"
#include "ui/SettingsKeys.h"

#include <utility>

ExtractionSettings SettingsControlsState::toSettings() const {
    ExtractionSettings s;
    // Should two buttons of one group be selected at once, the earlier one wins.
    if (isSelected(OptionButton::ByPosition))
        s.method = ExtractionMethod::ByPosition;
    else if (isSelected(OptionButton::ByDelimiter))
        s.method = ExtractionMethod::ByDelimiter;

    // A group with no selected button leaves that field at the default ExtractionSettings gives
    // it.
    if (isSelected(OptionButton::StartByNumber))
        s.startRule = EndpointRule::Number;
    else if (isSelected(OptionButton::StartByMarker))
        s.startRule = EndpointRule::Marker;

    if (isSelected(OptionButton::EndByNumber))
        s.endRule = EndpointRule::Number;
    else if (isSelected(OptionButton::EndByMarker))
        s.endRule = EndpointRule::Marker;

    // The table's order decides the winner when several delimiter buttons are selected; the first
    // selected one found ends the search.
    static constexpr std::pair<OptionButton, DelimiterChoice> delimiters[] = {
        {OptionButton::Space, DelimiterChoice::Space},
        {OptionButton::CommaSpace, DelimiterChoice::CommaSpace},
        {OptionButton::Comma, DelimiterChoice::Comma},
        {OptionButton::Tab, DelimiterChoice::Tab},
        {OptionButton::OtherDelimiter, DelimiterChoice::Other},
    };
    for (const auto& [button, delimiter] : delimiters) {
        if (isSelected(button)) {
            s.delimiter = delimiter;
            break;
        }
    }

    // The texts are copied exactly as typed, with nothing parsed or checked here.
    s.startNumber = text(TextBox::StartNumber);
    s.startMarker = text(TextBox::StartMarker);
    s.endNumber = text(TextBox::EndNumber);
    s.endMarker = text(TextBox::EndMarker);
    s.otherDelimiter = text(TextBox::OtherDelimiter);
    return s;
}

// The stored text is trimmed and compared without regard to case against the true and false words;
// failing that, a number other than zero counts as true.
bool readChoice(const QString& stored, const QString& fallback) {
    const QString t = stored.trimmed();
    if (t.compare(SettingsKeys::TrueText, Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(SettingsKeys::FalseText, Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = parseNumber(stored))
        return *number != 0.0;
    // The fallback is read only when the stored text is neither word nor number; a non-numeric
    // fallback gives false.
    if (const auto number = parseNumber(fallback))
        return *number != 0.0;
    return false;
}
