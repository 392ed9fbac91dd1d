// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLine>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <cmath>

// Layouts are designed in twips (1/1440 inch); on screen one logical pixel is 15 twips.
namespace Twips {
inline constexpr int PerPixel = 15;

inline int toPixels(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / PerPixel));
}
inline QRect toPixels(const QRect& twips) {
    return {toPixels(twips.x()), toPixels(twips.y()), toPixels(twips.width()),
            toPixels(twips.height())};
}

// Places `widget` at a rectangle given in twips and remembers the designed values, so that
// what was designed can be compared with what is shown.
inline void place(QWidget* widget, const QRect& twips) {
    widget->setGeometry(toPixels(twips));
    widget->setProperty("twipsGeometry", twips);
}
inline QRect designed(const QWidget* widget) {
    return widget->property("twipsGeometry").toRect();
}
} // namespace Twips
