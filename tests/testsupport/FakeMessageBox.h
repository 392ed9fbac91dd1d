// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MessageBoxService.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>

// Records every box instead of showing it; answers from a preset queue (Yes/OK by default).
class FakeMessageBox : public MessageBoxService {
public:
    // One record per call to show(), kept in call order with the arguments exactly as passed, so a
    // test can check title, icon and buttons as well as the text.
    struct Shown {
        QString text;
        QString title;
        MessageIcon icon;
        MessageButtons buttons;
    };

    // The box is recorded and onShow sees the stored record before any answer is chosen, so a
    // callback can act as if the box were up. Queued answers are used first; after that YesNo
    // gives Yes and every other button set gives Ok. Example: after one setNextAnswer(No), two
    // YesNo boxes answer No, then Yes.
    MessageAnswer show(const QString& text, const QString& title, MessageIcon icon,
                       MessageButtons buttons) override {
        shown.append({text, title, icon, buttons});
        if (onShow)
            onShow(shown.last());
        if (!answers.empty()) {
            const auto a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }

    // Answers go to the back of the queue, so they are used in the order set, one per show().
    void setNextAnswer(MessageAnswer answer) { answers.push_back(answer); }
    // Only the texts, in the order shown.
    QStringList texts() const {
        QStringList out;
        for (const auto& s : shown)
            out << s.text;
        return out;
    }

    QList<Shown> shown;
    std::deque<MessageAnswer> answers;
    std::function<void(const Shown&)> onShow;
};
