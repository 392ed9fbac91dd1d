// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/LoadSamples.h"

#include "filelist/EntryPath.h"
#include "platform/MessageBoxService.h"
#include "platform/Shell.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

// By the numbers the error report shows.
namespace Step {
enum : int {
    ListSamples = 100,
    AppendSamples = 104,
    AskToOpenFolder = 106,
    OpenFolder = 108,
    SelectByPosition = 110,
    SelectStartByNumber = 112,
    SelectEndByNumber = 114,
    SetStartNumber = 116,
    SetEndNumber = 118,
};
} // namespace Step

// A control left null in SampleSettingsControls fails the step it is used in with the
// invalid-argument text, instead of being dereferenced.
template <class Control> Control* required(Control* control) {
    if (!control)
        throw StepFailure{ErrorText::InvalidArgument};
    return control;
}

} // namespace

QString sampleFolder(const QString& programFolder) {
    return entryFromFolderAndName(programFolder, SampleFilesText::FolderName);
}

void LoadSamples::steps(CommandRun& run) {
    const CommandServices& services = m_services;
    const QString folder = sampleFolder(m_programFolder);
    QStringList names;
    // "*.*" lists every regular file, hidden ones included; no problem list is passed, so an
    // unreadable or missing Samples folder just gives no names.
    run.step(Step::ListSamples, [&] { names = ListFolderFiles(folder, QStringLiteral("*.*")); });

    // Every sample is listed, including names beginning with "~": they are ours.
    run.step(Step::AppendSamples, [&] {
        QStringList entries;
        entries.reserve(names.size());
        for (const QString& name : names)
            entries.append(entryFromFolderAndName(folder, name));
        // The appender is called only when there is at least one sample.
        if (!entries.isEmpty())
            m_appendEntries(entries);
    });

    bool open = false;
    run.step(Step::AskToOpenFolder,
             [&] { open = services.messages.askYesNo(SampleFilesText::OpenFolderQuestion); });
    // open becomes true only after askYesNo has returned yes, so the folder is opened only on that
    // answer.
    if (open)
        run.step(Step::OpenFolder, [&] { services.shell.openPath(folder); });

    // Set as the user would, so the controls' own handling stores the values and enables
    // the boxes that go with them.
    const SampleSettingsControls& c = m_controls;
    run.step(Step::SelectByPosition, [&] { required(c.byPosition)->setChecked(true); });
    run.step(Step::SelectStartByNumber, [&] { required(c.startByNumber)->setChecked(true); });
    run.step(Step::SelectEndByNumber, [&] { required(c.endByNumber)->setChecked(true); });
    // The start and end are set as text in their boxes, as the user would type them.
    run.step(Step::SetStartNumber,
             [&] { required(c.startNumberText)->setText(QStringLiteral("4")); });
    run.step(Step::SetEndNumber, [&] { required(c.endNumberText)->setText(QStringLiteral("5")); });
}
