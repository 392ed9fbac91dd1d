#pragma once

#include <QString>

// The per-user settings store: strings under keys of the section "Tessaly" of "Quorvane".
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored string, or `defaultValue` when the key is absent.
    virtual QString ReadSetting(const QString& key, const QString& defaultValue) const = 0;
    // Stores at once: a program killed right after loses nothing.
    virtual void WriteSetting(const QString& key, const QString& value) = 0;
};
