// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Spreadsheet.h"

#include <QString>

#include <memory>

class Clock;
class Shell;

// The spreadsheet as an .xlsx file: every export becomes a workbook written in a working folder
// (by default the user's cache folder, subfolder "Tessaly"), named after the time of the export
// ("Results 2026-12-08 14-03-07.xlsx"), then opened with the desktop's default application for
// .xlsx files. The working folder is kept private to the user: one that is a link or belongs to
// someone else is refused. The workbook is made new through the checked folder's handle, never
// through a link left in it; a name that is taken gives the next one.
//
// A cell whose whole text is a plain decimal number becomes a number cell, as a spreadsheet
// given the typed text makes it; every other text stays text.
//
// Rows are streamed to disk as they are set (constant memory), so a sheet of a million rows
// costs no more memory than one row. Column widths are tracked while cells come in and applied
// when the columns are fitted; the file keeps them apart from the rows, so they may be set last.
class XlsxSpreadsheet : public Spreadsheet {
public:
    XlsxSpreadsheet(Shell& shell, const Clock& clock, QString folder = defaultFolder());

    std::unique_ptr<SpreadsheetApplication> createApplication() override;

    static QString defaultFolder();
    const QString& folder() const { return m_folder; }

private:
    Shell& m_shell;
    const Clock& m_clock;
    QString m_folder;
};
