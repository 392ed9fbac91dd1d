// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// True when the path names something whose last-modified time can be read. Never fails. The
// reader asks it before opening a file, the saves before asking to replace one.
bool FileExists(const QString& path);
