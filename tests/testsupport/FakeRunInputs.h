// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/RunInputs.h"

#include <QList>
#include <QStringList>

// What an extraction reads: the listed files, each with its identity as the window's list gives
// them (every entry handed out is noted, by its place, once), and the settings, the same for
// every file.
class ListFiles : public FileListSource {
public:
    void append(const QString& path) { entries.append({++lastId, path}); }
    // Removes the entry at a 1-based place, as the window's list does.
    void removeAt(qsizetype place) { entries.removeAt(place - 1); }
    qsizetype size() const { return entries.size(); }

    int EntryCount() const override { return int(entries.size()); }
    std::optional<ListedEntry> entryAfter(EntryId id) const override {
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries[i].id > id) {
                if (!requested.contains(int(i + 1)))
                    requested << int(i + 1);
                return entries[i];
            }
        return std::nullopt;
    }
    int countAfter(EntryId id) const override {
        int count = 0;
        for (const ListedEntry& entry : entries)
            count += entry.id > id ? 1 : 0;
        return count;
    }

    QList<ListedEntry> entries;
    EntryId lastId = 0;
    mutable QList<int> requested;
};

class FixedSettings : public SettingsSource {
public:
    ExtractionSettings snapshot() const override { return settings; }
    ExtractionSettings settings;
};
