// tessaly-extract: the extraction run as a command-line program. The rows go to standard output
// (or a file) in the bytes the results list's two save commands write.

#include "cli/CommandLine.h"
#include "cli/ConsoleServices.h"
#include "extract/ExtractionRun.h"
#include "results/OutputText.h"
#include "results/RowStore.h"
#include "results/SaveTarget.h"

#include <QFile>
#include <QStringDecoder>

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

constexpr int ExitCompleted = 0;
constexpr int ExitWithErrors = 1; // errors reported, or the output could not be written
constexpr int ExitStopped = 2;    // a warning, no files, or a malformed command line

const QString ProgramName = QStringLiteral("tessaly-extract");

void printTo(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

// UTF-16 input is the only input whose rows may hold characters outside the code page, so only
// then must the rows wait until the output's encoding is known.
bool beginsLikeUtf16(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false; // the run meets the file itself and reports what is wrong with it
    char first = 0;
    if (file.read(&first, 1) != 1)
        return false;
    const auto byte = static_cast<unsigned char>(first);
    return byte == 0xFF || byte == 0xFE;
}

class DiscardRows : public RowSink {
public:
    void appendCodePageRow(std::string_view) override {}
    void appendUtf16Row(std::u16string_view) override {}
};

int runTool(const CommandLine& line) {
    ConsoleMessages messages;
    ConsoleErrorReporter reporter;
    NoWindowPointer pointer;
    ArgumentFileList files(line.files);
    FixedSettings settings(line.settings);

    // Without files the run has nothing to write: it only says so.
    SaveTarget output;
    const QString outputName = line.outputPath.value_or(QStringLiteral("standard output"));
    const auto cannotWrite = [&](const QString& why) {
        printErrorLine(ProgramName + QStringLiteral(": cannot write to ") + outputName +
                       QStringLiteral(": ") + why);
        return ExitWithErrors;
    };
    const bool writing = !line.files.isEmpty();
    if (writing &&
        !(line.outputPath ? output.open(*line.outputPath) : output.openHandle(STDOUT_FILENO)))
        return cannotWrite(output.errorString());

    bool holdRows = false;
    for (const auto& path : line.files)
        holdRows = holdRows || beginsLikeUtf16(path);

    DiscardRows discard;
    RowStore held;
    std::optional<RowWriter> streaming;
    RowSink* sink = &discard;
    if (writing && holdRows) {
        sink = &held;
    } else if (writing) {
        // Single-byte input gives code-page rows only: they stream out as they are found.
        streaming.emplace(output.device(), OutputEncoding::CodePage, line.layout);
        sink = &*streaming;
    }

    ConsoleEvents events([&] { return streaming && streaming->hasFailed(); });
    const ExtractionRunServices services{files, settings, *sink, pointer, messages, events};
    RunOutcome outcome = RunOutcome::Completed;
    executeCommand(reporter, QStringLiteral("PushButton7_Click"),
                   [&](CommandRun& run) { outcome = runExtraction(services, run); });

    if (outcome != RunOutcome::Completed) {
        if (writing) {
            if (streaming)
                streaming->finish(); // whatever was found before the warning
            output.discard();
        }
        return ExitStopped;
    }

    std::optional<RowWriter> afterwards;
    if (holdRows) {
        afterwards.emplace(output.device(), chooseOutputEncoding(held), line.layout);
        for (qsizetype i = 0, n = held.size(); i < n && !afterwards->hasFailed(); ++i)
            afterwards->writeRow(held, i);
    }
    RowWriter& writer = holdRows ? *afterwards : *streaming;
    if (!writer.finish()) {
        output.discard();
        return cannotWrite(writer.errorString());
    }
    if (!output.commit())
        return cannotWrite(output.errorString());
    if (writer.replacedCharacters() != 0) {
        // Only when an input file changed into UTF-16 while the run was under way.
        printErrorLine(ProgramName + QStringLiteral(": ") +
                       QString::number(writer.replacedCharacters()) +
                       QStringLiteral(" character(s) did not fit the output's code page and were "
                                      "written as \"?\""));
        return ExitWithErrors;
    }
    return reporter.reports() == 0 ? ExitCompleted : ExitWithErrors;
}

} // namespace

int main(int argc, char** argv) {
    try {
        // Arguments are UTF-8. One that is not cannot name its file or its marker faithfully
        // (the bytes would turn into U+FFFD), so it is refused rather than quietly missed.
        QStringList arguments;
        for (int i = 1; i < argc; ++i) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString argument = utf8(QByteArrayView(argv[i]));
            if (utf8.hasError()) {
                printErrorLine(ProgramName + QStringLiteral(": argument ") + QString::number(i) +
                               QStringLiteral(" is not UTF-8 text: ") + argument);
                printErrorLine(QStringLiteral("Try 'tessaly-extract --help'."));
                return ExitStopped;
            }
            arguments << argument;
        }

        const ParsedCommandLine parsed = parseCommandLine(arguments);
        switch (parsed.kind) {
        case ParsedCommandLine::Kind::Help:
            printTo(stdout, helpText());
            return ExitCompleted;
        case ParsedCommandLine::Kind::Malformed:
            printErrorLine(ProgramName + QStringLiteral(": ") + parsed.reason);
            printErrorLine(QStringLiteral("Try 'tessaly-extract --help'."));
            return ExitStopped;
        case ParsedCommandLine::Kind::Run:
            break;
        }
        return runTool(parsed.line);
    } catch (const std::bad_alloc&) {
        printErrorLine(ProgramName + QStringLiteral(": out of memory"));
    } catch (const std::exception& e) {
        printErrorLine(ProgramName + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
    }
    return ExitWithErrors;
}
