// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The one rule for turning a folder and a file name into a list entry: folder, the native
// separator, name; then the separator doubled by a folder that is a root, which already ends
// in one ("C:\" on Windows, "/" here), is made single again. Every command that lists files
// found in a folder builds its entries here, so they all read alike.
QString entryFromFolderAndName(const QString& folder, const QString& name);

// The repair alone, for an entry text that was joined elsewhere.
QString repairEntryPath(QString entry);
