#pragma once

#include "platform/SettingsStore.h"

#include <QSettings>

#include <memory>

// The per-user settings store: section "Tessaly" of the organization "Quorvane", without an
// application name. On Linux that is $XDG_CONFIG_HOME/Quorvane.conf, section [Tessaly]; on
// Windows the registry key Software\Quorvane\Tessaly.
class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore();
    // A store kept in the given INI file; tests give each case a file of its own.
    explicit QtSettingsStore(const QString& iniFilePath);
    ~QtSettingsStore() override;

    QString ReadSetting(const QString& key, const QString& defaultValue) const override;
    void WriteSetting(const QString& key, const QString& value) override;

    // Where the values live (a file path, or a registry path on Windows).
    QString location() const;
    // False once a write could not reach the disk.
    bool lastWriteSucceeded() const { return m_lastWriteOk; }

private:
    std::unique_ptr<QSettings> m_settings;
    bool m_lastWriteOk = true;
};
