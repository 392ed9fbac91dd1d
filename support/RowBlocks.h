// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <vector>

class QItemSelection;

// Rows `first` to `last` (0-based, both included).
struct RowRange {
    qsizetype first;
    qsizetype last;
    friend bool operator==(const RowRange&, const RowRange&) = default;
};

// The rows `selection` holds, as blocks in order, blocks that overlap or touch made one. Read from
// the selection's own ranges, never one index per row: ten million selected rows are one block.
std::vector<RowRange> selectedRowBlocks(const QItemSelection& selection);
