// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QSize>

class QWidget;

// How the main window's controls share room beyond the designed size. The window is designed in
// two columns; each column may hold lists, which take the room: of the extra width each column
// takes half, its lists growing to the right, and a list grows downwards by all the extra height.
// Everything else keeps its size: what stands below a list in its column moves down with the
// list's lower edge, what stands in the right column moves right with the column, and what
// stands above the lists stays where it is. Only controls placed in twips take part; a control
// added to the settings area anywhere follows these rules without being named.
class WindowLayout {
public:
    // `designedTwips`: the client area the controls' places were designed for.
    WindowLayout(QWidget* window, QSize designedTwips);

    // A control that takes the extra room of its column.
    void stretch(QWidget* control);
    // A control that takes the extra width of its column only: a row above a list.
    void widen(QWidget* control);

    // Places every control for the window's present size (never below the designed size).
    void apply();

private:
    QWidget* m_window;
    QSize m_designedTwips;
    QList<QPointer<QWidget>> m_stretching;
    QList<QPointer<QWidget>> m_widening;
};
