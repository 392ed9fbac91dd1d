// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileDialog.h"

#include <QList>
#include <QString>
#include <QStringList>

// Answers the file dialog from preset choices and records how it was asked.
class FakeFileDialog : public FileDialog {
public:
    struct Asked {
        bool save = false;
        QString title;
        QString filter;
        QString initialName;
        QString startFolder;
    };

    QStringList getOpenFileNames(const QString& title, const QString& filter) override {
        asked.append({false, title, filter, QString(), startFolder});
        return openAnswers.isEmpty() ? QStringList() : openAnswers.takeFirst();
    }
    QString getSaveFileName(const QString& title, const QString& filter,
                            const QString& initialName) override {
        asked.append({true, title, filter, initialName, startFolder});
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    void setStartFolder(const QString& folder) override { startFolder = folder; }

    QString startFolder;

    QList<QStringList> openAnswers; // one list per call; empty = cancelled
    QStringList saveAnswers;        // one path per call; empty = cancelled
    QList<Asked> asked;
};
