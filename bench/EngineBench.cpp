// Throughput of the extraction engine on generated data, and the same work done by the usual
// command-line tools on the same file, in the same run. Not a test: figures to read and compare.
//
//   tessaly-bench [--size-mb N] [--dir FOLDER] [--keep]
//
// Prints MB/s for the line split alone, the decode alone, the delimiter method and the four
// position cases; then seconds, ratio to `wc -l` and peak memory for tessaly-extract, mawk and cut.

#include "extract/CodePage.h"
#include "extract/ExtractionRun.h"
#include "extract/RowSink.h"
#include "extract/SourceText.h"
#include "platform/EventQueue.h"
#include "platform/MessageBoxService.h"
#include "platform/WindowPointer.h"
#include "support/CommandSteps.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Rows are counted, not kept: the engine's own cost is what is measured here.
class CountingSink : public RowSink {
public:
    void appendCodePageRow(std::string_view bytes) override {
        ++rows;
        bytesOut += bytes.size();
    }
    void appendUtf16Row(std::u16string_view units) override {
        ++rows;
        bytesOut += units.size();
    }
    std::uint64_t rows = 0;
    std::uint64_t bytesOut = 0;
};

class Quiet : public MessageBoxService, public EventQueue, public ErrorReporter {
public:
    MessageAnswer show(const QString& text, const QString&, MessageIcon, MessageButtons) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return MessageAnswer::Ok;
    }
    void yield() override {}
    void reportApplicationError(const QString&, int step, const QString& d) override {
        std::fprintf(stderr, "error: %s at line %d\n", qPrintable(d), step);
    }
};

class OneFile : public FileListSource {
public:
    explicit OneFile(QString p) : path(std::move(p)) {}
    int entryCount() const override { return 1; }
    std::optional<QString> entryText(int) const override { return path; }
    QString path;
};

class Fixed : public SettingsSource {
public:
    ExtractionSettings snapshot() const override { return settings; }
    ExtractionSettings settings;
};

// A CSV of short fields: ids, names, quantities, prices, dates; about 60 bytes a line.
void generate(const QString& path, qint64 bytes) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    static const char* names[] = {"widget", "gadget", "sprocket", "flange", "gizmo", "doohickey"};
    std::string block;
    std::uint64_t n = 0;
    qint64 written = 0;
    char line[160];
    while (written < bytes) {
        block.clear();
        while (block.size() < (1u << 20)) {
            const int len = std::snprintf(line, sizeof line, "%08llu,%s-%llu,%llu,%llu.%02llu,2026-%02llu-%02llu,ok\n",
                                          (unsigned long long)n, names[n % 6],
                                          (unsigned long long)(n * 7 % 1000),
                                          (unsigned long long)(n % 97),
                                          (unsigned long long)(n * 13 % 1000),
                                          (unsigned long long)(n % 100),
                                          (unsigned long long)(n % 12 + 1),
                                          (unsigned long long)(n % 28 + 1));
            block.append(line, std::size_t(len));
            ++n;
        }
        written += out.write(block.data(), qint64(block.size()));
    }
}

double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

std::string quotedShell(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct External {
    double seconds = 0;
    long peakKiB = 0;
    bool ok = false;
};

// Runs a shell command line, output to /dev/null, and measures its time; the peak memory comes
// from GNU time, whose child starts small (a child spawned from here would count our own pages).
External runCommand(const std::string& command) {
    External result;
    pid_t pid = 0;
    const std::string peakFile = "/tmp/tessaly-bench-peak";
    const std::string line = "/usr/bin/time -f %M -o " + peakFile + " sh -c " + quotedShell(command + " > /dev/null");
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(line.c_str()), nullptr};
    QElapsedTimer timer;
    timer.start();
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0)
        return result;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) < 0)
        return result;
    result.seconds = double(timer.nsecsElapsed()) / 1e9;
    if (FILE* f = std::fopen(peakFile.c_str(), "r")) {
        if (std::fscanf(f, "%ld", &result.peakKiB) != 1)
            result.peakKiB = 0;
        std::fclose(f);
    }
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

