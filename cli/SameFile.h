// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The FILE that is the very file (the same device and inode, whatever name or hard link reaches
// it) written through `outputHandle`, when that handle writes a plain file in place. Writing in
// place what is still to be read would overwrite bytes before the run reaches them.
std::optional<QString> inputThatIsTheOutput(const QStringList& files, int outputHandle);
