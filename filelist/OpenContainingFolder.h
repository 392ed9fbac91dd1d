// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/Command.h"

#include <QString>

class FileListView;

// "Open Containing Folder" (the file list's context menu): the folder that holds the highlighted
// entry's file, opened by the desktop. A folder that is gone, or that nothing could open, is said
// so; no entry highlighted: nothing happens.
class OpenContainingFolder : public CommandOn<FileListView> {
public:
    using CommandOn::CommandOn;

protected:
    void steps(CommandRun& run) override;
};

namespace FileListText {
// "The folder “/data” does not exist (any more)." and "... could not be opened."
QString folderMissing(const QString& folder);
QString folderNotOpened(const QString& folder);
} // namespace FileListText
