// SPDX-License-Identifier: GPL-3.0-or-later
// What one update of the preview window costs: reading the first 1,000 lines of a file, cutting
// them with the settings, filling the table and painting it. Not a test: figures to read.
//
//   tessaly-preview-bench [UPDATES]   (default 60 updates per case; offscreen platform)
//
// The files are far longer than what the preview shows, so each figure also shows that an update
// reads no more than it needs.

#include "extract/ExtractColumns.h"
#include "tests/testsupport/FakeRunInputs.h"
#include "ui/PreviewWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// `lines` lines made by `makeLine(n, to)`.
template <class MakeLine> QString generate(const QString& path, int lines, MakeLine makeLine) {
    // The whole text is built in memory and written in one call. A file that cannot be opened ends
    // the program through qFatal.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    std::string text;
    for (int n = 0; n < lines; ++n)
        makeLine(n, text);
    out.write(text.data(), qint64(text.size()));
    return path;
}

// About 60 bytes, seven comma-separated fields.
void csvLine(int n, std::string& to) {
    // For example, n = 5 gives a line that begins "00000005,doohickey-35,5,65.05": the name is
    // names[5 % 6], 5 * 7 % 1000 = 35, and 5 * 13 % 1000 = 65.
    static const char* names[] = {"widget", "gadget", "sprocket", "flange", "gizmo", "doohickey"};
    char line[160];
    const int len = std::snprintf(line, sizeof line, "%08d,%s-%d,%d,%d.%02d,2026-%02d-%02d,ok\n", n,
                                  names[n % 6], n * 7 % 1000, n % 97, n * 13 % 1000, n % 100,
                                  n % 12 + 1, n % 28 + 1);
    to.append(line, std::size_t(len));
}

// Eight fields of words in several scripts, about 80 bytes.
void wordsLine(int n, std::string& to) {
    // Word (n * 5 + field * 3) % 8 is taken. Because 3 and 8 share no factor, each line uses all
    // eight words once, in an order that turns with n: n = 1 picks 5, 0, 3, 6, 1, 4, 7, 2.
    static const char* words[] = {
        "Gr\u00FC\u00DFe", "caf\u00E9", "\u043F\u0440\u0438", "\u03BB\u03CC\u03B3", "\u6771\u4EAC",
        "\U0001F600",      "price",     "12 \u20AC"};
    for (int field = 0; field < 8; ++field) {
        to += words[(n * 5 + field * 3) % 8];
        to += field < 7 ? ',' : '\n';
    }
}

// Two kilobytes a line, fields of 20 characters.
void longLine(int n, std::string& to) {
    // The number is padded with 'x' to 19 characters and then followed by ',' or '\n', which makes
    // 20 bytes a field. For example, n = 3 and field 7 give "307" and 16 x's.
    for (int field = 0; field < 100; ++field) {
        to += std::to_string(n * 100 + field);
        to.append(std::size_t(19 - std::min<int>(18, int(std::to_string(n * 100 + field).size()))),
                  'x');
        to += field < 99 ? ',' : '\n';
    }
}

// Eight kilobytes a line of one-letter fields: thousands of rows a line.
void denseLine(int, std::string& to) {
    // Ignores n: 4096 fields of "a," make 8192 bytes a line, the last one ending in a line feed.
    for (int field = 0; field < 4096; ++field)
        to += field < 4095 ? "a," : "a\n";
}

// Comma delimiter; every other setting keeps its default.
ExtractionSettings byDelimiter() {
    ExtractionSettings s;
    s.method = ExtractionMethod::ByDelimiter;
    s.delimiter = DelimiterChoice::Comma;
    return s;
}

