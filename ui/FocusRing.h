// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

// A ring around whichever control of one window has the keyboard focus: two pixels of the
// highlight colour just outside the control, so that it shows the same on every kind of control
// and under any skin (a style sheet draws the controls, never the ring). It follows the focus,
// and the control as it moves or changes size; mouse events go through it.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* window);

    // The control the ring is drawn around, if it shows.
    QWidget* target() const { return isVisible() ? m_target.data() : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* focused);
    void place();

    QWidget* m_window;
    QPointer<QWidget> m_target;
};
