#pragma once

#include "platform/SettingsStore.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// A settings store in memory that also remembers every write in order.
class FakeSettingsStore : public SettingsStore {
public:
    QString ReadSetting(const QString& key, const QString& defaultValue) const override {
        ++reads;
        return values.value(key, defaultValue);
    }
    void WriteSetting(const QString& key, const QString& value) override {
        values.insert(key, value);
        writes.append({key, value});
    }

    QHash<QString, QString> values;
    QList<QPair<QString, QString>> writes;
    mutable int reads = 0;
};
