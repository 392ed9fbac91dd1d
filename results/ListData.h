// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

class RowStore;

// A list read by the outputs: rows of cells under column headers, each row with a check mark.
// Rows and columns are numbered from 1. Cell (r, 1) is the row's text, cell (r, c) for c > 1 its
// sub-item c - 1. Reading a row, column or sub-item that does not exist (any more: the list may
// change while an output yields) throws StepFailure{"Index out of bounds"}.
class ListData {
public:
    virtual ~ListData() = default;

    virtual int columnCount() const = 0;
    virtual QString headerText(int column) const = 0;
    virtual qsizetype rowCount() const = 0;
    virtual QString rowText(qsizetype row) const = 0;
    virtual QString subItemText(qsizetype row, int subItem) const = 0;
    virtual bool isChecked(qsizetype row) const = 0;

    QString cellText(qsizetype row, int column) const;
    // The cell's length in UTF-16 code units; lists that know it without building the text say so.
    virtual qsizetype cellLength(qsizetype row, int column) const;
    // The cell's text in the bytes a text file holds it in (extract/CodePage.h), made in `scratch`
    // unless the list keeps them so already. The view lives until the next call.
    virtual std::string_view cellBytes(qsizetype row, int column, QByteArray& scratch) const;
    // Whether a comma-delimited file's header line has a comma after its last header too.
    virtual bool commaAfterLastHeader() const { return true; }
};

// The results list as a ListData: the store's columns over its rows (one column "Results" unless
// a table or the rows' sources are shown).
class RowStoreList final : public ListData {
public:
    explicit RowStoreList(const RowStore& store) : m_store(store) {}

    int columnCount() const override;
    QString headerText(int column) const override;
    qsizetype rowCount() const override;
    QString rowText(qsizetype row) const override;
    QString subItemText(qsizetype row, int subItem) const override;
    bool isChecked(qsizetype row) const override;
    qsizetype cellLength(qsizetype row, int column) const override;
    std::string_view cellBytes(qsizetype row, int column, QByteArray& scratch) const override;
    // The header line of a table's comma file is the one a table streamed from a run gets.
    bool commaAfterLastHeader() const override { return false; }

private:
    qsizetype indexOf(qsizetype row) const;
    // The store's 0-based column of a 1-based one.
    int columnOf(int column) const;

    const RowStore& m_store;
};

// The one column header of the results list.
inline const QString ResultsHeader = QStringLiteral("Results");
