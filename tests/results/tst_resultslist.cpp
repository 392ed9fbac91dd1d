// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ClearResults.h"
#include "results/ResultsListView.h"
#include "support/CommandSteps.h"
#include "tests/testsupport/FakeServices.h"
#include "tests/testsupport/TableRows.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <climits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Reads the store, not the shown rows, so rows still waiting for a flush are included.
QStringList rowsOf(const ResultsModel& model) {
    QStringList out;
    for (qsizetype i = 0; i < model.store().size(); ++i)
        out << model.store().text(i);
    return out;
}

// Check marks are likewise read from the store, for every stored row.
QList<bool> checksOf(const ResultsModel& model) {
    QList<bool> out;
    for (qsizetype i = 0; i < model.store().size(); ++i)
        out << model.store().isChecked(i);
    return out;
}

// toStdString gives UTF-8, and going through RowSink's UTF-8 entry treats these rows like a run's
// rows: they reach the store at once but are shown only after a flush.
void appendRows(RowSink& sink, const QStringList& rows) {
    for (const QString& row : rows) {
        const std::string bytes = row.toStdString();
        sink.appendUtf8Row(bytes);
    }
}

// The events a real double-click delivers: press, release, press, double-click, release.
void doubleClickAt(QWidget* widget, QPoint pos) {
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// Where the style draws the check box of a row.
QPoint checkBoxCenter(const ResultsListView& view, int row) {
    const QModelIndex index = view.model()->index(row, 0);
    // Builds the option a delegate would paint with, so subElementRect places the indicator where
    // the current style draws it. Its center then lies inside the box whatever size the style
    // picks.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(index);
    // Both features are set so the style lays out the box together with the row's text, as it does
    // when painting.
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    return view.style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view)
        .center();
}

// A shown list with rows A, B, C.
struct ShownList {
    // view(model) is safe because members are built in declaration order: model comes first and is
    // destroyed last.
    ShownList() : view(model) {
        appendRows(model, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // flush shows the three rows at once, without running the event loop.
        model.flush();
        // The size leaves room for all three rows, so every click point falls on a row.
        view.resize(400, 300);
        view.show();
    }
    ResultsModel model;
    ResultsListView view;
};

} // namespace

