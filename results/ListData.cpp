// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ListData.h"

#include "extract/CodePage.h"
#include "results/RowStore.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

namespace {

[[noreturn]] void outOfBounds() {
    throw StepFailure{ErrorText::IndexOutOfBounds};
}

} // namespace

// Column 1 is the row's text and column c above 1 is sub-item c - 1, so column 3 reads
// subItemText(row, 2). A column below 1 throws here; rows and sub-items are checked by the
// overrides.
QString ListData::cellText(qsizetype row, int column) const {
    if (column < 1)
        outOfBounds();
    return column == 1 ? rowText(row) : subItemText(row, column - 1);
}

// Builds the whole cell text only to count its UTF-16 units; lists that can count without building
// the text override this.
qsizetype ListData::cellLength(qsizetype row, int column) const {
    return cellText(row, column).size();
}

// The view points into `scratch`, so it stays valid only until `scratch` is assigned again, for
// example by the next call that passes the same buffer.
std::string_view ListData::cellBytes(qsizetype row, int column, QByteArray& scratch) const {
    scratch = CodePage::encode(cellText(row, column));
    return std::string_view(scratch.constData(), std::size_t(scratch.size()));
}

// Maps a 1-based list row to the store's 0-based index: row 1 gives index 0, and row 0 or a row
// past the end throws.
qsizetype RowStoreList::indexOf(qsizetype row) const {
    if (row < 1 || row > m_store.size())
        outOfBounds();
    return row - 1;
}

int RowStoreList::columnCount() const {
    return m_store.columnCount();
}

int RowStoreList::columnOf(int column) const {
    if (column < 1 || column > m_store.columnCount())
        outOfBounds();
    return column - 1;
}

QString RowStoreList::headerText(int column) const {
    return m_store.columnHeader(columnOf(column));
}

qsizetype RowStoreList::rowCount() const {
    return m_store.size();
}

QString RowStoreList::rowText(qsizetype row) const {
    const qsizetype index = indexOf(row);
    return m_store.columnText(index, 0);
}

// A sub-item below 1 throws before columnOf is reached. Sub-item s is list column s + 1, which is
// store column s, so sub-item 1 reads store column 1.
QString RowStoreList::subItemText(qsizetype row, int subItem) const {
    const qsizetype index = indexOf(row);
    if (subItem < 1)
        outOfBounds();
    return m_store.columnText(index, columnOf(subItem + 1));
}

bool RowStoreList::isChecked(qsizetype row) const {
    return m_store.isChecked(indexOf(row));
}

// Asks the store for the length, so no cell text is built to measure it.
qsizetype RowStoreList::cellLength(qsizetype row, int column) const {
    const qsizetype index = indexOf(row);
    return m_store.columnLength(index, columnOf(column));
}

std::string_view RowStoreList::cellBytes(qsizetype row, int column, QByteArray& scratch) const {
    const qsizetype index = indexOf(row);
    // A cell's bytes are kept in their output form already.
    return m_store.columnBytes(index, columnOf(column), scratch);
}
