// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

class MessageBoxService;

// The settings store as the window and its commands use it. It tells the store which keys the
// program keeps, and the first time in a run that a change cannot be saved it says so once,
// naming the file; the program goes on working with the change it could not keep. A failure met
// while the window loads is told once the window shows.
class WindowSettingsStore : public SettingsStore {
public:
    WindowSettingsStore(SettingsStore& store, MessageBoxService& boxes);

    QString ReadSetting(const QString& key, const QString& defaultValue) const override;
    void WriteSetting(const QString& key, const QString& value) override;
    bool lastWriteSucceeded() const override { return m_store.lastWriteSucceeded(); }
    QString location() const override { return m_store.location(); }

    // The window shows: from now on a failure is told when it happens.
    void startTelling();

private:
    void tell();

    SettingsStore& m_store;
    MessageBoxService& m_boxes;
    bool m_telling = false;
    bool m_failed = false;
    bool m_told = false;
};

namespace SettingsStoreText {
QString cannotBeSaved(const QString& location);
} // namespace SettingsStoreText
