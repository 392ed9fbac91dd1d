// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/ListData.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

#include <QList>
#include <QStringList>

// A list of any number of columns held in memory: headers, rows of cells, check marks.
class TableList : public ListData {
public:
    // cells[0] is the row's own text and cells[n] its n-th sub item.
    struct Row {
        QStringList cells;
        bool checked = true;
    };

    TableList() = default;
    explicit TableList(QStringList headerTexts) : headers(std::move(headerTexts)) {}

    // Returns the list itself so rows can be chained, e.g. TableList({"A", "B"}).add({"1",
    // "2"}).add({"3"}, false).
    TableList& add(QStringList cells, bool checked = true) {
        rows.append({std::move(cells), checked});
        return *this;
    }

    int columnCount() const override { return static_cast<int>(headers.size()); }
    // Columns count from 1; with two headers, 0 and 3 throw StepFailure with IndexOutOfBounds.
    QString headerText(int column) const override {
        if (column < 1 || column > headers.size())
            throw StepFailure{ErrorText::IndexOutOfBounds};
        return headers.at(column - 1);
    }
    qsizetype rowCount() const override { return rows.size(); }
    // A row added with no cells gives an empty text here rather than failing.
    QString rowText(qsizetype row) const override { return at(row).cells.value(0); }
    // Sub items run from 1 to one less than the header count, so three headers allow 1 and 2. A
    // row with fewer cells than headers gives empty text for the missing ones instead of throwing.
    QString subItemText(qsizetype row, int subItem) const override {
        const Row& r = at(row);
        if (subItem < 1 || subItem >= headers.size())
            throw StepFailure{ErrorText::IndexOutOfBounds};
        return r.cells.value(subItem);
    }
    bool isChecked(qsizetype row) const override { return at(row).checked; }

    QStringList headers;
    QList<Row> rows;

private:
    // Rows count from 1; 0 or anything past rows.size() throws. rowText, subItemText and isChecked
    // all go through here, so they share the same bounds.
    const Row& at(qsizetype row) const {
        if (row < 1 || row > rows.size())
            throw StepFailure{ErrorText::IndexOutOfBounds};
        return rows.at(row - 1);
    }
};
