#pragma once

#include "extract/ExtractColumns.h"

#include <QList>
#include <QStringList>

// What an extraction reads: the listed files (every entry asked for is noted) and the settings,
// the same for every file.
class ListFiles : public FileListSource {
public:
    int entryCount() const override { return int(paths.size()); }
    std::optional<QString> entryText(int index) const override {
        requested << index;
        if (index < 1 || index > paths.size())
            return std::nullopt;
        return paths[index - 1];
    }
    QStringList paths;
    mutable QList<int> requested;
};

class FixedSettings : public SettingsSource {
public:
    ExtractionSettings snapshot() const override { return settings; }
    ExtractionSettings settings;
};
