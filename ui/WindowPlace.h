// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// Where a window of the program goes on the screens there are. Rectangles are the screens'
// available areas (without panels) in the desktop's coordinates.
namespace WindowPlace {

// A remembered place as it is stored: "left,top,width,height" of the window's client area.
QString toText(const QRect& place);
// Nothing for a text that is not such a place (also a width or height of 0 or less).
std::optional<QRect> fromText(const QString& text);

// A remembered place (a client area) brought onto the screens: kept as it is while its top edge
// lies on a screen with enough of the window on it to be found and taken hold of; else moved
// (and, when larger, shrunk, never below `minimum`) into the screen it overlaps most, or the
// first, with `frame` (the window frame's width on each side) on that screen too.
QRect ontoScreens(const QRect& place, const QList<QRect>& screens, QSize minimum,
                  const QMargins& frame);

// Where a second window of `size` (frame included) opens beside `owner` (the main window's outer
// rectangle): to its right where the screen `area` has room, else to its left, else below, else
// above, else over the owner's middle; always within `area` as far as it fits.
QPoint beside(const QRect& owner, QSize size, const QRect& area);

} // namespace WindowPlace
