// SPDX-License-Identifier: GPL-3.0-or-later
// What the results list costs with very many rows: appending through the model, showing them,
// scrolling, removing one row, the context menu's and the keys' work on every row (checks,
// copying, removing many rows at once) and clearing. Each row carries the file and line it came
// from. Not a test: figures to read.
//
//   tessaly-results-bench [ROWS [BATCH [CELLS]]]   (default 10000000 rows of one cell; runs on
//                                                  the offscreen platform)
//
// With CELLS above 1 each row is a table's row of that many cells, as "Keep fields" gives them.
// With BATCH the view is flushed and painted every BATCH rows, as during a long extraction that
// lets the window update; without it all rows arrive in one flush.

#include "platform/Clipboard.h"
#include "results/ResultsListView.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <cstdio>
#include <random>
#include <string>

namespace {

double residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

void paintNow(QAbstractItemView& view) {
    view.viewport()->repaint();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qsizetype rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10000000;
    const qsizetype batch = argc > 2 ? QByteArray(argv[2]).toLongLong() : 0;
    const int cells = argc > 3 ? std::max(1, QByteArray(argv[3]).toInt()) : 1;

    ResultsModel model;
    ResultsListView view(model);
    view.setColumnWidthTwips(7000);
    view.resize(520, 105); // the list's size on the window at 96 dots per inch
    if (cells > 1) {
        ExtractionSettings table;
        table.method = ExtractionMethod::ByDelimiter;
        table.delimiter = DelimiterChoice::Comma;
        table.fieldSplit = FieldSplit::FieldsAsColumns;
        table.keepFields = QStringLiteral("1-%1").arg(cells);
        model.setColumns({false, false, table});
    }
    view.show();
    QCoreApplication::processEvents();
    const double baseMb = residentMb();

    QElapsedTimer timer;
    timer.start();
    std::string text;
    std::u16string wide;
    qsizetype textBytes = 0;
    for (qsizetype i = 0; i < rows; ++i) {
        // Each row carries its file and line, as an extraction's rows do: a new file every
        // hundred thousand rows, the line numbers running on.
        if (i % 100000 == 0)
            model.beginFile(QStringLiteral("/data/input/file-%1.txt").arg(i / 100000));
        model.setSourceLine(i + 1);
        text = std::to_string(i % 97); // about ten characters: "42-1234567"
        text += '-';
        text += std::to_string(i);
        model.setRowContinued(cells > 1);
        if (i % 100 == 99) { // a few rows from UTF-16 input
            wide.assign(text.begin(), text.end());
            wide += u" \u00e9t\u00e9";
            model.appendUtf16Row(wide);
            textBytes += qsizetype(wide.size() * 2);
        } else {
            model.appendUtf8Row(text);
            textBytes += qsizetype(text.size());
        }
        // The further cells of a table's row: short words, as fields are.
        for (int c = 1; c < cells; ++c) {
            static const std::string_view words[] = {"ok", "2026-03-14", "widget", "19.99"};
            const std::string_view cell = words[std::size_t(i + c) % 4];
            model.setRowContinued(c + 1 < cells);
            model.appendUtf8Row(cell);
            textBytes += qsizetype(cell.size());
        }
        model.setRowContinued(false);
        if (batch > 0 && (i + 1) % batch == 0)
            paintNow(view); // runs the flush, then paints
    }
    const double appendMs = ms(timer);
    std::printf("rows                      %lld of %d cells\n", static_cast<long long>(rows),
                cells);
    std::printf("append                    %.0f ms (%.1f ns/row)\n", appendMs,
                appendMs * 1e6 / double(rows));
    std::printf("store bytes               %.1f MB (%.1f bytes/row beyond the text)\n",
                double(model.store().memoryUsed()) / 1048576.0,
                double(qsizetype(model.store().memoryUsed()) - textBytes) / double(rows));

    const double storeMb = residentMb() - baseMb;
    std::printf(
        "resident before flush     %.0f MB (%.1f bytes/row beyond the text; the store alone\n"
        "                          unless BATCH)\n",
        storeMb, (storeMb * 1048576.0 - double(textBytes)) / double(rows));

    timer.restart();
    QCoreApplication::processEvents(); // the (last) flush
    paintNow(view);
    std::printf("flush + first paint       %.0f ms\n", ms(timer));
    const double growthMb = residentMb() - baseMb;
    std::printf(
        "resident growth           %.0f MB (%.1f bytes/row beyond the text, view included)\n",
        growthMb, (growthMb * 1048576.0 - double(textBytes)) / double(rows));

    timer.restart();
    view.scrollToBottom();
    paintNow(view);
    std::printf("scroll to bottom + paint  %.1f ms\n", ms(timer));

    std::mt19937 random(7);
    QScrollBar* bar = view.verticalScrollBar();
    std::uniform_int_distribution<int> anywhere(bar->minimum(), bar->maximum());
    constexpr int jumps = 200;
    timer.restart();
    for (int i = 0; i < jumps; ++i) {
        bar->setValue(anywhere(random));
        paintNow(view);
    }
    std::printf("random jump + paint       %.2f ms each\n", ms(timer) / jumps);

    constexpr int steps = 200;
    bar->setValue(bar->maximum() / 2);
    timer.restart();
    for (int i = 0; i < steps; ++i) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        paintNow(view);
    }
    std::printf("line step + paint         %.2f ms each\n", ms(timer) / steps);