std::string quoted(const QString& s) { return "'" + s.toStdString() + "'"; }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 sizeMb = 256;
    QString dir = QDir::tempPath();
    bool keep = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--size-mb") && i + 1 < args.size())
            sizeMb = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--dir") && i + 1 < args.size())
            dir = args[++i];
        else if (args[i] == QLatin1String("--keep"))
            keep = true;
    }
    const QString path = dir + QStringLiteral("/tessaly-bench-%1mb.csv").arg(sizeMb);
    if (!QFileInfo(path).exists() || QFileInfo(path).size() < sizeMb << 20) {
        std::printf("generating %lld MiB of CSV in %s\n", (long long)sizeMb, qPrintable(path));
        generate(path, sizeMb << 20);
    }
    const double mb = double(QFileInfo(path).size()) / (1 << 20);
    std::printf("input: %.0f MiB\n\n", mb);

    auto report = [&](const char* what, double secs, std::uint64_t rows) {
        std::printf("%-34s %8.0f MB/s  %7.3f s  %12llu rows\n", what, mb / secs, secs,
                    (unsigned long long)rows);
    };

    std::uint64_t lines = 0;
    const double splitSeconds = seconds([&] { readSourceLines(path, [&](auto) { ++lines; }); });
    report("line split (engine, bytes)", splitSeconds, lines);

    std::uint64_t units = 0;
    const double decodeSeconds = seconds([&] {
               QFile f(path);
               f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
               std::vector<char> buf(1 << 20);
               QString text;
               for (qint64 got; (got = f.read(buf.data(), qint64(buf.size()))) > 0;) {
                   text = CodePage::decode(std::string_view(buf.data(), std::size_t(got)));
                   units += std::uint64_t(text.size());
               }
           });
    report("decode to UTF-16 (code page)", decodeSeconds, units);

    auto engine = [&](const char* what, const ExtractionSettings& settings) {
        Quiet quiet;
        NoWindowPointer pointer;
        OneFile files(path);
        Fixed fixed;
        fixed.settings = settings;
        CountingSink sink;
        const double secs = seconds([&] {
            executeCommand(quiet, QStringLiteral("PushButton7_Click"), [&](CommandRun& run) {
                runExtraction({files, fixed, sink, pointer, quiet, quiet}, run);
            });
        });
        report(what, secs, sink.rows);
    };
    auto position = [](std::optional<EndpointRule> a, QString at, std::optional<EndpointRule> b, QString bt) {
        ExtractionSettings s;
        s.method = ExtractionMethod::ByPosition;
        s.startRule = a;
        s.endRule = b;
        (a == EndpointRule::Number ? s.startNumber : s.startMarker) = at;
        (b == EndpointRule::Number ? s.endNumber : s.endMarker) = bt;
        return s;
    };
    ExtractionSettings comma;
    comma.method = ExtractionMethod::ByDelimiter;
    comma.delimiter = DelimiterChoice::Comma;
    engine("delimiter comma", comma);
    engine("position number 4, number 5", position(EndpointRule::Number, "4", EndpointRule::Number, "5"));
    engine("position number 4, marker \",\"", position(EndpointRule::Number, "4", EndpointRule::Marker, ","));
    engine("position marker \",\", number 12", position(EndpointRule::Marker, ",", EndpointRule::Number, "12"));
    engine("position marker \",\", marker \",\"", position(EndpointRule::Marker, ",", EndpointRule::Marker, ","));

    // The command-line program against the usual tools, in the same run on the same file.
    const std::string file = quoted(path);
    const std::string tool = quoted(QCoreApplication::applicationDirPath() + QStringLiteral("/../tessaly-extract"));
    struct Row {
        const char* name;
        std::string command;
    };
    const std::vector<Row> rows = {
        {"wc -l", "wc -l " + file},
        {"tessaly-extract position 4..5", tool + " --start-number 4 --end-number 5 " + file},
        {"mawk substr($0,4,5)", "mawk '{print substr($0,4,5)}' " + file},
        {"cut -c4-8", "cut -c4-8 " + file},
        {"tessaly-extract delimiter comma", tool + " --delimiter comma " + file},
        {"mawk field per row", "mawk -F, '{for(i=1;i<=NF;i++) print $i}' " + file},
    };
    std::printf("\n%-34s %9s %9s %11s\n", "command (output to /dev/null)", "seconds", "x wc -l", "peak MiB");
    double wc = 0;
    for (const Row& row : rows) {
        const External e = runCommand(row.command);
        if (!e.ok) {
            std::printf("%-34s   (failed or missing)\n", row.name);
            continue;
        }
        if (wc == 0)
            wc = e.seconds;
        std::printf("%-34s %9.3f %9.2f %11.1f\n", row.name, e.seconds, e.seconds / wc, double(e.peakKiB) / 1024);
    }
    if (!keep)
        QFile::remove(path);
    return 0;
}
