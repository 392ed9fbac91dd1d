#pragma once

#include <QString>

class ErrorReporter;
class FileDialog;
class FileListView;

// The buttons under the input file list that fill and empty it.
class FileListCommands {
public:
    FileListCommands(FileListView& list, FileDialog& dialog, ErrorReporter& reporter)
        : m_list(list), m_dialog(dialog), m_reporter(reporter) {}

    // "Add File(s)": the open dialog, then every chosen file in the order the dialog gave them.
    void PushButton1_Click();
    // "Clear List": empties the list without asking.
    void PushButton3_Click();

private:
    FileListView& m_list;
    FileDialog& m_dialog;
    ErrorReporter& m_reporter;
};

namespace FileListText {
inline const QString AddFilesTitle =
    QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
inline const QString AddFilesFilter =
    QStringLiteral("Text/HTML Files (*.txt;*.htm*)|*.txt;*.htm*|All Files (*.*)|*.*");
} // namespace FileListText
