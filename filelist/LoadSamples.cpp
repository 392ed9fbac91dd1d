#include "filelist/LoadSamples.h"

#include "filelist/EntryPath.h"
#include "platform/MessageBoxService.h"
#include "platform/Shell.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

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
    run.step(100, [&] { names = ListFolderFiles(folder, QStringLiteral("*.*")); });

    // Every sample is listed, including names beginning with "~": they are ours.
    run.step(104, [&] {
        QStringList entries;
        entries.reserve(names.size());
        for (const QString& name : names)
            entries.append(entryFromFolderAndName(folder, name));
        if (!entries.isEmpty())
            m_appendEntries(entries);
    });

    bool open = false;
    run.step(106, [&] { open = services.messages.askYesNo(SampleFilesText::OpenFolderQuestion); });
    if (open)
        run.step(108, [&] { services.shell.openPath(folder); });

    // Set as the user would, so the controls' own handling stores the values and enables
    // the boxes that go with them.
    const SampleSettingsControls& c = m_controls;
    run.step(110, [&] { required(c.byPosition)->setChecked(true); });
    run.step(112, [&] { required(c.startByNumber)->setChecked(true); });
    run.step(114, [&] { required(c.endByNumber)->setChecked(true); });
    run.step(116, [&] { required(c.startNumberText)->setText(QStringLiteral("4")); });
    run.step(118, [&] { required(c.endNumberText)->setText(QStringLiteral("5")); });
}
