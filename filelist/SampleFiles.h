#pragma once

#include "filelist/AddFolder.h"

#include <QString>

class ErrorReporter;
class MessageBoxService;
class QLineEdit;
class QRadioButton;
class Shell;

// The settings controls the sample loader sets, as the user would set them.
struct SampleSettingsControls {
    QRadioButton* option5 = nullptr; // extraction by start and end position
    QRadioButton* option1 = nullptr; // start given as a number
    QRadioButton* option3 = nullptr; // end given as a number
    QLineEdit* text1 = nullptr;      // start number
    QLineEdit* text3 = nullptr;      // end number
};

struct SampleFilesServices {
    MessageBoxService& boxes;
    Shell& shell;
    ErrorReporter& reporter;
    EntryAppender appendEntries;
    SampleSettingsControls controls;
    // The folder that holds the program; the samples ship in its sub-folder "Samples".
    QString programFolder;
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
// extraction by position from 4, five characters long.
void PushButton11_Click(const SampleFilesServices& services);
