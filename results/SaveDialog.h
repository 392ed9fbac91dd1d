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

// Steps 106 to 116 of both save commands: the save dialog with its settings. Empty when cancelled.
QString askSavePath(FileDialog& dialog, CommandRun& run);

// Asked before an existing file is replaced.
QString overwriteQuestion(const QString& path);
