// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/CodePage.h"
#include "extract/SourceText.h"

#include <QString>
#include <QStringList>

#include <cstddef>

// The lines of a file as the extraction streams them, read `chunk` bytes at a time, decoded.
inline QStringList streamedLines(const QString& path, std::size_t chunk) {
    QStringList lines;
    readSourceLines(
        path,
        [&](auto line) {
            if constexpr (sizeof(line[0]) == 1)
                lines << CodePage::decode(line);
            else
                lines << QString(reinterpret_cast<const QChar*>(line.data()),
                                 qsizetype(line.size()));
        },
        chunk);
    return lines;
}
