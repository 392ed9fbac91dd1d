// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowLayout.h"

#include "ui/Twips.h"

#include <QWidget>

#include <algorithm>

WindowLayout::WindowLayout(QWidget* window, QSize designedTwips)
    : m_window(window), m_designedTwips(designedTwips) {}

void WindowLayout::stretch(QWidget* control) {
    m_stretching << control;
}

void WindowLayout::widen(QWidget* control) {
    m_widening << control;
}

void WindowLayout::apply() {
    // Only direct children placed with Twips::place take part; the window keeps its pointer, so it
    // must outlive this layout.
    const QSize designed = Twips::toPixels(QRect(QPoint(), m_designedTwips)).size();
    // Extra room is clamped at zero, so a window smaller than designed lays out as if at the
    // designed size.
    const int extraWidth = std::max(0, m_window->width() - designed.width());
    const int extraHeight = std::max(0, m_window->height() - designed.height());
    // The column split is decided in designed twips, so a control never changes column as the
    // window grows.
    const int middle = m_designedTwips.width() / 2;
    const auto inRightColumn = [middle](const QRect& twips) {
        return twips.center().x() >= middle;
    };
    // The left column takes the smaller half, the right one starts after it.
    const int leftGrowth = extraWidth / 2;
    // With 101 extra pixels, the left column grows by 50 and the right column moves right by 50
    // and grows by 51.
    const int rightGrowth = extraWidth - leftGrowth;

    // The lowest designed edge of the stretching controls, per column: below it, controls move.
    int stretchBottom[2] = {-1, -1};
    // Deleted controls read as null through QPointer and are skipped.
    for (const QPointer<QWidget>& control : m_stretching)
        if (control) {
            const QRect twips = Twips::designed(control);
            int& bottom = stretchBottom[inRightColumn(twips) ? 1 : 0];
            bottom = std::max(bottom, twips.y() + twips.height());
        }

    for (QWidget* child : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect twips = Twips::designed(child);
        // A child with no designed rectangle reads as an invalid QRect and is left where it is.
        if (!twips.isValid() || child->isWindow())
            continue;
        const bool right = inRightColumn(twips);
        const int bottom = stretchBottom[right ? 1 : 0];
        const int dx = right ? leftGrowth : 0;
        const QRect place = Twips::toPixels(twips);
        if (m_stretching.contains(child)) {
            child->setGeometry(place.x() + dx, place.y(),
                               place.width() + (right ? rightGrowth : leftGrowth),
                               place.height() + extraHeight);
            continue;
        }
        // A bottom of -1 means the column has no stretching control, so nothing in it moves down;
        // an edge exactly at the list's bottom moves.
        const int dy = bottom >= 0 && twips.y() >= bottom ? extraHeight : 0;
        if (m_widening.contains(child)) {
            child->setGeometry(place.x() + dx, place.y() + dy,
                               place.width() + (right ? rightGrowth : leftGrowth), place.height());
            continue;
        }
        // Only moved: a control may have been made a little larger than designed to fit its
        // caption.
        child->move(place.x() + dx, place.y() + dy);
    }
}
