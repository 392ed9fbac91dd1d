// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowSettingsStore.h"

#include "platform/MessageBoxService.h"
#include "ui/SettingsKeys.h"

#include <QDir>

// An empty location gives a generic phrase instead of a path; a path is shown with the platform's
// native separators, and \r separates the lines of the text.
QString SettingsStoreText::cannotBeSaved(const QString& location) {
    const QString where = location.isEmpty() ? QStringLiteral("the settings store")
                                             : QDir::toNativeSeparators(location);
    return QStringLiteral("Your settings cannot be saved in\r") + where +
           QStringLiteral("\r\rTessaly goes on working, but the changes you make to its "
                          "settings will not be there at the next start.");
}

WindowSettingsStore::WindowSettingsStore(SettingsStore& store, MessageBoxService& boxes)
    : m_store(store), m_boxes(boxes) {
    // Keys are declared in the constructor, so the store knows them before any read or write
    // passes through.
    m_store.declareKeys(SettingsKeys::all());
}

QString WindowSettingsStore::ReadSetting(const QString& key, const QString& defaultValue) const {
    return m_store.ReadSetting(key, defaultValue);
}

void WindowSettingsStore::WriteSetting(const QString& key, const QString& value) {
    m_store.WriteSetting(key, value);
    // The failure is kept in m_failed even before startTelling, so tell can still report it later.
    if (!m_store.lastWriteSucceeded()) {
        m_failed = true;
        tell();
    }
}

void WindowSettingsStore::startTelling() {
    m_telling = true;
    // Reports a failure recorded while the window loaded, if there was one.
    tell();
}

void WindowSettingsStore::tell() {
    // Tells only after startTelling, only after a failed write, and at most once for this object.
    if (!m_telling || !m_failed || m_told)
        return;
    m_told = true; // before the box: a change made while it shows is not told again
    m_boxes.warn(SettingsStoreText::cannotBeSaved(m_store.location()));
}
