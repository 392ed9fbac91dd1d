/*
 * Saves a list as comma-delimited text, in four numbered steps: the save dialog, then the
 * hourglass, the write and the arrow. WriteCommaDelimited asks before replacing an existing file
 * and opens a SaveTarget. A RowStoreList goes to the row writer; any other list goes cell by cell
 * through CommaOutput, which encodes each text and quotes it through writeCommaField. Each failed
 * write throws a StepFailure with its fileErrorText. The file is committed only after the last
 * byte is written.
 */
#include "results/SaveComma.h"

#include "extract/CodePage.h"
#include "extract/SourceText.h"
#include "platform/EventQueue.h"
#include "platform/MessageBoxService.h"
#include "platform/WindowPointer.h"
#include "results/ListData.h"
#include "results/OutputText.h"
#include "results/RowStore.h"
#include "results/SaveTarget.h"
#include "results/SaveTextCommand.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

#include <cerrno>

namespace {

// Texts and separators to the file; a failed write ends the writer with its error.
class CommaOutput {
public:
    explicit CommaOutput(QIODevice& device) : m_out(device) {}

    void text(const QString& text) {
        const QByteArray bytes = CodePage::encode(text);
        // Cleared first, so that the number read after a failed write belongs to that write and
        // not to an earlier call.
        errno = 0;
        writeCommaField(
            m_out, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        check();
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
    void check() {
        if (m_out.hasFailed())
            throw StepFailure{fileErrorText(errno, m_out.errorString())};
    }

    BufferedWriter m_out;
};

// The results list (one column) straight from its store, in the stored bytes.
void writeResultsCommaJoined(const RowStore& store, SaveTarget& target, EventQueue& events) {
    RowWriter writer(target.device(), RowLayout::CommaJoined);
    const qsizetype rows = store.size();
    for (qsizetype r = 1; r <= rows; ++r) {
        events.yield();
        // Each yield lets other events run; if rows are removed meanwhile, a row still to be
        // written may be gone, and the save stops rather than read past the store's end.
        if (r > store.size())
            throw StepFailure{ErrorText::IndexOutOfBounds};
        errno = 0;
        // The loop counts from 1, as the list does, while the store counts from 0.
        writer.writeRow(store, r - 1);
        if (writer.hasFailed())
            throw StepFailure{fileErrorText(errno, writer.errorString())};
    }
    errno = 0;
    if (!writer.finish())
        throw StepFailure{fileErrorText(errno, writer.errorString())};
    commitSaving(target);
}

constexpr std::string_view Comma = ",";
constexpr std::string_view LineEnd = "\r\n";

} // namespace

void WriteCommaDelimited(const ListData& list, const QString& path, MessageBoxService& messages,
                         EventQueue& events) {
    if (FileExists(path) && !messages.askYesNo(overwriteQuestion(path)))
        return;

    SaveTarget target;
    openForSaving(target, path);
    // Any other list is written below, cell by cell, through its texts.
    if (const auto* results = dynamic_cast<const RowStoreList*>(&list)) {
        writeResultsCommaJoined(results->store(), target, events);
        return;
    }
    CommaOutput out(target.device());

    const int headerColumns = list.columnCount();
    // A single column has no header line. Every header is followed by a comma, the last one too:
    // headers H1 and H2 give "H1,H2,\r\n".
    if (headerColumns > 1) {
        for (int c = 1; c <= headerColumns; ++c) {
            out.text(list.headerText(c));
            out.bytes(Comma);
        }
        out.bytes(LineEnd);
    }

    const qsizetype rows = list.rowCount();
    for (qsizetype r = 1; r <= rows; ++r) {
        events.yield();
        // The column count is read afresh for every row and after every cell.
        for (int c = 1; c <= list.columnCount(); ++c) {
            out.text(list.cellText(r, c));
            if (c != list.columnCount())
                out.bytes(Comma);
        }
        // Two columns with rows A B and C D give "A,B\r\nC,D\r\n". One column with rows x, y and z
        // gives "x,y,z", with commas between rows and no line end.
        if (list.columnCount() > 1)
            out.bytes(LineEnd);
        else if (r != rows)
            out.bytes(Comma);
    }

    out.finish();
    commitSaving(target);
}

void saveListAsCommaDelimited(const ListData& list, const SaveServices& services, CommandRun& run) {
    const QString path = askSavePath(services.dialog, run);
    if (path.isEmpty()) // 118
        return;
    run.step(120, [&] { services.pointer.setPointer(PointerShape::Hourglass); });
    run.step(122, [&] { WriteCommaDelimited(list, path, services.messages, services.events); });
    run.step(124, [&] { services.pointer.setPointer(PointerShape::Arrow); });
}
