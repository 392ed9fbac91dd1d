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
    };

    QStringList getOpenFileNames(const QString& title, const QString& filter) override {
        asked.append({false, title, filter, QString()});
        return openAnswers.isEmpty() ? QStringList() : openAnswers.takeFirst();
    }
    QString getSaveFileName(const QString& title, const QString& filter,
                            const QString& initialName) override {
        asked.append({true, title, filter, initialName});
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }

    QList<QStringList> openAnswers; // one list per call; empty = cancelled
    QStringList saveAnswers;        // one path per call; empty = cancelled
    QList<Asked> asked;
};
