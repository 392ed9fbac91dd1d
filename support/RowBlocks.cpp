// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RowBlocks.h"

#include <QItemSelection>

#include <algorithm>

std::vector<RowRange> selectedRowBlocks(const QItemSelection& selection) {
    std::vector<RowRange> ranges;
    for (const QItemSelectionRange& range : selection)
        if (range.isValid())
            ranges.push_back({range.top(), range.bottom()});
    // Sorting by first row lets a single pass merge neighbours.
    std::sort(ranges.begin(), ranges.end(),
              [](const RowRange& a, const RowRange& b) { return a.first < b.first; });
    std::vector<RowRange> merged;
    for (const RowRange& range : ranges) {
        // Touching blocks merge too: rows 0-3 and 4-6 become 0-6. Taking the larger end keeps 0-9
        // when 2-5 lies inside it.
        if (!merged.empty() && range.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, range.last);
        else
            merged.push_back(range);
    }
    return merged;
}
