// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the extraction engine on generated data, and the same work done by the usual
// command-line tools on the same files, in the same run. Not a test: figures to read and compare.
// The engine runs once more with its progress told and its yields inside each file, as in the
// window, against the same run without them.
//
//   tessaly-bench [--size-mb N] [--dir FOLDER] [--keep] [--compare OTHER-TESSALY-EXTRACT]
//
// Two files of N MiB: a CSV of short ASCII fields, and UTF-8 text of Latin, Cyrillic, Greek, CJK
// and emoji words, eight comma-separated fields a line. For each it prints the engine's MB/s for
// the line split alone, the decode alone, the delimiter method and the four position cases; then
// the same bytes as one single line against ordinary lines; then seconds, the ratios to `wc -l`
// and to mawk, and peak memory for tessaly-extract, mawk, gawk (counting characters in a UTF-8
// locale) and cut, by position, by marker and by delimiter; last, the CSV compressed by gzip, by
// position, against zcat piped into mawk. --compare runs another build of tessaly-extract beside
// this one.

#include "extract/CodePage.h"
#include "extract/ExtractColumns.h"
#include "extract/RowSink.h"
#include "extract/SourceText.h"
#include "platform/EventQueue.h"
#include "platform/MessageBoxService.h"
#include "platform/QtEventQueue.h"
#include "platform/WindowPointer.h"
#include "support/CommandSteps.h"
#include "support/Progress.h"
#include "tests/testsupport/FakeRunInputs.h"
#include "tests/testsupport/FakeServices.h"
#include "ui/ProgressCaption.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Rows are counted, not kept: the engine's own cost is what is measured here.
class CountingEncoder : public RowEncoder {
public:
    void beginPiece(const QString&, bool) override {}
    void encode(const CutRow* rows, std::size_t count, EncodedRows& block) override {
        std::uint64_t bytes = 0;
        for (std::size_t i = 0; i < count; ++i)
            bytes += rows[i].length();
        block.rows += count;
        *block.words.grow(1) = bytes;
    }
};

class CountingSink : public RowSink {
public:
    std::unique_ptr<RowEncoder> makeEncoder() const override {
        return std::make_unique<CountingEncoder>();
    }
    void appendBlock(const EncodedRows& block, std::int64_t) override {
        rows += block.rows;
        for (std::size_t i = 0; i < block.words.size(); ++i)
            bytesOut += block.words[i];
    }
    void appendUtf8Row(std::string_view bytes) override {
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

// Writes `bytes` (at least) of lines made by `line(n, buffer)`, a megabyte at a time.
template <class MakeLine> void generate(const QString& path, qint64 bytes, MakeLine makeLine) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    std::string block;
    std::uint64_t n = 0;
    qint64 written = 0;
    while (written < bytes) {
        block.clear();
        while (block.size() < (1u << 20))
            makeLine(n++, block);
        written += out.write(block.data(), qint64(block.size()));
    }
}

// A CSV of short fields: ids, names, quantities, prices, dates; about 60 bytes a line.
void csvLine(std::uint64_t n, std::string& to) {
    static const char* names[] = {"widget", "gadget", "sprocket", "flange", "gizmo", "doohickey"};
    char line[160];
    const int len =
        std::snprintf(line, sizeof line, "%08llu,%s-%llu,%llu,%llu.%02llu,2026-%02llu-%02llu,ok\n",
                      (unsigned long long)n, names[n % 6], (unsigned long long)(n * 7 % 1000),
                      (unsigned long long)(n % 97), (unsigned long long)(n * 13 % 1000),
                      (unsigned long long)(n % 100), (unsigned long long)(n % 12 + 1),
                      (unsigned long long)(n % 28 + 1));
    to.append(line, std::size_t(len));
}

// Line `n` of a file of eight comma-separated words drawn from `words`: the same line for the
// same `n`, so each run cuts the same bytes.
template <std::size_t Count>
void eightWords(const char* const (&words)[Count], std::uint64_t n, std::string& to) {
    std::uint64_t state = n * 0x9E3779B97F4A7C15ull + 1;
    for (int field = 0; field < 8; ++field) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        if (field)
            to += ',';
        to += words[(state >> 33) % Count];
    }
    to += '\n';
}

