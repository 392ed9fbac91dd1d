// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractionSettings.h"

#include <QString>

#include <cstdint>
#include <optional>

// An entry's identity in the input file list: given when it is added, never given again. Entries
// are only ever added at the end of the list, so identities rise in list order, and an entry
// keeps its place among the others whatever is removed around it. 0 names no entry.
using EntryId = std::uint64_t;

struct ListedEntry {
    EntryId id = 0;
    QString path;
};

// The input file list as a run reads it: it follows the entries themselves, so that an entry
// removed before its turn is not read, one added during the run is read at its turn, and none
// still listed is skipped, whatever happens to the list meanwhile.
class FileListSource {
public:
    virtual ~FileListSource() = default;
    virtual int EntryCount() const = 0;
    // The first entry listed after the entry `id` (after 0: the first entry), whether or not
    // `id` is still listed; nothing when none follows.
    virtual std::optional<ListedEntry> entryAfter(EntryId id) const = 0;
    // How many entries are listed after the entry `id`.
    virtual int countAfter(EntryId id) const = 0;
};

// The settings controls, read afresh for every file.
class SettingsSource {
public:
    virtual ~SettingsSource() = default;
    virtual ExtractionSettings snapshot() const = 0;
};
