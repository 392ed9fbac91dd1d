// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/SettingsControls.h"

#include <QString>
#include <QStringList>

#include <iterator>

// Every key the program keeps in the settings store, with the value read when it is absent.
// Choice keys hold "True" or "False"; their defaults are the numbers 1 and 0, read the same way.
// A new key belongs in all() below too: a store grown too large keeps only the keys named there.
namespace SettingsKeys {

struct Key {
    const char* name;
    const char* defaultValue;

    QString key() const { return QString::fromLatin1(name); }
    QString fallback() const { return QString::fromLatin1(defaultValue); }
};

// The settings controls, each stored under its name in the window's design: the one place where
// a control meets that name. Rows in the order of the controls' enumerations.
struct OptionButtonKey {
    OptionButton button;
    Key key;
};
inline constexpr OptionButtonKey OptionButtonKeys[] = {
    {OptionButton::StartByNumber, {"Option1", "1"}},
    {OptionButton::StartByMarker, {"Option2", "0"}},
    {OptionButton::EndByNumber, {"Option3", "1"}},
    {OptionButton::EndByMarker, {"Option4", "0"}},
    {OptionButton::ByPosition, {"Option5", "1"}},
    {OptionButton::ByDelimiter, {"Option6", "0"}},
    {OptionButton::Space, {"Option7", "1"}},
    {OptionButton::CommaSpace, {"Option8", "0"}},
    {OptionButton::Comma, {"Option9", "1"}},
    {OptionButton::Tab, {"Option10", "0"}},
    {OptionButton::OtherDelimiter, {"Option11", "1"}},
};

struct TextBoxKey {
    TextBox box;
    Key key;
};
inline constexpr TextBoxKey TextBoxKeys[] = {
    {TextBox::StartNumber, {"Text1", "1"}},    {TextBox::StartMarker, {"Text2", "a"}},
    {TextBox::EndNumber, {"Text3", "5"}},      {TextBox::EndMarker, {"Text4", "a"}},
    {TextBox::OtherDelimiter, {"Text5", ","}},
};

static_assert(std::size(OptionButtonKeys) == OptionButtonCount);
static_assert(std::size(TextBoxKeys) == TextBoxCount);
static_assert([] {
    for (std::size_t i = 0; i < OptionButtonCount; ++i)
        if (indexOf(OptionButtonKeys[i].button) != i)
            return false;
    for (std::size_t i = 0; i < TextBoxCount; ++i)
        if (indexOf(TextBoxKeys[i].box) != i)
            return false;
    return true;
}());

inline constexpr const Key& key(OptionButton button) {
    return OptionButtonKeys[indexOf(button)].key;
}
inline constexpr const Key& key(TextBox box) {
    return TextBoxKeys[indexOf(box)].key;
}

// The start-up picture window: "0" shows it at start-up, any other number hides it for good.
inline constexpr Key ShowAgain{"ShowAgain", "0"};

// The file pattern typed at the last folder import. Written only; the prompt always proposes "*".
inline constexpr Key Extension{"Extension", "*"};

// The number of header lines at the start of each file that give no rows, in decimal.
inline constexpr Key SkipLines{"SkipLines", "0"};

// Where the file dialogs open: the folder the last files were added from ("Add File(s)"), and
// the folder the last save went to (both saves). Empty: the home folder.
inline constexpr Key AddFilesFolder{"AddFilesFolder", ""};
inline constexpr Key SaveFolder{"SaveFolder", ""};

// The main window's place when it last moved or changed size ("left,top,width,height" of its
// client area, as it is when not maximised), and whether it was maximised. Empty: the designed
// size, centred.
inline constexpr Key WindowPlace{"WindowPlace", ""};
inline constexpr Key WindowMaximized{"WindowMaximized", "False"};

// The character set files are read in: "Automatic" (UTF-8, or UTF-16 by its byte order mark) or
// a character set's name as the "Character set" list offers it.
inline constexpr Key CharacterSet{"CharacterSet", "Automatic"};

// By delimiter: what becomes of a line's fields, "Rows" (each field a row) or "Columns" (each
// line a row, its fields as columns); the fields kept as columns, in cut's list syntax (empty:
// every field); and whether fields in double quotes are kept whole.
inline constexpr Key FieldSplit{"FieldSplit", "Rows"};
inline constexpr Key KeepFields{"KeepFields", ""};
inline constexpr Key Quoted{"Quoted", "False"};

// The column set, as a JSON array of one object per column (ui/ColumnSetText.h); empty or
// damaged: no set, the controls describe the one column. And whether the results show the file
// and the line of each row as leading columns.
inline constexpr Key ColumnSet{"ColumnSet", ""};
inline constexpr Key FileColumn{"FileColumn", "False"};
inline constexpr Key LineColumn{"LineColumn", "False"};

// Every key above.
inline QStringList all() {
    QStringList keys;
    for (const OptionButtonKey& option : OptionButtonKeys)
        keys << option.key.key();
    for (const TextBoxKey& text : TextBoxKeys)
        keys << text.key.key();
    for (const Key* key : {&ShowAgain, &Extension, &AddFilesFolder, &SaveFolder, &WindowPlace,
                           &WindowMaximized, &SkipLines, &CharacterSet, &FieldSplit, &KeepFields,
                           &Quoted, &ColumnSet, &FileColumn, &LineColumn})
        keys << key->key();
    return keys;
}

// The texts a choice key is written as.
inline const QString TrueText = QStringLiteral("True");
inline const QString FalseText = QStringLiteral("False");

} // namespace SettingsKeys
