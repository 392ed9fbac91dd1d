// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileDialog.h"

class SettingsStore;

// The window's file dialog: the open dialog starts where the last files were added from, the
// save dialogs where the last save went, also after a restart (the folders live in the settings
// store).
class RememberingFileDialog : public FileDialog {
public:
    RememberingFileDialog(FileDialog& dialog, SettingsStore& settings)
        : m_dialog(dialog), m_settings(settings) {}

    QStringList getOpenFileNames(const QString& title, const QString& filter) override;
    QString getSaveFileName(const QString& title, const QString& filter,
                            const QString& initialName) override;
    void setStartFolder(const QString& folder) override { m_dialog.setStartFolder(folder); }

private:
    FileDialog& m_dialog;
    SettingsStore& m_settings;
};
