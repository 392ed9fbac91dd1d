#include "extract/RowSink.h"

void RowSink::appendRows(const RowBatch& batch, std::size_t first, std::size_t last,
                         std::int64_t firstLine) {
    const auto& rows = batch.rows();
    for (std::size_t i = first; i < last; ++i) {
        const RowBatch::Row& row = rows[i];
        setSourceLine(firstLine + row.line);
        if (row.text == RowBatch::Text::Utf16)
            appendUtf16Row(batch.units(row));
        else
            appendUtf8Row(batch.bytes(row));
    }
}