// Eight comma-separated words of mixed scripts; about 80 bytes and 45 characters a line.
void utf8Line(std::uint64_t n, std::string& to) {
    static const char* words[] = {"Gr\u00FC\u00DFe",
                                  "na\u00EFve",
                                  "caf\u00E9",
                                  "Zo\u00EB",
                                  "fa\u00E7ade",
                                  "sm\u00F6rg\u00E5s",
                                  "\u043F\u0440\u0438\u0432\u0435\u0442",
                                  "\u041C\u043E\u0441\u043A\u0432\u0430",
                                  "\u043A\u043D\u0438\u0433\u0430",
                                  "\u0395\u03BB\u03BB\u03AC\u03B4\u03B1",
                                  "\u03BB\u03CC\u03B3\u03BF\u03C2",
                                  "\u03C8\u03C5\u03C7\u03AE",
                                  "\u6771\u4EAC",
                                  "\u6F22\u5B57",
                                  "\u65E5\u672C\u8A9E",
                                  "\uD55C\uAD6D\uC5B4",
                                  "\U0001F600",
                                  "\U0001F680\U0001F30D",
                                  "x\U0001F44D",
                                  "12 \u20AC",
                                  "price",
                                  "ok"};
    eightWords(words, n, to);
}

// Eight comma-separated Russian and Latin words in Windows-1251; about 50 bytes a line.
void windows1251Line(std::uint64_t n, std::string& to) {
    static const char* words[] = {"\xcf\xf0\xe8\xe2\xe5\xf2",
                                  "\xcc\xee\xf1\xea\xe2\xe0",
                                  "\xea\xed\xe8\xe3\xe0",
                                  "\xe4\xee\xec",
                                  "price",
                                  "ok",
                                  "\xd1\xe0\xed\xea\xf2-\xcf\xe5\xf2\xe5\xf0\xe1\xf3\xf0\xe3",
                                  "12 \x88"};
    eightWords(words, n, to);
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
    const std::string line =
        "/usr/bin/time -f %M -o " + peakFile + " sh -c " + quotedShell(command + " > /dev/null");
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                    const_cast<char*>(line.c_str()), nullptr};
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

std::string quoted(const QString& s) {
    return "'" + s.toStdString() + "'";
}

ExtractionSettings positionSettings(EndpointRule a, QString at, EndpointRule b, QString bt) {
    ExtractionSettings s;
    s.method = ExtractionMethod::ByPosition;
    s.startRule = a;
    s.endRule = b;
    (a == EndpointRule::Number ? s.startNumber : s.startMarker) = at;
    (b == EndpointRule::Number ? s.endNumber : s.endMarker) = bt;
    return s;
}

ExtractionSettings commaSettings() {
    ExtractionSettings s;
    s.method = ExtractionMethod::ByDelimiter;
    s.delimiter = DelimiterChoice::Comma;
    return s;
}

double fileMb(const QString& path) {
    return double(QFileInfo(path).size()) / (1 << 20);
}

void report(const char* what, double mb, double secs, std::uint64_t rows) {
    std::printf("%-36s %8.0f MB/s  %7.3f s  %12llu rows\n", what, mb / secs, secs,
                (unsigned long long)rows);
}

double splitLines(const QString& path, std::uint64_t& lines) {
    return seconds([&] { readSourceLines(path, [&](auto) { ++lines; }); });
}

