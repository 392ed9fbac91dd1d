// tessaly-extract: the extraction run as a command-line program. The rows go to standard output
// (or a file) in the bytes the results list's two save commands write.

#include "cli/CommandLine.h"
#include "cli/ConsoleServices.h"
#include "extract/ExtractionRun.h"
#include "results/OutputText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstdio>
#include <exception>
#include <memory>
#include <new>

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

class DiscardRows : public RowSink {
public:
    void appendUtf8Row(std::string_view) override {}
    void appendUtf16Row(std::u16string_view) override {}
};

// Where the rows go: standard output, or a file replaced only when the whole output is written.
class Output {
public:
    bool open(const std::optional<QString>& path) {
        if (!path) {
            m_name = QStringLiteral("standard output");
            auto out = std::make_unique<QFile>();
            // Unbuffered: the rows are gathered in the writer's own buffer already.
            if (!out->open(1, QIODevice::WriteOnly | QIODevice::Unbuffered,
                           QFileDevice::DontCloseHandle)) {
                m_error = out->errorString();
                return false;
            }
            m_device = std::move(out);
            return true;
        }
        m_name = *path;
        const QFileInfo info(*path);
        if (info.exists() && !info.isFile()) {
            // A device or a pipe (/dev/null, a FIFO): it cannot be replaced, only written to.
            // Renaming a finished file over it would turn a device into a plain file.
            auto direct = std::make_unique<QFile>(*path);
            if (info.isDir() || !direct->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                m_error = info.isDir() ? QStringLiteral("it is a folder") : direct->errorString();
                return false;
            }
            m_device = std::move(direct);
            return true;
        }
        // A file is written beside its target and renamed over it when complete, so that a
        // failed run never leaves a half-written file behind.
        auto file = std::make_unique<QSaveFile>(*path);
        file->setDirectWriteFallback(false);
        if (!file->open(QIODevice::WriteOnly)) {
            m_error = file->errorString();
            return false;
        }
        m_saveFile = file.get();
        m_device = std::move(file);
        return true;
    }

    QIODevice& device() { return *m_device; }

    bool commit() {
        if (m_saveFile && !m_saveFile->commit()) {
            m_error = m_saveFile->errorString();
            return false;
        }
        return true;
    }
    // Leaves a file given with -o as it was.
    void discard() {
        // The temporary file goes when the uncommitted QSaveFile does.
        if (m_saveFile)
            m_saveFile->cancelWriting();
    }

    void failed(const QString& error) { m_error = error; }
    void reportFailure() const {
        printErrorLine(ProgramName + QStringLiteral(": cannot write to ") + m_name +
                       QStringLiteral(": ") + m_error);
    }

private:
    std::unique_ptr<QFileDevice> m_device;
    QSaveFile* m_saveFile = nullptr;
    QString m_name;
    QString m_error;
};

int runTool(const CommandLine& line) {
    ConsoleMessages messages;
    ConsoleErrorReporter reporter;
    NoWindowPointer pointer;
    ArgumentFileList files(line.files);
    FixedSettings settings(line.settings);

    // Without files the run has nothing to write: it only says so.
    Output output;
    const bool writing = !line.files.isEmpty();
    if (writing && !output.open(line.outputPath)) {
        output.reportFailure();
        return ExitWithErrors;
    }

    // Rows stream out as they are found: there is one output encoding, so nothing need wait.
    DiscardRows discard;
    std::optional<RowWriter> streaming;
    RowSink* sink = &discard;
    if (writing) {
        streaming.emplace(output.device(), line.layout);
        sink = &*streaming;
    }

    ConsoleEvents events([&] { return streaming && streaming->hasFailed(); });
    const ExtractionRunServices services{files, settings, *sink, pointer, messages, events};
    RunOutcome outcome = RunOutcome::Completed;
    executeCommand(reporter, QStringLiteral("PushButton7_Click"),
                   [&](CommandRun& run) { outcome = runExtraction(services, run); });

    if (outcome != RunOutcome::Completed) {
        if (writing) {
            streaming->finish(); // whatever was found before the warning
            output.discard();
        }
        return ExitStopped;
    }

    if (!streaming->finish()) {
        output.failed(streaming->errorString());
        output.discard();
        output.reportFailure();
        return ExitWithErrors;
    }
    if (!output.commit()) {
        output.reportFailure();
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