// Each text goes into the number or the marker field, whichever its rule names. For example,
// (Number, "4", Marker, ",") sets startNumber to "4" and endMarker to ",", and leaves startMarker
// and endNumber at their defaults.
ExtractionSettings byPosition(EndpointRule start, QString startText, EndpointRule end,
                              QString endText) {
    ExtractionSettings s;
    s.method = ExtractionMethod::ByPosition;
    s.startRule = start;
    s.endRule = end;
    (start == EndpointRule::Number ? s.startNumber : s.startMarker) = std::move(startText);
    (end == EndpointRule::Number ? s.endNumber : s.endMarker) = std::move(endText);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least one update, so each case's timing list is never empty and the median and p90
    // indexes stay in range.
    const int updates = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;

    QTemporaryDir dir;
    const QString csv =
        generate(dir.filePath(QStringLiteral("preview.csv")), 200000, csvLine); // 12 MB
    const QString words =
        generate(dir.filePath(QStringLiteral("words.txt")), 200000, wordsLine); // 13 MB
    const QString dense =
        generate(dir.filePath(QStringLiteral("dense.csv")), 2000, denseLine); // 16 MB
    const QString longLines =
        generate(dir.filePath(QStringLiteral("long.csv")), 5000, longLine); // 10 MB

    FixedSettings settings;
    QString file;
    // The lambda holds `file` by reference, so setting `file` in the loop switches the preview's
    // file with no new window.
    PreviewWindow preview(settings, [&] { return std::optional<QString>(file); });
    preview.resize(900, 560);
    // Shown, and pending events handled, before any timing starts, so the first timed update is
    // not charged with showing the window.
    preview.show();
    QCoreApplication::processEvents();

    struct Case {
        const char* name;
        // Points at the QStrings made above, which live until main returns.
        const QString* path;
        ExtractionSettings settings;
    };
    const auto N = EndpointRule::Number;
    const auto M = EndpointRule::Marker;
    const std::vector<Case> cases = {
        {"ASCII CSV, delimiter comma", &csv, byDelimiter()},
        {"ASCII CSV, number 4, number 5", &csv,
         byPosition(N, QStringLiteral("4"), N, QStringLiteral("5"))},
        {"ASCII CSV, number 4, marker \",\"", &csv,
         byPosition(N, QStringLiteral("4"), M, QStringLiteral(","))},
        {"ASCII CSV, marker \",\", number 12", &csv,
         byPosition(M, QStringLiteral(","), N, QStringLiteral("12"))},
        {"ASCII CSV, marker \",\", marker \",\"", &csv,
         byPosition(M, QStringLiteral(","), M, QStringLiteral(","))},
        {"UTF-8 words, delimiter comma", &words, byDelimiter()},
        {"UTF-8 words, marker \",\", marker \",\"", &words,
         byPosition(M, QStringLiteral(","), M, QStringLiteral(","))},
        {"2 kB lines, delimiter comma", &longLines, byDelimiter()},
        {"8 kB lines of 1-letter fields, comma", &dense, byDelimiter()},
    };

    std::printf("%-38s %8s %8s %8s %8s %10s\n", "one update (1,000 lines), ms", "median", "p90",
                "max", "rows", "table rows");
    for (const Case& c : cases) {
        file = *c.path;
        settings.settings = c.settings;
        std::vector<double> ms;
        QElapsedTimer timer;
        for (int i = 0; i < updates; ++i) {
            timer.start();
            // repaint() paints at once instead of queueing, so each figure includes the paint of
            // the table that the update filled.
            preview.updateNow();
            preview.table()->viewport()->repaint();
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        // Sorted so the median is at size / 2 and p90 at size * 9 / 10. With 60 updates, these are
        // indexes 30 and 54.
        std::sort(ms.begin(), ms.end());
        // The table's rows after the last update of the case.
        const int rows = preview.rowsModel()->rowCount();
        // The "rows" column shows the preview's message text up to its first space.
        std::printf("%-38s %8.2f %8.2f %8.2f %8s %10d\n", c.name, ms[ms.size() / 2],
                    ms[ms.size() * 9 / 10], ms.back(),
                    qPrintable(preview.messageText().section(QLatin1Char(' '), 0, 0)), rows);
    }
    std::printf("(%d updates each: read, cut, fill the table, paint it)\n", updates);
    return 0;
}
