// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/Command.h"

#include <QString>

class Clipboard;
class EventQueue;
class ListData;
struct Progress;

// Puts the checked rows of `list` on the clipboard as text: every column but the last padded
// with spaces to its longest cell over all rows (checked or not), columns separated by TAB,
// trailing spaces removed, CR LF after every line. A list with no rows leaves the clipboard as it
// was. Errors (a row that vanished while yielding) throw StepFailure before the clipboard is
// touched. With `progress`, tells how far it has come through the rows.
void CopyListToClipboard(const ListData& list, Clipboard& clipboard, EventQueue& events,
                         Progress* progress = nullptr);

// "Copy Results To Clipboard": the checked rows to the clipboard, then a
// message that says so.
class CopyToClipboard : public CommandOn<const ListData> {
public:
    using CommandOn::CommandOn;

protected:
    void steps(CommandRun& run) override;
};

// The closing message of "Copy Results To Clipboard".
inline const QString CopiedToClipboardText =
    QStringLiteral("Results have been copied to the clipboard.\r\rClick a text area where you "
                   "normally type and press Ctrl+V to paste the clipboard.");
inline const QString StillCopyingText = QStringLiteral(
    "The results are still being copied to the clipboard. Please wait until it has finished.");
