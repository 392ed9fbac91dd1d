#pragma once

#include "platform/FolderBrowser.h"

class QWidget;

// FolderBrowser as the folder chooser of QFileDialog over the given owner window.
class QtFolderBrowser : public FolderBrowser {
public:
    explicit QtFolderBrowser(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }
    QString chooseFolder(const QString& prompt) override;

private:
    QWidget* m_owner;
};
