// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractionSettings.h"
#include "extract/RowSink.h"

#include <QList>
#include <QStringList>

// A table that keeps each field at a comma as a column: its cells are headed "field 1" on.
inline ExtractionSettings fieldsAsColumns() {
    ExtractionSettings s;
    s.method = ExtractionMethod::ByDelimiter;
    s.delimiter = DelimiterChoice::Comma;
    s.fieldSplit = FieldSplit::FieldsAsColumns;
    return s;
}

// Rows of cells from "/d/a.txt", one by one as a run delivers them, each on the line of its place.
inline void appendCells(RowSink& sink, const QList<QStringList>& rows) {
    sink.beginFile(QStringLiteral("/d/a.txt"));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        sink.setSourceLine(r + 1);
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            sink.setRowContinued(c + 1 < rows[r].size());
            const QByteArray bytes = rows[r][c].toUtf8();
            sink.appendUtf8Row(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        }
    }
    sink.setRowContinued(false);
}
