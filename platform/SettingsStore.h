// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The per-user settings store: strings under keys of the section "Tessaly" of "Quorvane".
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored string, or `defaultValue` when the key is absent.
    virtual QString ReadSetting(const QString& key, const QString& defaultValue) const = 0;
    // Stores at once: a program killed right after loses nothing.
    virtual void WriteSetting(const QString& key, const QString& value) = 0;

    // Every key the program keeps, told once before the first is read. A store that has grown
    // beyond what the program could have written may keep only these from then on, the rest
    // saved aside.
    virtual void declareKeys(const QStringList& /*keys*/) {}
    // False once a write could not be kept.
    virtual bool lastWriteSucceeded() const { return true; }
    // Where the values live, as the user would look for them.
    virtual QString location() const { return {}; }
};
