// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WidgetTreePointer.h"

WidgetTreePointer::WidgetTreePointer(QWidget& window) : m_window(window) {}

void WidgetTreePointer::setHandImage(std::optional<QCursor> hand) {
    m_hand = std::move(hand);
    m_applied = false;
    apply();
}

void WidgetTreePointer::setPointer(PointerShape shape) {
    m_shape = shape;
    apply();
}

std::optional<QCursor> WidgetTreePointer::forcedCursor() const {
    switch (m_shape) {
    case PointerShape::Hourglass:
        return QCursor(Qt::WaitCursor);
    case PointerShape::Arrow:
        return QCursor(Qt::ArrowCursor);
    case PointerShape::Hand:
        return m_hand;
    case PointerShape::Default:
        break;
    }
    return std::nullopt;
}

WidgetTreePointer::Natural& WidgetTreePointer::naturalOf(QWidget* widget) {
    for (auto& natural : m_naturals)
        if (natural.widget == widget)
            return natural;
    // Seen for the first time: whatever it shows now is its own.
    Natural natural{widget, std::nullopt};
    if (widget->testAttribute(Qt::WA_SetCursor))
        natural.cursor = widget->cursor();
    m_naturals.append(natural);
    return m_naturals.last();
}

void WidgetTreePointer::apply() {
    const std::optional<QCursor> forced = forcedCursor();
    // The hand without an image shows what the default shows.
    const PointerShape shown = forced ? m_shape : PointerShape::Default;
    // Long commands set the hourglass again and again, every mouse move over a button asks for
    // the hand: only a change costs a walk over the controls.
    if (m_applied && shown == m_appliedShape)
        return;

    m_naturals.removeIf([](const Natural& n) { return n.widget.isNull(); });
    QList<QWidget*> widgets = m_window.findChildren<QWidget*>();
    widgets.prepend(&m_window);
    for (QWidget* widget : widgets) {
        if (widget != &m_window && widget->isWindow())
            continue; // another window of the program has its own pointer
        Natural& natural = naturalOf(widget);
        if (forced)
            widget->setCursor(*forced);
        else if (natural.cursor)
            widget->setCursor(*natural.cursor);
        else
            widget->unsetCursor();
    }
    m_applied = true;
    m_appliedShape = shown;
}
