// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowPointer.h"

#include <QCursor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

// The window-wide pointer of one window: whatever shape is set shows over the window and every
// control in it. The default shape gives each control back its own pointer (the text boxes their
// I-beam); the hand shows the loaded hand image, or the default when none was loaded.
class WidgetTreePointer : public WindowPointer {
public:
    explicit WidgetTreePointer(QWidget& window);

    void setHandImage(std::optional<QCursor> hand);
    bool hasHandImage() const { return m_hand.has_value(); }

    void setPointer(PointerShape shape) override;
    PointerShape pointer() const override { return m_shape; }

private:
    struct Natural {
        QPointer<QWidget> widget;
        std::optional<QCursor> cursor; // the control's own pointer, when it has one
    };

    // The cursor to force onto every widget, or nothing to give each its own back.
    std::optional<QCursor> forcedCursor() const;
    void apply();
    Natural& naturalOf(QWidget* widget);

    QWidget& m_window;
    PointerShape m_shape = PointerShape::Default;
    std::optional<QCursor> m_hand;
    QList<Natural> m_naturals;
    bool m_applied = false;
    PointerShape m_appliedShape = PointerShape::Default; // what the controls show
};
