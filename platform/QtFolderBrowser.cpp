// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtFolderBrowser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

QString QtFolderBrowser::chooseFolder(const QString& prompt) {
    // The dialog lives on the stack, and every widget and the model below take it as parent, so
    // all of them go when it returns.
    QDialog dialog(m_owner);
    dialog.setWindowTitle(QStringLiteral("Browse For Folder"));
    dialog.resize(420, 460);

    // The prompt stands above the tree, where the user reads it before choosing.
    auto* text = new QLabel(prompt, &dialog);
    text->setObjectName(QStringLiteral("prompt"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);

    auto* model = new QFileSystemModel(&dialog);
    // Only folders and drives are listed, never files, "." or "..".
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Links stay unresolved, so filePath() below gives the link's own path.
    model->setResolveSymlinks(false);
    model->setReadOnly(true);
    // Setting the root path starts the model loading from the file system's root.
    model->setRootPath(QDir::rootPath());

    auto* tree = new QTreeView(&dialog);
    tree->setObjectName(QStringLiteral("folders"));
    tree->setModel(model);
    tree->setRootIndex(model->index(QDir::rootPath()));
    tree->setHeaderHidden(true);
    // The prompt names the tree, for a screen reader too.
    text->setBuddy(tree);
    tree->setAccessibleName(prompt);
    // Only the name column stays; size, type and date columns are hidden.
    for (int column = 1; column < model->columnCount(); ++column)
        tree->hideColumn(column);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // OK is enabled only while a folder is current, so an accepted dialog always has one.
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, ok,
                     [ok](const QModelIndex& current) { ok->setEnabled(current.isValid()); });

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(tree, 1);
    layout->addWidget(buttons);

    // It opens on the user's home folder.
    const QModelIndex home = model->index(QDir::homePath());
    tree->setCurrentIndex(home);
    tree->scrollTo(home);
    // When the home folder has no index, OK starts disabled until the user picks a folder.
    ok->setEnabled(home.isValid());

    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // An empty path gives the null QString. Any other path gets the platform's separators, so on
    // Windows "C:/Users" becomes "C:\Users".
    const QString chosen = model->filePath(tree->currentIndex());
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
}
