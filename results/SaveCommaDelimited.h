// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/Command.h"

#include <QString>

class EventQueue;
class ListData;
class MessageBoxService;
struct Progress;

// Writes `list` to `path` as comma-delimited text. Several columns: a header line (every header
// followed by ",", the last only when the list wants it so), then one line per row, cells joined by
// ",", each line ending in CR LF. One column: every row's text on one line, joined by ",", with no
// line end. A text holding a comma, a double quote, CR or LF is quoted (writeCommaField), so the
// file reads back as it was. An existing file is replaced only when the user says Yes to the
// overwrite question, and only once everything is written. Every failure throws StepFailure; the
// old file then stays as it was, as it does when a yield ends the command. With `progress`, tells
// the rows written of all.
void WriteCommaDelimited(const ListData& list, const QString& path, MessageBoxService& messages,
                         EventQueue& events, Progress* progress = nullptr);

// "Save As Comma Delim. Text File".
class SaveCommaDelimited : public CommandOn<const ListData> {
public:
    using CommandOn::CommandOn;

protected:
    void steps(CommandRun& run) override;
};
