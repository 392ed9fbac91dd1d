// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/SaveCommaDelimited.h"

#include "extract/CodePage.h"
#include "platform/EventQueue.h"
#include "platform/MessageBoxService.h"
#include "platform/WindowPointer.h"
#include "results/ListData.h"
#include "results/OutputText.h"
#include "results/SaveDialog.h"
#include "results/SaveFailure.h"
#include "results/SaveTarget.h"
#include "support/CommandSteps.h"
#include "support/FileExists.h"

#include <cerrno>

namespace {

// Texts and separators to the file; a failed write ends the writer with its error.
class CommaOutput {
public:
    explicit CommaOutput(QIODevice& device) : m_out(device) {}

    void text(const QString& text) {
        // Each header is encoded into the same scratch buffer, which is reused from field to
        // field.
        m_scratch = CodePage::encode(text);
        field(std::string_view(m_scratch.constData(), std::size_t(m_scratch.size())));
    }
    void cell(const ListData& list, qsizetype row, int column) {
        // cellBytes may build its bytes in m_scratch. field writes them at once, before the next
        // cell or header reuses the buffer.
        field(list.cellBytes(row, column, m_scratch));
    }
    void bytes(std::string_view bytes) {
        errno = 0;
        m_out.write(bytes);
        check();
    }
    void finish() {
        errno = 0;
        m_out.flush();
        check();
    }

private:
    void field(std::string_view bytes) {
        // Cleared first, so that the number read after a failed write belongs to that write and
        // not to an earlier one.
        errno = 0;
        writeCommaField(m_out, bytes);
        check();
    }
    void check() {
        if (m_out.hasFailed())
            throw StepFailure{fileErrorText(errno, m_out.errorString())};
    }

    BufferedWriter m_out;
    QByteArray m_scratch;
};

// The steps after the dialog, by the numbers the error report shows.
namespace Step {
// These numbers carry on from the save dialog's steps, which end at 116.
enum : int {
    ShowHourglass = 120,
    WriteFile = 122,
    ShowArrow = 124,
};
} // namespace Step

constexpr std::string_view Comma = ",";
constexpr std::string_view LineEnd = "\r\n";

} // namespace

void WriteCommaDelimited(const ListData& list, const QString& path, MessageBoxService& messages,
                         EventQueue& events, Progress* progress) {
    if (FileExists(path) && !messages.askYesNo(overwriteQuestion(path)))
        return;

    SaveTarget target;
    openForSaving(target, path);
    CommaOutput out(target.device());

    const int headerColumns = list.columnCount();
    if (headerColumns > 1) {
        const bool commaAfterLast = list.commaAfterLastHeader();
        for (int c = 1; c <= headerColumns; ++c) {
            out.text(list.headerText(c));
            // Headers H1 and H2 give "H1,H2\r\n", or "H1,H2,\r\n" when the list asks for a comma
            // after the last one.
            if (c != headerColumns || commaAfterLast)
                out.bytes(Comma);
        }
        out.bytes(LineEnd);
    }

    const qsizetype rows = list.rowCount();
    // With no caller to tell, the counts go to a local Progress, so the loop needs no test.
    Progress unseen;
    Progress& told = progress ? *progress : unseen;
    told.activity = Progress::Activity::Saving;
    told.total = rows;
    for (qsizetype r = 1; r <= rows; ++r) {
        // Set before the yield, so that whatever runs during it sees only the rows already
        // written: 0 of 3 while the first of three is still pending.
        told.done = r - 1;
        events.yield();
        // The column count is read afresh for every row and after every cell.
        for (int c = 1; c <= list.columnCount(); ++c) {
            out.cell(list, r, c);
            if (c != list.columnCount())
                out.bytes(Comma);
        }
        // With one column, rows x, y and z give "x,y,z", with no line end. With more columns, each
        // row ends in CR LF.
        if (list.columnCount() > 1)
            out.bytes(LineEnd);
        else if (r != rows)
            out.bytes(Comma);
    }

    out.finish();
    commitSaving(target);
    // Reached only when the commit succeeded, since every failure throws before this line.
    told.savedTo = path;
}

void SaveCommaDelimited::steps(CommandRun& run) {
    const CommandServices& services = m_services;
    const ListData& list = m_subject;
    const QString path = askSavePath(services.fileDialog, run);
    if (path.isEmpty())
        return;
    run.step(Step::ShowHourglass, [&] { services.pointer.setPointer(PointerShape::Hourglass); });
    run.step(Step::WriteFile, [&] {
        // The run's progress lets the rows written so far be shown while events run.
        WriteCommaDelimited(list, path, services.messages, services.events, &run.progress());
    });
    run.step(Step::ShowArrow, [&] { services.pointer.setPointer(PointerShape::Arrow); });
}