// Drives ResultsModel and ResultsListView as a user would: batched appends, check boxes, removal
// by double-click, clearing, columns, keys, resizing, a limit on shown rows, and memory per row.
class TestResultsList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void appendedRowsAppearWhenTheEventLoopRuns_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
        QTest::newRow("ten thousand") << 10000;
    }
    // Rows reach the store at once, but the model reports none until the event loop runs; then a
    // single rowsInserted covers the whole batch, even 10000 rows.
    void appendedRowsAppearWhenTheEventLoopRuns() {
        QFETCH(int, rows);
        ResultsModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        RowSink& sink = model;
        for (int i = 0; i < rows; ++i)
            sink.appendUtf8Row(std::to_string(i));

        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.store().size(), qsizetype(rows));
        QCOMPARE(inserted.size(), 0);

        // Running events performs the queued flush that turns stored rows into shown rows.
        QCoreApplication::processEvents();

        QCOMPARE(model.rowCount(), rows);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("0"));
        QCOMPARE(model.index(rows - 1, 0).data().toString(), QString::number(rows - 1));
    }

    // A row appended after a flush stays hidden (rowCount 2) until another pass of the event loop,
    // then joins in order after A and B.
    void rowsAppendedAfterAFlushFollowInANewBatch() {
        ResultsModel model;
        appendRows(model, {QStringLiteral("A"), QStringLiteral("B")});
        QCoreApplication::processEvents();
        appendRows(model, {QStringLiteral("C")});
        QCOMPARE(model.rowCount(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(rowsOf(model),
                 (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    }

    // UTF-8 and UTF-16 rows show the same text they were given, and an empty UTF-8 row shows empty
    // text.
    void bothRowFormsShowTheirText() {
        ResultsModel model;
        model.appendUtf8Row("plain");
        const std::u16string wide = u"\u65e5\u672c \u0394x";
        model.appendUtf16Row(wide);
        model.appendUtf8Row("");
        model.flush();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("plain"));
        QCOMPARE(model.index(1, 0).data().toString(), QString::fromStdU16String(wide));
        QCOMPARE(model.index(2, 0).data().toString(), QString());
    }

    void newRowsStartChecked() {
        ResultsModel model;
        appendRows(model, {QStringLiteral("A"), QStringLiteral("B")});
        model.flush();
        QCOMPARE(checksOf(model), (QList<bool>{true, true}));
        QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Without ItemIsUserCheckable the view would neither draw nor toggle the box.
        QVERIFY(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    }

    // Clicking on the box of row 1 flips only that row, and a second click flips it back. The
    // store still holds three rows, so a single click never removes anything.
    void clickingTheBoxTogglesTheCheck() {
        ShownList list;
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        const QPoint box = checkBoxCenter(list.view, 1);
        QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(checksOf(list.model), (QList<bool>{true, false, true}));
        QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(checksOf(list.model), (QList<bool>{true, true, true}));
        QCOMPARE(list.model.store().size(), 3);
    }

    // The two presses of a double-click on the box toggle it twice, so it ends checked. The row
    // also stays even though it is the current row, unlike a double-click elsewhere on a row.
    void doubleClickingTheBoxTicksItTwiceAndKeepsTheRow() {
        ShownList list;
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        list.view.setCurrentIndex(list.model.index(1, 0)); // the row itself is selected too
        doubleClickAt(list.view.viewport(), checkBoxCenter(list.view, 1));
        QCOMPARE(rowsOf(list.model),
                 (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(checksOf(list.model), (QList<bool>{true, true, true}));
    }

    // Space toggles the current row's mark: row 2 goes unchecked, then checked again.
    void spaceTogglesTheCurrentRow() {
        ShownList list;
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        list.view.setCurrentIndex(list.model.index(2, 0));
        QTest::keyClick(&list.view, Qt::Key_Space);
        QCOMPARE(checksOf(list.model), (QList<bool>{true, true, false}));
        QTest::keyClick(&list.view, Qt::Key_Space);
        QCOMPARE(checksOf(list.model), (QList<bool>{true, true, true}));
    }

    void doubleClickRemovesTheRow_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("A") << 0 << QStringList{QStringLiteral("B"), QStringLiteral("C")};
        QTest::newRow("B") << 1 << QStringList{QStringLiteral("A"), QStringLiteral("C")};
        QTest::newRow("C") << 2 << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    }
    // A double-click away from the check box removes the clicked row from the store and the view
    // alike.
    void doubleClickRemovesTheRow() {
        QFETCH(int, row);
        QFETCH(QStringList, after);
        ShownList list;
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        // Unchecking C lets the last check tell rows apart. Removing A or B moves C to index 1, so
        // isChecked(1) is false; removing C leaves B there, still checked.
        list.model.store().setChecked(2, false);
        const QRect cell = list.view.visualRect(list.model.index(row, 0));

        // The point is 20 pixels left of the cell's right edge, far from the check box at the
        // row's start.
        doubleClickAt(list.view.viewport(), QPoint(cell.right() - 20, cell.center().y()));

        QCOMPARE(rowsOf(list.model), after);
        QCOMPARE(list.model.rowCount(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(list.model.index(i, 0).data().toString(), after[i]);
        // The rows below keep their own check marks as they move up.
        QCOMPARE(list.model.store().isChecked(1), row == 2);
    }

    void doubleClickWithNoRowSelectedDoesNothing_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("empty list") << QStringList();
        QTest::newRow("rows, none selected")
            << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    }
    // With no selection, a double-click 10 pixels above the viewport's bottom edge must remove
    // nothing, whether or not the list has rows.
    void doubleClickWithNoRowSelectedDoesNothing() {
        QFETCH(QStringList, rows);
        ResultsModel model;
        ResultsListView view(model);
        appendRows(model, rows);
        model.flush();
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Clearing the selection rules out any row chosen when the view was shown.
        view.selectionModel()->clearSelection();

        doubleClickAt(view.viewport(), QPoint(100, view.viewport()->height() - 10));

        QCOMPARE(rowsOf(model), rows);
    }

    // Removing a stored row that is not yet shown leaves rowCount at 2, and indices -1 and 10 are
    // out of range and change nothing. After the event loop only D joins, giving A, B, D.
    void removingAnUnshownRowLeavesTheViewAlone() {
        ResultsModel model;
        appendRows(model, {QStringLiteral("A"), QStringLiteral("B")});
        model.flush();
        appendRows(model, {QStringLiteral("C"), QStringLiteral("D")});
        model.removeRow(2);
        model.removeRow(-1);
        model.removeRow(10);
        QCOMPARE(model.rowCount(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(rowsOf(model),
                 (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}));
    }

    void clearResults_data() {
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("pending");
        QTest::newRow("empty list") << QStringList() << QStringList();
        QTest::newRow("shown rows")
            << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QStringList();
        QTest::newRow("rows not shown yet")
            << QStringList{QStringLiteral("A")} << QStringList{QStringLiteral("B")};
    }
    // Each case clears, then checks that a flush scheduled before the clear brings no row back. It
    // also checks that the header and column width stay, that no message box appears, and that new
    // rows are shown as before.
    void clearResults() {
        QFETCH(QStringList, shown);
        QFETCH(QStringList, pending);
        ResultsModel model;
        ResultsListView view(model);
        // 7000 twips is 467 pixels at 96 dots per inch, as the presentation test shows.
        view.setColumnWidthTwips(7000);
        const int width = view.columnWidth(0);
        appendRows(model, shown);
        model.flush();
        // The row height is read before the clear so it can be compared with a row added after it.
        const int rowHeight = view.verticalHeader()->defaultSectionSize();
        appendRows(model, pending);
        FakeServices fakes;

        ClearResults(fakes.services(), QStringLiteral("PushButton9_Click"), model).start();
        QCoreApplication::processEvents(); // a flush still due brings nothing back

        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.store().size(), 0);
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Results"));
        QVERIFY(!view.header()->isHidden());
        QCOMPARE(view.columnWidth(0), width);
        QVERIFY(fakes.boxes.shown.isEmpty());

        // The list fills again as before.
        appendRows(model, {QStringLiteral("new")});
        QCoreApplication::processEvents();
        QCOMPARE(rowsOf(model), QStringList{QStringLiteral("new")});
        QCOMPARE(model.rowCount(), 1);
        // The cleared list keeps its fixed row height and its hidden row numbers.
        QCOMPARE(view.rowHeight(0), rowHeight);
        QVERIFY(view.verticalHeader()->isHidden()); // no row numbers
        QCOMPARE(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    }

    // The list's columns: the source columns asked for, then a column per cell of the widest
    // row; a row with fewer cells leaves the rest empty.
    void columnsShowTheSourceAndTheCells_data() {
        // Three flags choose a file column, a line column, and one column per cell of the widest
        // row; with none set, the single "Results" column stays.
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("table");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<QStringList>>("shown");
        const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
        QTest::newRow("one column as ever") << false << false << false << QList<QStringList>{{a}}
                                            << QStringList{u"Results"_s} << QList<QStringList>{{a}};
        QTest::newRow("three cells, a row of one")
            << false << false << true << QList<QStringList>{{a, b, c}, {a}}
            << QStringList{u"field 1"_s, u"field 2"_s, u"field 3"_s}
            << QList<QStringList>{{a, b, c}, {a, {}, {}}};
        QTest::newRow("file and line first")
            << true << true << true << QList<QStringList>{{a, b}}
            << QStringList{u"File"_s, u"Line"_s, u"field 1"_s, u"field 2"_s}
            << QList<QStringList>{{u"/d/a.txt"_s, u"1"_s, a, b}};
    }
    void columnsShowTheSourceAndTheCells() {
        QFETCH(bool, file);
        QFETCH(bool, line);
        QFETCH(bool, table);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, headers);
        QFETCH(QList<QStringList>, shown);
        ResultsModel model;
        ResultsListView view(model);
        // Columns are set before any row arrives; the table flag picks fieldsAsColumns() instead
        // of default ExtractionSettings.
        model.setColumns({file, line, table ? fieldsAsColumns() : ExtractionSettings()});
        appendCells(model, rows);
        model.flush();

        QStringList heads;
        for (int c = 0; c < model.columnCount(); ++c)
            heads << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(heads, headers);
        QCOMPARE(view.header()->count(), headers.size());
        QCOMPARE(model.rowCount(), shown.size());
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.index(r, c).data().toString();
            QCOMPARE(cells, shown[r]);
            // One check box per row, at its start.
            QCOMPARE(model.index(r, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
            if (model.columnCount() > 1)
                QVERIFY(!model.index(r, 1).data(Qt::CheckStateRole).isValid());
        }
        // rowsReceived counts appended rows, 2 in the second case, whatever the column layout.
        QCOMPARE(model.rowsReceived(), std::uint64_t(rows.size()));
    }

    void presentation() {
        ResultsModel model;
        ResultsListView view(model);
        QCOMPARE(view.toolTip(),
                 QStringLiteral("Double-click item to remove it. Move bar to right and "
                                "out of window to reveal full names."));
        QVERIFY(!view.acceptDrops());
        QCOMPARE(view.header()->count(), 1);
        QCOMPARE(view.header()->orientation(), Qt::Horizontal);
        QVERIFY(!view.header()->isHidden());
        view.setColumnWidthTwips(7000);
        // Twips convert to pixels at 1440 per inch: 7000 × 96 / 1440 = 466.67, which rounds to
        // 467.
        QCOMPARE(view.columnWidth(0), qRound(7000 * view.logicalDpiX() / 1440.0));
        if (view.logicalDpiX() == 96)
            QCOMPARE(view.columnWidth(0), 467);
    }

    // Row height is uniform, not per row: a plain row, a row of CJK text and an empty row share
    // it, and it grows with the font while staying shared.
    void rowsShareOneHeightThatFitsTheirText() {
        ResultsModel model;
        ResultsListView view(model);
        model.appendUtf8Row("plain");
        model.appendUtf16Row(u"\u65e5\u672c");
        model.appendUtf8Row("");
        model.flush();
        const int height = view.rowHeight(0);
        QVERIFY(height >= view.fontMetrics().height());
        QCOMPARE(view.rowHeight(1), height);
        QCOMPARE(view.rowHeight(2), height);

        QFont larger = view.font();
        // QFontInfo gives the resolved point size; QFont::pointSizeF returns -1 when the size was
        // set in pixels.
        larger.setPointSizeF(QFontInfo(view.font()).pointSizeF() * 3);
        view.setFont(larger);
        QVERIFY(view.rowHeight(0) >= QFontMetrics(larger).height());
        QCOMPARE(view.rowHeight(2), view.rowHeight(0));
    }

    void keysMoveTheCurrentRow_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("Home") << 1 << int(Qt::Key_Home) << 0;
        QTest::newRow("End") << 0 << int(Qt::Key_End) << 2;
        QTest::newRow("Down") << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("Up") << 2 << int(Qt::Key_Up) << 1;
        QTest::newRow("Left stays") << 1 << int(Qt::Key_Left) << 1;
        QTest::newRow("Right stays") << 1 << int(Qt::Key_Right) << 1;
    }
    // Home, End, Up and Down move the current row and select it, while Left and Right leave it
    // where it is. No key changes a check mark.
    void keysMoveTheCurrentRow() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        ShownList list;
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        list.view.setCurrentIndex(list.model.index(from, 0));
        QTest::keyClick(&list.view, Qt::Key(key));
        QCOMPARE(list.view.currentIndex().row(), to);
        QVERIFY(list.view.selectionModel()->isRowSelected(to, {}));
        QCOMPARE(checksOf(list.model), (QList<bool>{true, true, true}));
    }

    void leftAndRightScrollAWideColumn() {
        ShownList list;
        // 30000 twips is 2000 pixels at 96 dots per inch, wide enough to need horizontal
        // scrolling.
        list.view.setColumnWidthTwips(30000);
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        list.view.setCurrentIndex(list.model.index(0, 0));
        QScrollBar* bar = list.view.horizontalScrollBar();
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(&list.view, Qt::Key_Right);
        QVERIFY(bar->value() > 0);
        // A Right press scrolls a few pixels: above zero, but below half the column width.
        QVERIFY(bar->value() < list.view.columnWidth(0) / 2); // by pixels, not a whole column
        QTest::keyClick(&list.view, Qt::Key_Left);
        QCOMPARE(bar->value(), 0);
    }

    void draggingTheDividerWidensTheColumn_data() {
        QTest::addColumn<int>("by");
        QTest::newRow("wider") << 150;
        QTest::newRow("narrower") << -100;
    }
    // Dragging the divider at the column's right edge, with one intermediate move, changes the
    // width by exactly by pixels in either direction, and selects no row.
    void draggingTheDividerWidensTheColumn() {
        QFETCH(int, by);
        ShownList list;
        list.view.setColumnWidthTwips(7000);
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        const int width = list.view.columnWidth(0);
        QWidget* header = list.view.header()->viewport();
        // width - 1 is the last pixel of the only section, on its divider, halfway down the
        // header.
        const QPoint divider(width - 1, header->height() / 2);
        QTest::mousePress(header, Qt::LeftButton, {}, divider);
        QTest::mouseMove(header, divider + QPoint(by / 2, 0));
        QTest::mouseMove(header, divider + QPoint(by, 0));
        QTest::mouseRelease(header, Qt::LeftButton, {}, divider + QPoint(by, 0));
        QCOMPARE(list.view.columnWidth(0), width + by);
        QVERIFY(!list.view.selectionModel()->hasSelection());
    }

    // A click on the header selects no row and leaves every check mark set.
    void clickingTheHeaderSelectsNothing() {
        ShownList list;
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        QTest::mouseClick(list.view.header()->viewport(), Qt::LeftButton, {}, QPoint(30, 5));
        QVERIFY(!list.view.selectionModel()->hasSelection());
        QCOMPARE(checksOf(list.model), (QList<bool>{true, true, true}));
    }

    // The store keeps all four rows, while the model shows only as many as the limit allows.
    // Setting the limit takes effect at once, without a flush.
    void rowsBeyondTheShownLimitWaitInTheStore() {
        ResultsModel model;
        appendRows(model, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                           QStringLiteral("D")});
        model.setShownRowLimit(2);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.store().size(), 4);

        // After removing A the store holds B, C, D; with the limit of 2 still in force, C moves up
        // into view at row 1.
        model.removeRow(0); // a held-back row moves up into view
        QCoreApplication::processEvents();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("C"));

        model.setShownRowLimit(1);
        QCOMPARE(model.rowCount(), 1);
        // INT_MAX lifts the limit, so all three stored rows are shown.
        model.setShownRowLimit(INT_MAX);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(rowsOf(model),
                 (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    }

    void aMillionRowsCostLittleBeyondTheirText_data() {
        QTest::addColumn<bool>("utf16");
        QTest::newRow("code-page rows") << false;
        QTest::newRow("UTF-16 rows") << true;
    }
    // The budget is 40 bytes per row beyond the row's text. textBytes is 8 for the UTF-8 row and
    // 14 for the 7 UTF-16 units, giving bounds of 48 and 54 bytes. perRow uses integer division,
    // so the fraction is dropped.
    void aMillionRowsCostLittleBeyondTheirText() {
        QFETCH(bool, utf16);
        constexpr qsizetype rows = 1000000;
        ResultsModel model;
        RowSink& sink = model;
        const std::string bytes = "row text";
        const std::u16string units = u"row \u00fcxt";
        for (qsizetype i = 0; i < rows; ++i) {
            if (utf16)
                sink.appendUtf16Row(units);
            else
                sink.appendUtf8Row(bytes);
        }
        QCoreApplication::processEvents();
        QCOMPARE(model.rowCount(), int(rows));
        const std::size_t textBytes = utf16 ? units.size() * 2 : bytes.size();
        const std::size_t perRow = model.store().memoryUsed() / std::size_t(rows);
        QVERIFY2(perRow < 40 + textBytes,
                 qPrintable(QStringLiteral("%1 bytes per row").arg(perRow)));
        QCOMPARE(model.index(int(rows) - 1, 0).data().toString(),
                 utf16 ? QString::fromStdU16String(units) : QString::fromStdString(bytes));
    }
};

// QTEST_MAIN creates the application object that the widgets and the event loop in these tests
// need.
QTEST_MAIN(TestResultsList)
#include "tst_resultslist.moc"
