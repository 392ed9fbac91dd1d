// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowPlace.h"

#include <QStringList>

#include <algorithm>

namespace {

// A place this far out is no place a desktop has: a damaged value.
constexpr int Farthest = 1 << 20;

// How much of the window must be on a screen for it to be found and taken hold of there.
constexpr int GraspWidth = 100;
constexpr int GraspHeight = 50;

qint64 area(const QRect& r) {
    return r.isValid() ? qint64(r.width()) * r.height() : 0;
}

// `from` moved into `into` as far as it fits there; where it is larger, its top left stays
// inside.
int clampInto(int from, int length, int intoStart, int intoLength) {
    const int last = intoStart + intoLength - length;
    return std::max(intoStart, std::min(from, last));
}

} // namespace

QString WindowPlace::toText(const QRect& place) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height());
}

std::optional<QRect> WindowPlace::fromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || values[i] < -Farthest || values[i] > Farthest)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

QRect WindowPlace::ontoScreens(const QRect& place, const QList<QRect>& screens, QSize minimum,
                               const QMargins& frame) {
    if (screens.isEmpty())
        return place;
    const QRect outer = place.marginsAdded(frame);
    const QRect* best = &screens.first();
    qint64 bestOverlap = -1;
    for (const QRect& screen : screens) {
        const qint64 overlap = area(screen.intersected(outer));
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &screen;
        }
    }
    // The frame's own size is only a guess before the window first shows: the client area
    // decides whether a place can be kept, the frame only where a place has to be made.
    const QRect shown = best->intersected(place);
    const bool topOnScreen = place.top() >= best->top() && place.top() <= best->bottom();
    if (topOnScreen && shown.width() >= std::min(GraspWidth, place.width()) &&
        shown.height() >= std::min(GraspHeight, place.height()))
        return place;

    const QRect& screen = *best;
    const int width = std::max(
        minimum.width(), std::min(place.width(), screen.width() - frame.left() - frame.right()));
    const int height = std::max(
        minimum.height(), std::min(place.height(), screen.height() - frame.top() - frame.bottom()));
    const int left = clampInto(outer.left(), width + frame.left() + frame.right(), screen.left(),
                               screen.width());
    const int top = clampInto(outer.top(), height + frame.top() + frame.bottom(), screen.top(),
                              screen.height());
    return QRect(left + frame.left(), top + frame.top(), width, height);
}

QPoint WindowPlace::beside(const QRect& owner, QSize size, const QRect& area) {
    const int gap = 8;
    const auto fits = [&](const QRect& r) { return area.contains(r); };
    const int alongTop = clampInto(owner.top(), size.height(), area.top(), area.height());
    const int alongLeft = clampInto(owner.left(), size.width(), area.left(), area.width());
    const QRect candidates[] = {
        {QPoint(owner.right() + 1 + gap, alongTop), size},
        {QPoint(owner.left() - gap - size.width(), alongTop), size},
        {QPoint(alongLeft, owner.bottom() + 1 + gap), size},
        {QPoint(alongLeft, owner.top() - gap - size.height()), size},
    };
    for (const QRect& candidate : candidates)
        if (fits(candidate))
            return candidate.topLeft();
    const QPoint centred(owner.center().x() - size.width() / 2,
                         owner.center().y() - size.height() / 2);
    return {clampInto(centred.x(), size.width(), area.left(), area.width()),
            clampInto(centred.y(), size.height(), area.top(), area.height())};
}
