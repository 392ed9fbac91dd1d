#pragma once

#include <QString>
#include <QStringList>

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

// The option buttons, Option1 .. Option11, and the text boxes, Text1 .. Text5.
inline constexpr Key Options[11] = {
    {"Option1", "1"}, {"Option2", "0"},  {"Option3", "1"},  {"Option4", "0"},
    {"Option5", "1"}, {"Option6", "0"},  {"Option7", "1"},  {"Option8", "0"},
    {"Option9", "1"}, {"Option10", "0"}, {"Option11", "1"},
};

inline constexpr Key Texts[5] = {
    {"Text1", "1"}, {"Text2", "a"}, {"Text3", "5"}, {"Text4", "a"}, {"Text5", ","},
};

inline constexpr const Key& option(int number) {
    return Options[number - 1];
}
inline constexpr const Key& text(int number) {
    return Texts[number - 1];
}

// The start-up picture window: "0" shows it at start-up, any other number hides it for good.
inline constexpr Key ShowAgain{"ShowAgain", "0"};

// The file pattern typed at the last folder import. Written only; the prompt always proposes "*".
inline constexpr Key Extension{"Extension", "*"};

// Where the file dialogs open: the folder the last files were added from ("Add File(s)"), and
// the folder the last save went to (both saves). Empty: the home folder.
inline constexpr Key AddFilesFolder{"AddFilesFolder", ""};
inline constexpr Key SaveFolder{"SaveFolder", ""};

// Every key above.
inline QStringList all() {
    QStringList keys;
    for (const Key& key : Options)
        keys << key.key();
    for (const Key& key : Texts)
        keys << key.key();
    for (const Key* key : {&ShowAgain, &Extension, &AddFilesFolder, &SaveFolder})
        keys << key->key();
    return keys;
}

// The texts a choice key is written as.
inline const QString TrueText = QStringLiteral("True");
inline const QString FalseText = QStringLiteral("False");

} // namespace SettingsKeys
