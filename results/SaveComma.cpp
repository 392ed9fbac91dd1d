#include "results/SaveComma.h"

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

std::u16string_view unitsOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The file's encoding, decided once before writing: the code page when every text that goes
// into the file fits it, else UTF-8 throughout.
OutputEncoding encodingFor(const ListData& list) {
    if (const auto* results = dynamic_cast<const RowStoreList*>(&list))
        return chooseOutputEncoding(results->store());
    return list.fitsCodePage() ? OutputEncoding::CodePage : OutputEncoding::Utf8WithBom;
}

// Texts and separators to the file, encoded; a failed write ends the writer with its error.
class CommaOutput {
public:
    CommaOutput(QIODevice& device, OutputEncoding encoding) : m_out(device), m_encoding(encoding) {}

    void text(const QString& text) {
        m_scratch.clear();
        m_replaced += appendEncodedRow(m_scratch, m_encoding, unitsOf(text));
        bytes(std::string_view(m_scratch.constData(), static_cast<std::size_t>(m_scratch.size())));
    }
    void bytes(std::string_view bytes) {
        if (bytes.empty())
            return;
        if (m_bomPending) {
            m_bomPending = false;
            if (m_encoding == OutputEncoding::Utf8WithBom)
                m_out.write(Utf8Bom);
        }
        errno = 0;
        m_out.write(bytes);
        check();
    }
    void finish() {
        errno = 0;
        m_out.flush();
        check();
    }
    std::size_t replaced() const { return m_replaced; }

private:
    void check() {
        if (m_out.hasFailed())
            throw StepFailure{fileErrorText(errno, m_out.errorString())};
    }

    BufferedWriter m_out;
    OutputEncoding m_encoding;
    QByteArray m_scratch;
    std::size_t m_replaced = 0;
    bool m_bomPending = true;
};

// The results list (one column) straight from its store, in the stored bytes.
void writeResultsCommaJoined(const RowStore& store, SaveTarget& target, OutputEncoding encoding,
                             EventQueue& events) {
    RowWriter writer(target.device(), encoding, RowLayout::CommaJoined);
    const qsizetype rows = store.size();
    for (qsizetype r = 1; r <= rows; ++r) {
        events.yield();
        if (r > store.size())
            throw StepFailure{ErrorText::IndexOutOfBounds};
        errno = 0;
        writer.writeRow(store, r - 1);
        if (writer.hasFailed())
            throw StepFailure{fileErrorText(errno, writer.errorString())};
    }
    errno = 0;
    if (!writer.finish())
        throw StepFailure{fileErrorText(errno, writer.errorString())};
    commitSaving(target);
    if (writer.replacedCharacters() > 0)
        throw StepFailure{CharactersReplacedText};
}

constexpr std::string_view Comma = ",";
constexpr std::string_view LineEnd = "\r\n";

} // namespace

void WriteCommaDelimited(const ListData& list, const QString& path, MessageBoxService& messages,
                         EventQueue& events) {
    if (FileExists(path) && !messages.askYesNo(overwriteQuestion(path)))
        return;

    const OutputEncoding encoding = encodingFor(list);
    SaveTarget target;
    openForSaving(target, path);
    if (const auto* results = dynamic_cast<const RowStoreList*>(&list)) {
        writeResultsCommaJoined(results->store(), target, encoding, events);
        return;
    }
    CommaOutput out(target.device(), encoding);

    const int headerColumns = list.columnCount();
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
        if (list.columnCount() > 1)
            out.bytes(LineEnd);
        else if (r != rows)
            out.bytes(Comma);
    }

    out.finish();
    commitSaving(target);
    if (out.replaced() > 0)
        throw StepFailure{CharactersReplacedText};
}

void saveListAsCommaDelimited(const ListData& list, const SaveServices& services, CommandRun& run) {
    const QString path = askSavePath(services.dialog, run);
    if (path.isEmpty()) // 118
        return;
    run.step(120, [&] { services.pointer.setPointer(PointerShape::Hourglass); });
    run.step(122, [&] { WriteCommaDelimited(list, path, services.messages, services.events); });
    run.step(124, [&] { services.pointer.setPointer(PointerShape::Arrow); });
}
