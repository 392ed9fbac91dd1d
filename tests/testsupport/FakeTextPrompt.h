// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TextPrompt.h"

#include <QList>
#include <QString>

#include <deque>

// Answers prompts from a preset queue; an exhausted queue answers like Cancel.
class FakeTextPrompt : public TextPrompt {
public:
    struct Asked {
        QString prompt;
        QString title;
        QString defaultAnswer;
    };

    QString ask(const QString& prompt, const QString& title,
                const QString& defaultAnswer) override {
        asked.append({prompt, title, defaultAnswer});
        if (answers.empty())
            return QString();
        QString a = answers.front();
        answers.pop_front();
        return a;
    }

    QList<Asked> asked;
    std::deque<QString> answers;
};
