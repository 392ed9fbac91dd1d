// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

QString colourEmojiFamily() {
    static const QString family = [] {
        // "Noto Color Emoji", "Twitter Color Emoji", "JoyPixels"... rather a colour one.
        QString any;
        for (const QString& name : QFontDatabase::families()) {
            if (name.contains(QLatin1StringView("Color Emoji"), Qt::CaseInsensitive))
                return name;
            if (any.isEmpty() && name.contains(QLatin1StringView("Emoji"), Qt::CaseInsensitive))
                any = name;
        }
        return any;
    }();
    return family;
}

QFont withEmoji(QFont font) {
    const QString emoji = colourEmojiFamily();
    if (emoji.isEmpty() || font.families().contains(emoji))
        return font;
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    // Asked for by a name the system only maps to one of its fonts ("Arial" on most Linux
    // systems), a font of several families would skip that name for the next one it has: the
    // font the name stands for comes next.
    const QString shown = QFontInfo(font).family();
    if (!families.contains(shown))
        families << shown;
    families << emoji;
    font.setFamilies(families);
    return font;
}

void useEmojiInEveryWindow() {
    if (colourEmojiFamily().isEmpty())
        return;
    // The desktop's own font often holds a few emoji in black and white (DejaVu Sans does),
    // which would then never be looked for in the colour font: the dialogs take the window's
    // family, which holds none, at the desktop's size.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(QApplication::font().pointSizeF());
    QApplication::setFont(withEmoji(font));
}

QFont settingsFont() {
    return withEmoji(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
}
