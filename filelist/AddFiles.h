#pragma once

#include "support/Command.h"

#include <QString>

class FileListView;

// "Add File(s)": the open dialog, then every chosen file in the order the dialog gave them.
class AddFiles : public Command {
public:
    AddFiles(const CommandServices& services, QString reportName, FileListView& list)
        : Command(services, std::move(reportName)), m_list(list) {}

protected:
    void steps(CommandRun& run) override;

private:
    FileListView& m_list;
};

// "Clear List": empties the list without asking.
class ClearList : public Command {
public:
    ClearList(const CommandServices& services, QString reportName, FileListView& list)
        : Command(services, std::move(reportName)), m_list(list) {}

protected:
    void steps(CommandRun& run) override;

private:
    FileListView& m_list;
};

namespace FileListText {
inline const QString AddFilesTitle =
    QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
inline const QString AddFilesFilter =
    QStringLiteral("Text/HTML Files (*.txt;*.htm*)|*.txt;*.htm*|All Files (*.*)|*.*");
} // namespace FileListText
