#pragma once

#include <QString>

class CommandRun;
class EventQueue;
class FileDialog;
class MessageBoxService;
class RowStore;
class SaveTarget;
class WindowPointer;

// What both save commands give the save dialog.
struct SaveDialogSettings {
    QString initialName;
    unsigned flags;
    QString title;
    QString filter;
};
inline const SaveDialogSettings saveDialogSettings{
    QStringLiteral("output.txt"), 0x280201u, QStringLiteral("Save"),
    QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|")};

QString overwriteQuestion(const QString& path);

inline const QString AnotherSaveRunningText =
    QStringLiteral("Another save is still being written. Please wait until it has finished.");
struct SaveServices {
    FileDialog& dialog;
    MessageBoxService& messages;
    WindowPointer& pointer;
    EventQueue& events;
};

// Steps 106 to 116 of both save commands: the save dialog with its settings. Empty when cancelled.
QString askSavePath(FileDialog& dialog, CommandRun& run);

// The description of the last failed file operation, as the error report shows it.
QString fileErrorText(int error, const QString& fallback);

// SaveTarget's open() and commit() for a step: a failure throws StepFailure with its description.
void openForSaving(SaveTarget& target, const QString& path);
void commitSaving(SaveTarget& target);

// "Save Results As Text File" (PushButton6_Click), steps 106 to 142: every row of the results,
// each followed by CR LF.
void saveResultsAsText(const RowStore& results, const SaveServices& services, CommandRun& run);
