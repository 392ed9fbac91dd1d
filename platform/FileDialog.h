// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The common file dialog CommonDialog1, in open mode (several files) and in save mode.
// The Windows-style filter text ("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|") is handed
// over as the commands state it; the implementation translates it.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    // The chosen files in the order the dialog returned them; empty when cancelled.
    virtual QStringList getOpenFileNames(const QString& title, const QString& filter) = 0;
    // The chosen path; empty when cancelled. Never asks about overwriting: commands ask.
    virtual QString getSaveFileName(const QString& title, const QString& filter,
                                    const QString& initialName) = 0;
    // The folder the next dialog opens in; empty: the dialog's own choice. A dialog that always
    // opens in the same place ignores it.
    virtual void setStartFolder(const QString& folder) { (void)folder; }
};
