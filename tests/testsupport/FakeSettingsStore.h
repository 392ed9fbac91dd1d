// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// A settings store in memory that also remembers every write in order. While `failing`, writes
// are remembered but not kept, and the store says so.
class FakeSettingsStore : public SettingsStore {
public:
    QString ReadSetting(const QString& key, const QString& defaultValue) const override {
        ++reads;
        return values.value(key, defaultValue);
    }
    void WriteSetting(const QString& key, const QString& value) override {
        if (!failing)
            values.insert(key, value);
        lastWriteOk = !failing;
        writes.append({key, value});
    }
    void declareKeys(const QStringList& keys) override { declared = keys; }
    bool lastWriteSucceeded() const override { return lastWriteOk; }
    QString location() const override { return path; }

    QHash<QString, QString> values;
    QList<QPair<QString, QString>> writes;
    mutable int reads = 0;
    bool failing = false;
    bool lastWriteOk = true;
    QString path = QStringLiteral("/home/user/.config/Quorvane.conf");
    QStringList declared;
};
