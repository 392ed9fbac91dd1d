// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractionSettings.h"
#include "ui/SettingsControls.h"

#include <QString>

#include <array>

// Which option buttons are selected and what the text boxes hold, as the window holds them;
// `toSettings` applies the precedence rules (the earlier button of a group wins).
struct SettingsControlsState {
    std::array<bool, OptionButtonCount> selected{};
    std::array<QString, TextBoxCount> texts;

    bool isSelected(OptionButton button) const { return selected[indexOf(button)]; }
    const QString& text(TextBox box) const { return texts[indexOf(box)]; }

    ExtractionSettings toSettings() const;
};

// A stored choice: "True" or "False" (as written, any case), or a number, 0 being false. Anything
// else reads as `fallback` does.
bool readChoice(const QString& stored, const QString& fallback);
