// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class CommandRun;
class FileDialog;

// The dialog's flags, as the save commands hand them over: a read-only box, multiple selection,
// the explorer look and long names.
namespace SaveDialogFlag {
inline constexpr unsigned ReadOnly = 0x1;
inline constexpr unsigned AllowMultiSelect = 0x200;
inline constexpr unsigned Explorer = 0x80000;
inline constexpr unsigned LongNames = 0x200000;
} // namespace SaveDialogFlag

// What both save commands give the save dialog.
struct SaveDialogSettings {
    QString initialName;
    unsigned flags;
    QString title;
    QString filter;
};
inline const SaveDialogSettings saveDialogSettings{
    QStringLiteral("output.txt"),
    SaveDialogFlag::ReadOnly | SaveDialogFlag::AllowMultiSelect | SaveDialogFlag::Explorer |
        SaveDialogFlag::LongNames,
    QStringLiteral("Save"), QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|")};

// The steps of the save dialog both save commands begin with, by the numbers their error reports
// show.
namespace SaveDialogStep {
enum : int {
    SetInitialName = 106,
    SetFlags = 108,
    SetTitle = 110,
    SetFilter = 112,
    ShowDialog = 114,
    TakePath = 116,
};
} // namespace SaveDialogStep

// The save dialog with its settings, the first steps of both save commands. Empty when cancelled.
QString askSavePath(FileDialog& dialog, CommandRun& run);

// Asked before an existing file is replaced.
QString overwriteQuestion(const QString& path);
