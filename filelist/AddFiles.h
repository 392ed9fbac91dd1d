// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/Command.h"

#include <QString>

class FileListView;

// "Add File(s)": the open dialog, then every chosen file in the order the dialog gave them.
class AddFiles : public CommandOn<FileListView> {
public:
    using CommandOn::CommandOn;

protected:
    void steps(CommandRun& run) override;
};

// "Clear List": empties the list without asking.
class ClearList : public CommandOn<FileListView> {
public:
    using CommandOn::CommandOn;

protected:
    void steps(CommandRun& run) override;
};

namespace FileListText {
inline const QString AddFilesTitle =
    QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
inline const QString AddFilesFilter =
    QStringLiteral("Text/HTML Files (*.txt;*.htm*)|*.txt;*.htm*|All Files (*.*)|*.*");
} // namespace FileListText
