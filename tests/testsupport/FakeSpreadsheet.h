// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Spreadsheet.h"
#include "support/CommandSteps.h"

#include <QStringList>

#include <memory>

// Records what an export asks of the spreadsheet, one line per call ("create", "workbook",
// "visible", "header A1=Results", "cell A2=10", "fit", "finish"), so tests compare the whole
// conversation. Failures and a small sheet can be preset.
class FakeSpreadsheet : public Spreadsheet {
public:
    std::unique_ptr<SpreadsheetApplication> createApplication() override {
        calls << QStringLiteral("create");
        if (failCreate)
            throw StepFailure{QStringLiteral("No spreadsheet application")};
        return std::make_unique<App>(*this);
    }

    static QString address(int row, int column) {
        QString letters;
        for (int c = column; c > 0; c = (c - 1) / 26)
            letters.prepend(QChar(u'A' + (c - 1) % 26));
        return letters + QString::number(row);
    }

    QStringList calls;
    bool failCreate = false;
    bool failWorkbook = false;
    bool failFit = false;
    bool showFails = false; // finish() reports that nothing could show the workbook
    QString failCellText;   // a cell with this text cannot be set
    int rowLimit = SpreadsheetApplication::SheetRows;
    int columnLimit = SpreadsheetApplication::SheetColumns;

private:
    class App : public SpreadsheetApplication {
    public:
        explicit App(FakeSpreadsheet& owner) : m_owner(owner) {}
        void addWorkbook() override {
            m_owner.calls << QStringLiteral("workbook");
            if (m_owner.failWorkbook)
                throw StepFailure{QStringLiteral("No workbook")};
        }
        void makeVisible() override { m_owner.calls << QStringLiteral("visible"); }
        void setHeaderCell(int row, int column, const QString& text) override {
            m_owner.calls << QStringLiteral("header ") + address(row, column) + u'=' + text;
        }
        void setCell(int row, int column, const QString& text) override {
            if (!m_owner.failCellText.isNull() && text == m_owner.failCellText)
                throw StepFailure{QStringLiteral("Cell refused")};
            m_owner.calls << QStringLiteral("cell ") + address(row, column) + u'=' + text;
        }
        void fitColumns() override {
            m_owner.calls << QStringLiteral("fit");
            if (m_owner.failFit)
                throw StepFailure{QStringLiteral("Cannot fit")};
        }
        bool finish() override {
            m_owner.calls << QStringLiteral("finish");
            return !m_owner.showFails;
        }
        QString location() const override { return QStringLiteral("/tmp/Tessaly/Results.xlsx"); }
        int rowLimit() const override { return m_owner.rowLimit; }
        int columnLimit() const override { return m_owner.columnLimit; }

    private:
        FakeSpreadsheet& m_owner;
    };
};
