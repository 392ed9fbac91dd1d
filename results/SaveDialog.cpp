// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/SaveDialog.h"

#include "platform/FileDialog.h"
#include "support/CommandSteps.h"

QString askSavePath(FileDialog& dialog, CommandRun& run) {
    // Starts empty and takes each value from saveDialogSettings in a step of its own, so a failure
    // is reported under that step's number.
    SaveDialogSettings settings{};
    run.step(SaveDialogStep::SetInitialName,
             [&] { settings.initialName = saveDialogSettings.initialName; });
    run.step(SaveDialogStep::SetFlags, [&] { settings.flags = saveDialogSettings.flags; });
    run.step(SaveDialogStep::SetTitle, [&] { settings.title = saveDialogSettings.title; });
    run.step(SaveDialogStep::SetFilter, [&] { settings.filter = saveDialogSettings.filter; });
    QString chosen;
    run.step(SaveDialogStep::ShowDialog, [&] {
        chosen = dialog.getSaveFileName(settings.title, settings.filter, settings.initialName);
    });
    QString path;
    // The chosen name is handed over in its own step. A cancelled dialog leaves it empty, and
    // callers take that as no save.
    run.step(SaveDialogStep::TakePath, [&] { path = chosen; });
    return path;
}

QString overwriteQuestion(const QString& path) {
    return QStringLiteral("Are you sure you wish to overwrite ") + path + QStringLiteral(" ?");
}
