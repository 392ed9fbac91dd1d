// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/CopyToClipboard.h"

#include "platform/Clipboard.h"
#include "platform/EventQueue.h"
#include "platform/MessageBoxService.h"
#include "results/ListData.h"
#include "results/OutputText.h"
#include "support/Progress.h"

#include <algorithm>
#include <vector>

namespace {

// By the numbers the error report shows.
namespace Step {
enum : int {
    CopyRows = 106,
    ShowMessage = 108,
};
} // namespace Step

} // namespace

void CopyListToClipboard(const ListData& list, Clipboard& clipboard, EventQueue& events,
                         Progress* progress) {
    if (list.rowCount() == 0)
        return;

    // One pass through the rows per column to measure them, and one to copy them.
    const int columns = list.columnCount();
    Progress unseen;
    Progress& told = progress ? *progress : unseen;
    told.activity = Progress::Activity::FittingTexts;
    told.total = list.rowCount() * (qint64(std::max(columns, 0)) + 1);
    told.done = 0;

    // ColumnWidths, over every row: unchecked rows widen the padding too.
    std::vector<qsizetype> columnWidths;
    columnWidths.reserve(static_cast<std::size_t>(columns > 0 ? columns : 0));
    for (int c = 1; c <= columns; ++c) {
        qsizetype width = 0;
        const qsizetype rows = list.rowCount(); // read again for every column
        for (qsizetype r = 1; r <= rows; ++r) {
            ++told.done;
            events.yield();
            width = std::max(width, list.cellLength(r, c));
        }
        columnWidths.push_back(width);
    }

    ClipboardLines lines;
    QByteArray scratch;
    const qsizetype rows = list.rowCount();
    for (qsizetype r = 1; r <= rows; ++r) {
        ++told.done;
        events.yield();
        if (!list.isChecked(r))
            continue;
        const int cells = list.columnCount();
        for (int c = 1; c <= cells; ++c) {
            events.yield();
            // A column the list gained while yielding has no width yet: no padding.
            const auto index = static_cast<std::size_t>(c - 1);
            const qsizetype width = index < columnWidths.size() ? columnWidths[index] : 0;
            lines.addCell(list.cellBytes(r, c, scratch), list.cellLength(r, c), width);
        }
        lines.endLine();
    }

    clipboard.clear();
    clipboard.setText(lines.text());
}

void CopyToClipboard::steps(CommandRun& run) {
    run.step(Step::CopyRows, [&] {
        CopyListToClipboard(m_subject, m_services.clipboard, m_services.events, &run.progress());
    });
    run.step(Step::ShowMessage, [&] { m_services.messages.inform(CopiedToClipboardText); });
}
