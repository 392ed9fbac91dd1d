// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// The extraction settings controls, named for what each chooses or holds. The names of the
// window's design, under which their values are stored, are in ui/SettingsKeys.h.

// The option buttons.
enum class OptionButton {
    StartByNumber,  // "Number for start position:"
    StartByMarker,  // "Unique character(s) for start position:"
    EndByNumber,    // "Number for end position:"
    EndByMarker,    // "Unique character(s) for end position:"
    ByPosition,     // "Option 1: Extract columns by start and end position"
    ByDelimiter,    // "Option 2: Extract each column separated by these character(s)"
    Space,          // "Space"
    CommaSpace,     // "Comma-Space"
    Comma,          // "Comma"
    Tab,            // "Tab"
    OtherDelimiter, // "Others:"
};
inline constexpr std::size_t OptionButtonCount = 11;

// The text boxes.
enum class TextBox {
    StartNumber,
    StartMarker,
    EndNumber,
    EndMarker,
    OtherDelimiter,
};
inline constexpr std::size_t TextBoxCount = 5;

// The frames: "Start" and "End" inside the position settings' frame, and the delimiters' frame.
enum class Frame {
    Start,
    End,
    Position,
    Delimiter,
};
inline constexpr std::size_t FrameCount = 4;

// The groups of option buttons, of which at most one button each is selected.
enum class OptionGroup {
    Method,
    Start,
    End,
    Delimiter,
};
inline constexpr std::size_t OptionGroupCount = 4;

constexpr std::size_t indexOf(OptionButton button) {
    return std::size_t(button);
}
constexpr std::size_t indexOf(TextBox box) {
    return std::size_t(box);
}
constexpr std::size_t indexOf(Frame frame) {
    return std::size_t(frame);
}
constexpr std::size_t indexOf(OptionGroup group) {
    return std::size_t(group);
}

// Every option button, every text box, in the order the settings store lists their keys.
inline constexpr OptionButton AllOptionButtons[] = {
    OptionButton::StartByNumber, OptionButton::StartByMarker,  OptionButton::EndByNumber,
    OptionButton::EndByMarker,   OptionButton::ByPosition,     OptionButton::ByDelimiter,
    OptionButton::Space,         OptionButton::CommaSpace,     OptionButton::Comma,
    OptionButton::Tab,           OptionButton::OtherDelimiter,
};
inline constexpr TextBox AllTextBoxes[] = {
    TextBox::StartNumber, TextBox::StartMarker,    TextBox::EndNumber,
    TextBox::EndMarker,   TextBox::OtherDelimiter,
};
inline constexpr Frame AllFrames[] = {Frame::Start, Frame::End, Frame::Position, Frame::Delimiter};
