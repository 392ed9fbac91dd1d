#include "platform/QtFolderBrowser.h"

#include <QDir>
#include <QFileDialog>

QString QtFolderBrowser::chooseFolder(const QString& prompt) {
    const QString chosen = QFileDialog::getExistingDirectory(
        m_owner, prompt, QString(), QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
}
