#include "ui/SettingsControlsState.h"

#include "extract/WholeNumber.h"
#include "ui/SettingsKeys.h"

ExtractionSettings SettingsControlsState::toSettings() const {
    ExtractionSettings s;
    // Should two buttons of one group be selected at once, the earlier one wins.
    if (option(5))
        s.method = ExtractionMethod::ByPosition;
    else if (option(6))
        s.method = ExtractionMethod::ByDelimiter;

    if (option(1))
        s.startRule = EndpointRule::Number;
    else if (option(2))
        s.startRule = EndpointRule::Marker;

    if (option(3))
        s.endRule = EndpointRule::Number;
    else if (option(4))
        s.endRule = EndpointRule::Marker;

    static constexpr DelimiterChoice choices[] = {
        DelimiterChoice::Space, DelimiterChoice::CommaSpace, DelimiterChoice::Comma,
        DelimiterChoice::Tab, DelimiterChoice::Other};
    for (int i = 0; i < 5; ++i) {
        if (option(7 + i)) {
            s.delimiter = choices[i];
            break;
        }
    }

    s.startNumber = text(1);
    s.startMarker = text(2);
    s.endNumber = text(3);
    s.endMarker = text(4);
    s.otherDelimiter = text(5);
    return s;
}

bool readChoice(const QString& stored, const QString& fallback) {
    const QString t = stored.trimmed();
    if (t.compare(SettingsKeys::TrueText, Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(SettingsKeys::FalseText, Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = parseNumber(stored))
        return *number != 0.0;
    if (const auto number = parseNumber(fallback))
        return *number != 0.0;
    return false;
}
