// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clipboard.h"

#include <QStringList>

// A clipboard in memory that remembers every operation in order ("clear", "set:<text>").
class FakeClipboard : public Clipboard {
public:
    void clear() override {
        text.clear();
        operations << QStringLiteral("clear");
    }
    void setText(const QString& value) override {
        text = value;
        operations << QStringLiteral("set:") + value;
    }

    QString text = QStringLiteral("(previous content)");
    QStringList operations;
};
