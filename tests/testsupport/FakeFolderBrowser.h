// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FolderBrowser.h"

#include <QString>
#include <QStringList>

#include <deque>

// Picks folders from a preset queue; an exhausted queue answers like Cancel.
class FakeFolderBrowser : public FolderBrowser {
public:
    QString chooseFolder(const QString& prompt) override {
        prompts.append(prompt);
        if (answers.empty())
            return QString();
        QString a = answers.front();
        answers.pop_front();
        return a;
    }

    QStringList prompts;
    std::deque<QString> answers;
};
