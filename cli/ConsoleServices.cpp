// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ConsoleServices.h"

#include <QDateTime>

#include <cstdio>

// Implements the console side of a run: each message or application-error report is one line
// written to standard error and flushed at once, the files named on the command line serve as the
// list of entries, the yield before each file throws CommandAborted once the stop check says so,
// and desktop-only services either do nothing or fail.
void printErrorLine(const QString& text) {
    QByteArray line = text.toUtf8();
    line.append('\n');
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
}

int ArgumentFileList::EntryCount() const {
    return int(m_files.size());
}

// Entry ids are one-based places: with two files, entryAfter(0) gives {1, first file} and
// entryAfter(2) gives none.
std::optional<ListedEntry> ArgumentFileList::entryAfter(EntryId id) const {
    if (id >= EntryId(m_files.size()))
        return std::nullopt;
    return ListedEntry{id + 1, m_files[qsizetype(id)]};
}

// Counts the files after id: with three files, countAfter(1) is 2.
int ArgumentFileList::countAfter(EntryId id) const {
    return id >= EntryId(m_files.size()) ? 0 : int(EntryId(m_files.size()) - id);
}

MessageAnswer ConsoleMessages::show(const QString& text, const QString&, MessageIcon,
                                    MessageButtons buttons) {
    printErrorLine(text);
    // Yes/No questions get Yes; every other button set gets Ok.
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

void ConsoleErrorReporter::reportApplicationError(const QString&, int step,
                                                  const QString& description) {
    ++m_reports;
    // Counts each report before writing its line.
    printErrorLine(description + QStringLiteral(" at line ") + QString::number(step));
}

void ConsoleEvents::yield() {
    if (m_shouldStop && m_shouldStop())
        throw CommandAborted{};
}

std::int64_t NoDesktop::monotonicMilliseconds() const {
    return 0;
}

QDateTime NoDesktop::now() const {
    return QDateTime::currentDateTime();
}

// Always fails as a step failure.
std::unique_ptr<SpreadsheetApplication> NoDesktop::createApplication() {
    throw StepFailure{QStringLiteral("There is no spreadsheet application here.")};
}