// The run over one file with `settings`; the seconds, and the rows found. With `board`, the run
// tells its progress there and yields to `events` after every chunk, as in the window.
double runEngine(const QString& path, const ExtractionSettings& settings, std::uint64_t& rows,
                 ProgressBoard* board = nullptr, EventQueue* events = nullptr) {
    Quiet quiet;
    NoWindowPointer pointer;
    ListFiles files;
    files.append(path);
    FixedSettings fixed;
    fixed.settings = settings;
    CountingSink sink;
    FakeServices f;
    ExtractColumns extraction(
        {{quiet, f.store, f.dialog, f.shell, f.clock, f.random, events ? *events : quiet, f.prompt,
          f.browser, f.clipboard, f.spreadsheet},
         quiet,
         pointer,
         board},
        QStringLiteral("extraction"), files, fixed, sink);
    const double secs = seconds([&] { extraction.start(); });
    rows = sink.rows;
    return secs;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The processor time this thread has used, in seconds: less disturbed than the clock on the wall
// by other programs sharing the machine.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The run as the window makes it, against the run without progress: a board to tell, a yield to
// Qt's event loop after every chunk read, and the caption's text made each time the loop lets
// events through (every 15 ms). The two alternate, in turn first; medians of processor time over
// 21 pairs, and the median of each pair's ratio.
void progressFigures(const QString& path, const ExtractionSettings& settings) {
    const double mb = fileMb(path);
    QtEventQueue events;
    ProgressBoard board;
    QString caption;
    events.setBeforeEvents([&] { caption = progressCaption(board); });
    std::vector<double> off, on, ratios;
    std::uint64_t rowsOff = 0, rowsOn = 0;
    const int processedBefore = events.processedCount();
    constexpr int Pairs = 21;
    for (int i = 0; i < Pairs; ++i) {
        double a = 0, b = 0;
        auto runOff = [&] {
            const double t = threadSeconds();
            runEngine(path, settings, rowsOff);
            a = threadSeconds() - t;
        };
        auto runOn = [&] {
            const double t = threadSeconds();
            runEngine(path, settings, rowsOn, &board, &events);
            b = threadSeconds() - t;
        };
        if (i % 2) {
            runOn();
            runOff();
        } else {
            runOff();
            runOn();
        }
        off.push_back(a);
        on.push_back(b);
        ratios.push_back(b / a);
    }
    const double a = median(off), b = median(on);
    std::printf("  %-34s %8.0f MB/s  %7.3f s  %12llu rows\n", "progress off", mb / a, a,
                (unsigned long long)rowsOff);
    std::printf("  %-34s %8.0f MB/s  %7.3f s  %12llu rows\n", "progress on", mb / b, b,
                (unsigned long long)rowsOn);
    const int passes = (events.processedCount() - processedBefore) / Pairs;
    std::printf("  %-34s %+8.2f %%  (events let through %d times a run)\n",
                "on against off, median of pairs", (median(ratios) - 1) * 100, passes);

    // The added work alone, timed apart from the run, since the comparison cannot resolve what
    // lies below the machine's noise: one report and yield per chunk read, and the passes that
    // let events through and make the caption.
    Progress progress;
    progress.activity = Progress::Activity::Extracting;
    progress.items = 1;
    progress.total = qint64(mb * 1048576);
    const ProgressBoard::Entry running(&board, progress);
    constexpr int Calls = 100000, Passes = 2000;
    double t = threadSeconds();
    for (int i = 0; i < Calls; ++i) {
        progress.done += 1;
        events.yield();
    }
    const double perCall = (threadSeconds() - t) / Calls;
    t = threadSeconds();
    for (int i = 0; i < Passes; ++i) {
        events.forceNextProcessing();
        events.yield();
    }
    const double perPass = (threadSeconds() - t) / Passes;
    const double chunks = std::ceil(mb); // a chunk is a mebibyte
    const double added = chunks * perCall + passes * perPass;
    std::printf("  %-34s %8.3f ms  (%.0f chunks x %.0f ns + %d passes x %.1f us) = %.3f %%\n",
                "added work alone", added * 1e3, chunks, perCall * 1e9, passes, perPass * 1e6,
                added / a * 100);
}

void engineFigures(const QString& path) {
    const double mb = fileMb(path);
    std::uint64_t lines = 0;
    const double splitSeconds = splitLines(path, lines);
    report("line split (engine, bytes)", mb, splitSeconds, lines);

    // The whole file decoded, for scale: the engine never does this.
    std::uint64_t units = 0;
    const double decodeSeconds = seconds([&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return;
        std::vector<char> buf(1 << 20);
        std::u16string text;
        for (qint64 got; (got = f.read(buf.data(), qint64(buf.size()))) > 0;) {
            text.clear();
            CodePage::decodeAppend(std::string_view(buf.data(), std::size_t(got)), text);
            units += std::uint64_t(text.size());
        }
    });
    report("decode to UTF-16 (whole file)", mb, decodeSeconds, units);

    auto engine = [&](const char* what, const ExtractionSettings& settings) {
        std::uint64_t rows = 0;
        const double secs = runEngine(path, settings, rows);
        report(what, mb, secs, rows);
    };
    const auto N = EndpointRule::Number;
    const auto M = EndpointRule::Marker;
    engine("delimiter comma", commaSettings());
    engine("position number 4, number 5",
           positionSettings(N, QStringLiteral("4"), N, QStringLiteral("5")));
    engine("position number 4, marker \",\"",
           positionSettings(N, QStringLiteral("4"), M, QStringLiteral(",")));
    engine("position marker \",\", number 12",
           positionSettings(M, QStringLiteral(","), N, QStringLiteral("12")));
    engine("position marker \",\", marker \",\"",
           positionSettings(M, QStringLiteral(","), M, QStringLiteral(",")));
    std::printf("delimiter comma, processor time of 21 runs each:\n");
    progressFigures(path, commaSettings());
    std::printf("position number 4, number 5, processor time of 21 runs each:\n");
    progressFigures(path, positionSettings(N, QStringLiteral("4"), N, QStringLiteral("5")));
}

// The bytes of `from` (at most `limit`) as one line: every LF turned into ';'.
void writeOneLine(const QString& from, const QString& to, qint64 limit) {
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        qFatal("cannot copy %s", qPrintable(from));
    std::vector<char> buf(1 << 20);
    qint64 left = limit;
    for (qint64 got;
         left > 0 && (got = in.read(buf.data(), std::min<qint64>(left, qint64(buf.size())))) > 0;) {
        std::replace(buf.begin(), buf.begin() + got, '\n', ';');
        out.write(buf.data(), got);
        left -= got;
    }
    out.write("\n", 1);
}

// The same bytes as ordinary lines and as one single line cost the same per byte.
void longLineFigures(const QString& lines, const QString& oneLine) {
    std::printf("\n%-36s %12s %12s %8s\n", "same bytes (engine)", "lines MB/s", "1 line MB/s",
                "ratio");
    auto row = [&](const char* what, auto work) {
        const double a = work(lines);
        const double b = work(oneLine);
        std::printf("%-36s %12.0f %12.0f %8.2f\n", what, fileMb(lines) / a, fileMb(oneLine) / b,
                    b / a);
    };
    row("line split", [](const QString& path) {
        std::uint64_t n = 0;
        return splitLines(path, n);
    });
    row("delimiter comma", [](const QString& path) {
        std::uint64_t n = 0;
        return runEngine(path, commaSettings(), n);
    });
}

struct Command {
    const char* name;
    std::string line;
    bool isMawk = false; // the group's reference for the "x mawk" column
};

void runCommands(const char* title, const std::vector<std::vector<Command>>& groups) {
    std::printf("\n%-40s %9s %9s %9s %11s\n", title, "seconds", "x wc -l", "x mawk", "peak MiB");
    double wc = 0;
    for (const auto& group : groups) {
        std::vector<External> results;
        double mawk = 0;
        for (const Command& command : group) {
            results.push_back(runCommand(command.line));
            if (command.isMawk && results.back().ok)
                mawk = results.back().seconds;
            if (wc == 0 && results.back().ok)
                wc = results.back().seconds;
        }
        for (std::size_t i = 0; i < group.size(); ++i) {
            const External& e = results[i];
            if (!e.ok) {
                std::printf("%-40s   (failed or missing)\n", group[i].name);
                continue;
            }
            std::printf("%-40s %9.3f %9.2f", group[i].name, e.seconds, e.seconds / wc);
            if (mawk > 0)
                std::printf(" %9.2f", e.seconds / mawk);
            else
                std::printf(" %9s", "");
            std::printf(" %11.1f\n", double(e.peakKiB) / 1024);
        }
    }
}

// tessaly-extract against mawk, gawk and cut on one file; `other` is a second tessaly-extract.
std::vector<std::vector<Command>> commandsFor(const QString& path, const std::string& tool,
                                              const std::string& other, bool ascii) {
    const std::string file = " " + quoted(path);
    const std::string mawk = "LC_ALL=C mawk ";
    const std::string gawk = "LC_ALL=C.UTF-8 gawk ";
    const std::string substr = "'{print substr($0,4,5)}'";
    const std::string between = "'{i=index($0,\",\"); if(i){r=substr($0,i+1); j=index(r,\",\"); "
                                "if(j>1) print substr(r,1,j-1)}}'";
    const std::string fields = "-F, '{for(i=1;i<=NF;i++) print $i}'";
    auto withOther = [&](std::vector<Command> group, const char* name, const std::string& args) {
        if (!other.empty())
            group.insert(group.begin() + 1, Command{name, other + args + file});
        return group;
    };
    std::vector<std::vector<Command>> groups;
    groups.push_back({{"wc -l", "wc -l" + file}});
    std::vector<Command> position = {
        {"tessaly-extract position 4..5", tool + " --start-number 4 --end-number 5" + file},
        {"mawk substr($0,4,5) (bytes)", mawk + substr + file, true},
        {"gawk substr($0,4,5) (characters)", gawk + substr + file},
        // The same bytes through a pipe: one worker reads them in order.
        {"tessaly-extract position, from a pipe",
         "cat" + file + " | " + tool + " --start-number 4 --end-number 5"},
        {"mawk substr($0,4,5), from a pipe", "cat" + file + " | " + mawk + substr}};
    if (ascii)
        position.push_back({"cut -c4-8", "cut -c4-8" + file});
    groups.push_back(
        withOther(position, "  other tessaly-extract", " --start-number 4 --end-number 5"));
    groups.push_back(withOther(
        {{"tessaly-extract marker , to ,", tool + " --start-marker , --end-marker ," + file},
         {"mawk index/substr (bytes)", mawk + between + file, true},
         {"gawk index/substr (characters)", gawk + between + file}},
        "  other tessaly-extract", " --start-marker , --end-marker ,"));
    groups.push_back(
        withOther({{"tessaly-extract delimiter comma", tool + " --delimiter comma" + file},
                   {"mawk field per row", mawk + fields + file, true},
                   {"gawk field per row", gawk + fields + file},
                   {"tessaly-extract delimiter, --skip-lines 1",
                    tool + " --skip-lines 1 --delimiter comma" + file},
                   {"mawk field per row after line 1",
                    mawk + "-F, 'NR>1{for(i=1;i<=NF;i++) print $i}'" + file}},
                  "  other tessaly-extract", " --delimiter comma"));
    // A table: three fields of each line side by side.
    groups.push_back(withOther(
        {{"tessaly-extract fields 1,3,5", tool + " --delimiter comma --fields 1,3,5" + file},
         {"mawk print $1 \\t $3 \\t $5", mawk + "-F, '{print $1 \"\\t\" $3 \"\\t\" $5}'" + file,
          true},
         {"tessaly-extract fields 1,3,5 --quoted",
          tool + " --delimiter comma --fields 1,3,5 --quoted" + file},
         {"tessaly-extract two marker columns",
          tool + " --start-marker , --end-marker , --start-number 1 --end-number 8" + file}},
        "  other tessaly-extract", " --delimiter comma --fields 1,3,5"));
    return groups;
}

// The CSV compressed by gzip: tessaly-extract by position against zcat piped into mawk, which
// inflate and cut in two processes side by side. Seven runs each, alternating; the medians and
// their ratio.
void compressedFigures(const QString& csv, const std::string& tool) {
    const QString gz = csv + QStringLiteral(".gz");
    if (!runCommand("gzip -c " + quoted(csv) + " > " + quoted(gz) + "; true").ok) {
        std::printf("\ngzip (failed or missing)\n");
        return;
    }
    const std::string file = " " + quoted(gz);
    const std::string ours = tool + " --start-number 4 --end-number 5" + file;
    const std::string peer = "zcat" + file + " | LC_ALL=C mawk '{print substr($0,4,5)}'";
    std::vector<double> a, b;
    long peakA = 0, peakB = 0;
    for (int i = 0; i < 7; ++i) {
        const External x = runCommand(i % 2 ? peer : ours);
        const External y = runCommand(i % 2 ? ours : peer);
        const External& t = i % 2 ? y : x;
        const External& z = i % 2 ? x : y;
        if (!t.ok || !z.ok) {
            std::printf("\ngzip-compressed CSV (failed)\n");
            QFile::remove(gz);
            return;
        }
        a.push_back(t.seconds);
        b.push_back(z.seconds);
        peakA = std::max(peakA, t.peakKiB);
        peakB = std::max(peakB, z.peakKiB);
    }
    std::printf("\ngzip-compressed CSV, %.0f MiB of text in %.0f MiB, medians of 7 (output to "
                "/dev/null)\n",
                fileMb(csv), fileMb(gz));
    std::printf("%-40s %9.3f s %11.1f peak MiB\n", "tessaly-extract position 4..5", median(a),
                double(peakA) / 1024);
    std::printf("%-40s %9.3f s %11.1f peak MiB\n", "zcat | mawk substr($0,4,5)", median(b),
                double(peakB) / 1024);
    std::printf("%-40s %9.2f\n", "tessaly-extract / (zcat | mawk)", median(a) / median(b));
    QFile::remove(gz);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 sizeMb = 256;
    QString dir = QDir::tempPath();
    QString other;
    bool keep = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--size-mb") && i + 1 < args.size())
            sizeMb = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--dir") && i + 1 < args.size())
            dir = args[++i];
        else if (args[i] == QLatin1String("--compare") && i + 1 < args.size())
            other = args[++i];
        else if (args[i] == QLatin1String("--keep"))
            keep = true;
    }
    auto ensure = [&](const QString& path, auto makeLine) {
        if (!QFileInfo(path).exists() || QFileInfo(path).size() < sizeMb << 20) {
            std::printf("generating %lld MiB in %s\n", (long long)sizeMb, qPrintable(path));
            generate(path, sizeMb << 20, makeLine);
        }
    };
    const QString csv = dir + QStringLiteral("/tessaly-bench-%1mb.csv").arg(sizeMb);
    const QString utf8 = dir + QStringLiteral("/tessaly-bench-utf8-%1mb.txt").arg(sizeMb);
    ensure(csv, csvLine);
    ensure(utf8, utf8Line);
    // One line as long as the file (up to 256 MiB: it is held whole), and the same bytes as lines.
    const qint64 longBytes = std::min<qint64>(sizeMb, 256) << 20;
    const QString longLines = dir + QStringLiteral("/tessaly-bench-lines.csv");
    const QString oneLine = dir + QStringLiteral("/tessaly-bench-one-line.csv");
    writeOneLine(csv, oneLine, longBytes);
    {
        QFile::remove(longLines);
        QFile in(csv);
        QFile out(longLines);
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
            out.write(in.read(longBytes));
            out.write("\n", 1);
        }
    }

    std::printf("\nASCII CSV, %.0f MiB\n", fileMb(csv));
    engineFigures(csv);
    std::printf("\nUTF-8 words, %.0f MiB\n", fileMb(utf8));
    engineFigures(utf8);
    longLineFigures(longLines, oneLine);

    // A file in another character set, converted as it streams (64 MiB however large the rest).
    const QString cyrillic = dir + QStringLiteral("/tessaly-bench-windows-1251.txt");
    if (!QFileInfo(cyrillic).exists() || QFileInfo(cyrillic).size() < (qint64(64) << 20))
        generate(cyrillic, qint64(64) << 20, windows1251Line);
    std::printf("\nWindows-1251 words, %.0f MiB\n", fileMb(cyrillic));
    for (const char* set : {"windows-1251", ""}) {
        ExtractionSettings settings = commaSettings();
        settings.characterSet = QString::fromLatin1(set);
        std::vector<double> runs;
        std::uint64_t rows = 0;
        for (int i = 0; i < 5; ++i)
            runs.push_back(runEngine(cyrillic, settings, rows));
        report(*set ? "delimiter comma, as windows-1251" : "delimiter comma, as Automatic",
               fileMb(cyrillic), median(runs), rows);
    }

    // The command-line program against the usual tools, in the same run on the same files.
    const std::string tool =
        quoted(QCoreApplication::applicationDirPath() + QStringLiteral("/../tessaly-extract"));
    const std::string otherTool = other.isEmpty() ? std::string() : quoted(other);
    runCommands("ASCII CSV (output to /dev/null)", commandsFor(csv, tool, otherTool, true));
    runCommands("UTF-8 words (output to /dev/null)", commandsFor(utf8, tool, otherTool, false));
    compressedFigures(csv, tool);

    QFile::remove(longLines);
    QFile::remove(oneLine);
    if (!keep) {
        QFile::remove(cyrillic);
        QFile::remove(csv);
        QFile::remove(utf8);
    }
    return 0;
}
