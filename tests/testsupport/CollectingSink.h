// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/CodePage.h"
#include "extract/RowSink.h"

#include <QStringList>

// Keeps every appended row as text, remembering which ones came as UTF-16; the cells of a
// table's row are joined by "|".
class CollectingSink : public RowSink {
public:
    void appendUtf8Row(std::string_view bytes) override { keep(CodePage::decode(bytes)); }
    void appendUtf16Row(std::u16string_view units) override {
        // Not fromUtf16: that would drop a leading byte order mark, which is text here.
        keep(QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size())));
        ++utf16Rows;
    }
    std::uint64_t rowsReceived() const override { return std::uint64_t(rows.size()); }

    QStringList rows;
    int utf16Rows = 0;

private:
    void keep(const QString& text) {
        if (m_rowGoesOn)
            rows.last() += QLatin1Char('|') + text;
        else
            rows << text;
        m_rowGoesOn = rowContinued();
    }
    bool m_rowGoesOn = false;
};
