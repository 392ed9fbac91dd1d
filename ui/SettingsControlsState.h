#pragma once

#include "extract/ExtractionSettings.h"

#include <QString>

#include <array>

// The selected state of Option1 to Option11 and the texts of Text1 to Text5, as the window holds
// them; `toSettings` applies the precedence rules (the earlier button of a group wins).
struct SettingsControlsState {
    static constexpr int OptionCount = 11;
    static constexpr int TextCount = 5;

    std::array<bool, OptionCount> options{}; // Option1 .. Option11
    std::array<QString, TextCount> texts;    // Text1 .. Text5

    bool option(int number) const { return options[std::size_t(number - 1)]; }
    const QString& text(int number) const { return texts[std::size_t(number - 1)]; }

    ExtractionSettings toSettings() const;
};

// A stored choice: "True" or "False" (as written, any case), or a number, 0 being false. Anything
// else reads as `fallback` does.
bool readChoice(const QString& stored, const QString& fallback);
