// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QRegion>

namespace {

// The ring's outer edge lies Width + Gap = 3 pixels outside the control on each side.
constexpr int Width = 2;
constexpr int Gap = 1; // between the control and the ring

} // namespace

FocusRing::FocusRing(QWidget* window) : QWidget(window), m_window(window) {
    setObjectName(QStringLiteral("focusRing"));
    // Clicks pass through to the controls below, and the ring can never take the focus it follows.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* focused) { follow(focused); });
}

void FocusRing::follow(QWidget* focused) {
    // The control the ring leaves is no longer watched.
    if (m_target)
        m_target->removeEventFilter(this);
    // Focus in another window (a message box, the preview) leaves this one without a ring until
    // it comes back.
    if (!focused || focused == m_window || focused->window() != m_window ||
        !focused->parentWidget()) {
        m_target = nullptr;
        hide();
        return;
    }
    m_target = focused;
    m_target->installEventFilter(this);
    // The ring shares the control's parent, so the control's geometry is already in the ring's
    // coordinates.
    if (parentWidget() != focused->parentWidget())
        setParent(focused->parentWidget());
    place();
}

void FocusRing::place() {
    if (!m_target || !m_target->isVisible()) {
        hide();
        return;
    }
    const int margin = Width + Gap;
    // E.g. a control at (10, 10) sized 100 by 20 gives a ring at (7, 7) sized 106 by 26.
    setGeometry(m_target->geometry().adjusted(-margin, -margin, margin, margin));
    // Only the outer two-pixel band is kept: the gap and the control itself show through the hole.
    setMask(QRegion(rect()) - QRegion(rect().adjusted(Width, Width, -Width, -Width)));
    // Raised above siblings that may have been created or raised after the control.
    raise();
    show();
    update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
            // Moves, resizes, showing, hiding and stacking changes all place the ring again, and
            // `place` hides it while the control is hidden.
            place();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The active highlight colour of the application palette, so a style sheet on the controls
    // does not change the ring.
    painter.fillRect(rect(), QApplication::palette().color(QPalette::Active, QPalette::Highlight));
}
