// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <QSettings>

#include <memory>

// The per-user settings store: section "Tessaly" of the organization "Quorvane", without an
// application name. On Linux that is $XDG_CONFIG_HOME/Quorvane.conf, section [Tessaly]; on
// Windows the registry key Software\Quorvane\Tessaly.
//
// The file is written whole at every change, so its size is what each change costs. A file far
// larger than the program's own values could make it (keys of its own typed in, or written by
// something else) is kept once as it is beside it, as "Quorvane.conf.bak" (or ".bak.2", ...),
// and goes on with the declared keys alone. A value longer than MaxValueLength is refused at
// reading, as if absent (and such a file, too, is kept aside first). A write of the value a key
// already holds writes nothing.
class QtSettingsStore : public SettingsStore {
public:
    // Longer values than any the program needs, and than a text box shows without strain.
    static constexpr qsizetype MaxValueLength = 65536;
    // Beyond what the program's keys come to, even with their longest values.
    static constexpr qint64 MaxFileSize = 1 << 20;

    QtSettingsStore();
    // A store kept in the given INI file; tests give each case a file of its own.
    explicit QtSettingsStore(const QString& iniFilePath);
    ~QtSettingsStore() override;

    QString ReadSetting(const QString& key, const QString& defaultValue) const override;
    void WriteSetting(const QString& key, const QString& value) override;
    void declareKeys(const QStringList& keys) override;

    // Where the values live (a file path, or a registry path on Windows).
    QString location() const override;
    // False once a write could not reach the disk.
    bool lastWriteSucceeded() const override { return m_lastWriteOk; }

private:
    struct FileState;
    bool fileIsAsSynced() const;
    void noteFileState();
    // Puts a second name on the file as it is; true once it has one.
    bool keepAside();
    // Writes the file anew with the lines of `keys` in the section alone, the old one kept aside,
    // when it holds any other line. True when the file holds no more than those lines now.
    bool keepOnlyLinesOf(const QStringList& keys);

    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<FileState> m_synced; // the file as this store last read or wrote it
    bool m_lastWriteOk = true;
    QString m_keptAside;
};
