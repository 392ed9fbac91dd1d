#include "results/SaveDialog.h"

#include "platform/FileDialog.h"
#include "support/CommandSteps.h"

QString askSavePath(FileDialog& dialog, CommandRun& run) {
    SaveDialogSettings settings{};
    run.step(106, [&] { settings.initialName = saveDialogSettings.initialName; });
    run.step(108, [&] { settings.flags = saveDialogSettings.flags; });
    run.step(110, [&] { settings.title = saveDialogSettings.title; });
    run.step(112, [&] { settings.filter = saveDialogSettings.filter; });
    QString chosen;
    run.step(114, [&] {
        chosen = dialog.getSaveFileName(settings.title, settings.filter, settings.initialName);
    });
    QString path;
    run.step(116, [&] { path = chosen; });
    return path;
}

QString overwriteQuestion(const QString& path) {
    return QStringLiteral("Are you sure you wish to overwrite ") + path + QStringLiteral(" ?");
}
