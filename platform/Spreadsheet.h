// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

// A spreadsheet application driven from the program: started anew for every export, it gets
// one new workbook whose first sheet is filled cell by cell. Every operation throws StepFailure
// (platform/StepFailure.h) when it fails.
//
// Cells must be set row by row, in increasing row order, columns in increasing order within a
// row: backends may stream the rows out as they come.
class SpreadsheetApplication {
public:
    // The size of a sheet; rows and columns are numbered from 1.
    static constexpr int SheetRows = 1048576;
    static constexpr int SheetColumns = 16384;

    virtual ~SpreadsheetApplication() = default;

    virtual void addWorkbook() = 0;
    // The user is to see the workbook: at once where the application can show it while it is
    // being filled, else as soon as it is complete (`finish`).
    virtual void makeVisible() = 0;
    virtual void setHeaderCell(int row, int column, const QString& text) = 0;
    // The text goes in as a user would type it, yet never as a formula: a plain decimal number
    // may become a number, anything else stays text.
    virtual void setCell(int row, int column, const QString& text) = 0;
    // Fits the width of every column to its longest text.
    virtual void fitColumns() = 0;
    // The filling is over: the application keeps the workbook and shows it when asked to.
    // Returns false when the workbook is complete but nothing could show it; `location()` then
    // says where it is.
    virtual bool finish() = 0;
    virtual QString location() const = 0;

    virtual int rowLimit() const { return SheetRows; }
    virtual int columnLimit() const { return SheetColumns; }
};

class Spreadsheet {
public:
    virtual ~Spreadsheet() = default;
    // Starts a new application; throws StepFailure when none can be started.
    virtual std::unique_ptr<SpreadsheetApplication> createApplication() = 0;
};
