// SPDX-License-Identifier: GPL-3.0-or-later
// tessaly-extract: the extraction run as a command-line program. The rows go to standard output
// (or a file) in the bytes the results list's two save commands write.

#include "cli/CommandLine.h"
#include "cli/ConsoleServices.h"
#include "cli/SameFile.h"
#include "extract/ExtractColumns.h"
#include "extract/TableColumns.h"
#include "results/OutputText.h"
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
constexpr int ExitStopped = 2;    // a warning, or a malformed command line

const QString ProgramName = QStringLiteral("tessaly-extract");

void printTo(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

int runTool(const CommandLine& line) {
    ConsoleMessages messages;
    ConsoleErrorReporter reporter;
    NoWindowPointer pointer;
    // No FILE: standard input, as every line tool reads it.
    const QStringList inputs = line.files.isEmpty() ? QStringList{QStringLiteral("-")} : line.files;
    ArgumentFileList files(inputs);
    ArgumentSources sources;
    FixedSettings settings(line.settings);

    SaveTarget output;
    const QString outputName = line.outputPath.value_or(QStringLiteral("standard output"));
    const auto cannotWrite = [&](const QString& why) {
        printErrorLine(ProgramName + QStringLiteral(": cannot write to ") + outputName +
                       QStringLiteral(": ") + why);
        return ExitWithErrors;
    };
    if (!(line.outputPath ? output.open(*line.outputPath) : output.openHandle(STDOUT_FILENO)))
        return cannotWrite(output.errorString());
    // A file written in place (or through standard output) is never also read: the rows would
    // overwrite bytes the run has not reached yet. One written beside and renamed is safe.
    if (const auto same = inputThatIsTheOutput(inputs, output.directHandle())) {
        printErrorLine(ProgramName + QStringLiteral(": input file '") + *same +
                       QStringLiteral("' is also the output, which is written in place: the rows "
                                      "would overwrite it before it is read"));
        output.discard();
        return ExitStopped;
    }

    // Rows stream out as they are found: there is one output encoding, so nothing need wait.
    // Without -H and -n the rows go out untouched, as they always have.
    RowWriter streaming(
        output.device(), line.layout,
        RowPrefix{line.withFileName, line.lineNumbers, line.nullAfterFileName, true});
    // The rows stream, so a last open range of fields is headed once, whatever the rows hold.
    if (line.layout == RowLayout::CommaTable)
        streaming.writeHeader(cellHeaders(line.settings, 0));

    ConsoleEvents events([&] { return streaming.hasFailed(); });
    NoDesktop none;
    PipelineOptions options;
    options.threads = line.threads;
    options.opener = &sources;
    ExtractColumns extraction(consoleServices(messages, events, reporter, pointer, none),
                              ProgramName, files, settings, streaming, nullptr, options);
    extraction.start();
    const RunOutcome outcome = extraction.outcome();

    if (outcome != RunOutcome::Completed) {
        streaming.finish(); // whatever was found before the warning
        output.discard();
        return ExitStopped;
    }

    if (!streaming.finish()) {
        output.discard();
        return cannotWrite(streaming.errorString());
    }
    if (!output.commit())
        return cannotWrite(output.errorString());
    return reporter.reports() == 0 && sources.notOpenedCount() == 0 ? ExitCompleted
                                                                    : ExitWithErrors;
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
        case ParsedCommandLine::Kind::Version:
            printTo(stdout, ProgramName + QStringLiteral(" " TESSALY_VERSION "\n"));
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
