// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the files that ship with the program live (the hand pointer, the skin folder "x", the
// "Splash" and "Samples" folders). An installed program finds them in the data folder its
// install put them in, reached from the program's own folder ("../share/tessaly" from "bin");
// a program run from its build folder, where they sit beside it, finds them there.
QString shippedFilesFolder(const QString& programFolder);
