// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// Characters the window's fonts lack come from what the system has for them. Left to itself, the
// system may take an emoji from a black-and-white font that happens to hold it; a colour emoji
// font, when one is installed, is asked first. (Characters of other scripts, CJK among them, come
// from the system's fallbacks as they are.)

// `font`, with the colour emoji font after its own family.
QFont withEmoji(QFont font);

// The family of the colour emoji font, or an empty text when none is installed.
QString colourEmojiFamily();

// Every window and dialog of the program that keeps the application's font (message boxes,
// prompts, the preview): the window's family with the colour emoji font after it, when there is
// one.
void useEmojiInEveryWindow();

// The settings controls' font (the frames, their buttons and boxes, the column set's row).
QFont settingsFont();
