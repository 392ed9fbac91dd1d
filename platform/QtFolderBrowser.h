// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FolderBrowser.h"

class QWidget;

// The folder browser over the given owner window: the prompt above a tree of the file system's
// folders (from its root, opened on the home folder), OK and Cancel. Links are shown as they
// are, never resolved, so the path returned is the one the user chose.
class QtFolderBrowser : public FolderBrowser {
public:
    explicit QtFolderBrowser(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }
    QString chooseFolder(const QString& prompt) override;

private:
    QWidget* m_owner;
};
