// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileDialog.h"

// The file dialog, Qt's own (the same look on every desktop). It opens in the start folder it
// was given, or in the home folder when that is empty or gone.
class QtFileDialog : public FileDialog {
public:
    QStringList getOpenFileNames(const QString& title, const QString& filter) override;
    QString getSaveFileName(const QString& title, const QString& filter,
                            const QString& initialName) override;
    void setStartFolder(const QString& folder) override { m_startFolder = folder; }

    // "Text Files (*.txt;*.htm*)|*.txt;*.htm*|All Files (*.*)|*.*|" becomes
    // "Text Files (*.txt *.htm*);;All Files (*)": pairs of name and patterns, the patterns
    // separated by blanks, "*.*" meaning every file (also files without an extension).
    static QString translateFilter(const QString& windowsFilter);

private:
    QString startFolder() const;

    QString m_startFolder;
};
