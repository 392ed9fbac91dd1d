// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filelist/FolderRoutines.h"
#include "support/Command.h"

#include <QString>

class QLineEdit;
class QRadioButton;

// The settings controls the sample loader sets, as the user would set them.
struct SampleSettingsControls {
    QRadioButton* byPosition = nullptr;    // extraction by start and end position
    QRadioButton* startByNumber = nullptr; // start given as a number
    QRadioButton* endByNumber = nullptr;   // end given as a number
    QLineEdit* startNumberText = nullptr;
    QLineEdit* endNumberText = nullptr;
};

namespace SampleFilesText {
inline const QString FolderName = QStringLiteral("Samples");
inline const QString OpenFolderQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so that "
    "you can view them before working with them)?");
inline const QString StillLoading =
    QStringLiteral("The sample files are still being loaded. Please wait until it has finished.");
} // namespace SampleFilesText

// The folder beside the program that holds the sample files.
QString sampleFolder(const QString& programFolder);

// "Load Sample/Example Files": adds every sample file, offers to open their folder, and selects
// extraction by position from 4, five characters long. The samples ship in the sub-folder
// "Samples" of `programFolder`, the folder that holds the program.
class LoadSamples : public Command {
public:
    LoadSamples(const CommandServices& services, QString reportName, EntryAppender appendEntries,
                SampleSettingsControls controls, QString programFolder, CommandGate* gate = nullptr)
        : Command(services, std::move(reportName), gate), m_appendEntries(std::move(appendEntries)),
          m_controls(controls), m_programFolder(std::move(programFolder)) {}

protected:
    void steps(CommandRun& run) override;

private:
    EntryAppender m_appendEntries;
    SampleSettingsControls m_controls;
    QString m_programFolder;
};
