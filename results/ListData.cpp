#include "results/ListData.h"

#include "extract/CodePage.h"
#include "results/RowStore.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

namespace {

[[noreturn]] void outOfBounds() { throw StepFailure{ErrorText::IndexOutOfBounds}; }

bool fits(const QString& text) {
    return CodePage::fits(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                              static_cast<std::size_t>(text.size())));
}

} // namespace

QString ListData::cellText(qsizetype row, int column) const {
    if (column < 1)
        outOfBounds();
    return column == 1 ? rowText(row) : subItemText(row, column - 1);
}

qsizetype ListData::cellLength(qsizetype row, int column) const {
    return cellText(row, column).size();
}

bool ListData::fitsCodePage() const {
    const int columns = columnCount();
    for (int c = 1; c <= columns; ++c) {
        if (!fits(headerText(c)))
            return false;
    }
    const qsizetype rows = rowCount();
    for (qsizetype r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            if (!fits(cellText(r, c)))
                return false;
        }
    }
    return true;
}

qsizetype RowStoreList::indexOf(qsizetype row) const {
    if (row < 1 || row > m_store.size())
        outOfBounds();
    return row - 1;
}

QString RowStoreList::headerText(int column) const {
    if (column != 1)
        outOfBounds();
    return ResultsHeader;
}

qsizetype RowStoreList::rowCount() const { return m_store.size(); }

QString RowStoreList::rowText(qsizetype row) const { return m_store.text(indexOf(row)); }

QString RowStoreList::subItemText(qsizetype row, int) const {
    indexOf(row);
    outOfBounds(); // the results list has no sub-items
}

bool RowStoreList::isChecked(qsizetype row) const { return m_store.isChecked(indexOf(row)); }

qsizetype RowStoreList::cellLength(qsizetype row, int column) const {
    const qsizetype index = indexOf(row);
    if (column != 1)
        outOfBounds();
    return m_store.textLength(index);
}

bool RowStoreList::fitsCodePage() const { return !m_store.hasRowsOutsideCodePage(); }
