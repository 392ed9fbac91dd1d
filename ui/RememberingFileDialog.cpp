// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RememberingFileDialog.h"

#include "platform/SettingsStore.h"
#include "ui/SettingsKeys.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString folderOf(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

} // namespace

QStringList RememberingFileDialog::getOpenFileNames(const QString& title, const QString& filter) {
    // The stored folder is set as the start before the dialog opens; the key's fallback is used
    // when nothing is stored yet.
    const auto& key = SettingsKeys::AddFilesFolder;
    m_dialog.setStartFolder(m_settings.ReadSetting(key.key(), key.fallback()));
    const QStringList chosen = m_dialog.getOpenFileNames(title, filter);
    // A cancelled dialog returns an empty list and leaves the remembered folder as it was; only
    // the folder of the first chosen file is kept.
    if (!chosen.isEmpty())
        m_settings.WriteSetting(key.key(), folderOf(chosen.first()));
    return chosen;
}

QString RememberingFileDialog::getSaveFileName(const QString& title, const QString& filter,
                                               const QString& initialName) {
    const auto& key = SettingsKeys::SaveFolder;
    m_dialog.setStartFolder(m_settings.ReadSetting(key.key(), key.fallback()));
    const QString chosen = m_dialog.getSaveFileName(title, filter, initialName);
    // Same rule for saving: an empty name means cancelled, and the stored folder stays unchanged.
    if (!chosen.isEmpty())
        m_settings.WriteSetting(key.key(), folderOf(chosen));
    return chosen;
}
