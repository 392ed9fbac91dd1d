// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Centres a window's outer rectangle on the whole screen it belongs to (not the work area).
// Moves the window and changes nothing else.
void CenterOnScreen(QWidget& window);