    timer.restart();
    model.removeRow(model.store().size() / 2);
    paintNow(view);
    std::printf("remove middle row + paint %.1f ms\n", ms(timer));

    timer.restart();
    for (int i = 0; i < 1000; ++i)
        model.appendUtf8Row("one more");
    QCoreApplication::processEvents();
    paintNow(view);
    std::printf("1000 more rows + paint    %.1f ms\n", ms(timer));

    // The context menu and the keys on every row, each with the paint that shows it.
    struct Keep : Clipboard {
        void clear() override { text.clear(); }
        void setText(const QString& value) override { text = value; }
        QString text;
    } clipboard;
    view.setClipboard(&clipboard);
    const qsizetype all = model.store().size();
    auto timed = [&](const char* what, auto work) {
        timer.restart();
        work();
        paintNow(view);
        std::printf("%-28s%.1f ms\n", what, ms(timer));
    };
    auto menu = [&](ResultsAction which) { view.action(which)->trigger(); };
    std::printf("\non %lld rows:\n", static_cast<long long>(all));
    timed("Ctrl+A + paint", [&] { view.selectAll(); });
    timed("Space on all + paint", [&] { view.invertSelectedChecks(); });
    timed("Check All + paint", [&] { menu(ResultsAction::CheckAll); });
    timed("Uncheck All + paint", [&] { menu(ResultsAction::UncheckAll); });
    timed("Invert Checks + paint", [&] { menu(ResultsAction::InvertChecks); });
    timed("Copy Selected (all)", [&] { menu(ResultsAction::CopySelected); });
    std::printf("%-28s%.0f MB of text\n", "  copied", double(clipboard.text.size()) * 2 / 1048576);
    clipboard.text = QString();
    // Every other row unchecked: half of them go.
    for (qsizetype i = 0; i < all; i += 2)
        model.store().setChecked(i, false);
    timed("Remove Unchecked + paint", [&] { menu(ResultsAction::RemoveUnchecked); });
    std::printf("%-28s%lld rows left\n", "", static_cast<long long>(model.store().size()));
    // A thousand blocks of a hundred rows, spread over the list, as Ctrl-clicks make them.
    QItemSelection blocks;
    const int shown = model.rowCount();
    for (int b = 0; b < 1000; ++b) {
        const int first = int(qint64(shown) * b / 1000);
        blocks.select(model.index(first, 0), model.index(std::min(first + 99, shown - 1), 0));
    }
    view.selectionModel()->select(blocks, QItemSelectionModel::ClearAndSelect);
    timed("Remove 1000 blocks + paint", [&] { menu(ResultsAction::RemoveSelected); });
    std::printf("%-28s%lld rows left\n", "", static_cast<long long>(model.store().size()));
    timed("Ctrl+A, Delete + paint", [&] {
        view.selectAll();
        menu(ResultsAction::RemoveSelected);
    });
    std::printf("%-28s%lld rows left\n\n", "", static_cast<long long>(model.store().size()));

    for (qsizetype i = 0; i < all; ++i)
        model.appendUtf8Row("again");
    QCoreApplication::processEvents();
    timer.restart();
    model.clearRows();
    paintNow(view);
    std::printf("clear + paint             %.1f ms\n", ms(timer));
    std::printf("resident growth after it  %.0f MB\n", residentMb() - baseMb);
    return 0;
}
