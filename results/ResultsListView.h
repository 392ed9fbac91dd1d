// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/RowSink.h"
#include "results/RowStore.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Clipboard;
class QAction;

// The entries of the results list's context menu.
enum class ResultsAction {
    CheckAll,
    UncheckAll,
    InvertChecks,
    RemoveSelected,
    RemoveUnchecked,
    CopySelected,
};
inline constexpr std::size_t ResultsActionCount = 6;

// The results list's model: a view over a RowStore, its columns the store's (one column "Results"
// unless a table or the rows' sources are shown), a check box per row in the first.
// Appended rows reach the view in batches, the next time the event loop runs, so an extraction
// can append millions of rows without the view paying per row.
class ResultsModel : public QAbstractTableModel, public RowSink {
    Q_OBJECT
public:
    explicit ResultsModel(QObject* parent = nullptr);
    ~ResultsModel() override;

    // Every row, shown or still waiting for the next flush. Commands read the rows here.
    RowStore& store();
    const RowStore& store() const;

    void appendUtf8Row(std::string_view bytes) override;
    void appendUtf16Row(std::u16string_view units) override;
    std::unique_ptr<RowEncoder> makeEncoder() const override;
    void appendBlock(const EncodedRows& block, std::int64_t lineBase) override;
    // Shows the rows appended since the last flush; runs by itself when the event loop runs.
    void flush();
    void endOfRun() override;
    void beginFile(const QString& path) override;

    void removeRow(qsizetype index); // 0-based, rows below move up; no such row: nothing
    void clearRows();
    std::uint64_t rowsReceived() const override;

    // Work on many rows at once: one pass over the store, and the view told once (its shown
    // rows repainted, or, when rows go, started afresh), never once per row.
    void setAllChecked(bool checked);
    void invertChecks(const std::vector<RowRange>& ranges);
    void removeRows(const std::vector<RowRange>& ranges); // in order, apart (as RowStore wants)
    void removeUncheckedRows();

    // The most rows a view can show at once; the store may hold more, which its outputs still
    // carry. A view sets this from its row height, as it measures rows in int pixels.
    void setShownRowLimit(int rows);

    // The list's columns from now on (the store keeps them); the view is told at once.
    void setColumns(const ResultColumns& columns);

    // The rows the view knows: those appended before the last flush.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void scheduleFlush();
    void checksChanged();
    // Rows left the store: the view starts afresh with what it holds now.
    void rowsRemoved();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// ListView2: the results list on the main window. A table view keeps nothing per row but one
// small header entry (its rows all have one fixed height), where a tree view keeps a layout
// record per row; with ten million rows that difference is hundreds of megabytes.
//
// Several rows may be selected (Shift and Ctrl with a click or the arrows, Ctrl+A). The context
// menu works on all rows or on the selected ones: "Check All", "Uncheck All", "Invert Checks",
// "Remove Selected Rows", "Remove Unchecked Rows", "Copy Selected Rows". Space turns over the
// checks of the selected rows, Delete removes them, Ctrl+C copies them; a double-click removes the
// row clicked.
class ResultsListView : public QTableView {
    Q_OBJECT
public:
    explicit ResultsListView(ResultsModel& model, QWidget* parent = nullptr);

    // The column header ("Results"), with the divider the user drags to widen the column.
    QHeaderView* header() const;

    // Where "Copy Selected Rows" puts the rows; without one, it copies nothing.
    void setClipboard(Clipboard* clipboard) { m_clipboard = clipboard; }

    // Removes the selected row; no selection: nothing happens.
    void removeSelectedRow();
    // The selected rows as ranges of store rows, in order, apart.
    std::vector<RowRange> selectedRanges() const;
    void removeSelectedRows();
    void invertSelectedChecks();
    // The selected rows to the clipboard, joined as "Copy Results To Clipboard" joins its rows:
    // several columns padded and joined by TABs, each line without its trailing spaces, followed
    // by CR LF.
    void copySelectedRows();
    // The context menu's entries, in their order.
    QAction* action(ResultsAction which) const { return m_actions[std::size_t(which)]; }

    // Widths are given in twips (1/1440 inch), as the window's layout is.
    void setColumnWidthTwips(int twips);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent* event) override;

private:
    void fitRowHeight();
    void renewRowHeader();
    void fitTableColumns(int first, int last);
    void createActions();
    void updateActions();

    ResultsModel& m_model;
    int m_oneColumnWidth = 0; // while the list has several columns: the one column's width before
    Clipboard* m_clipboard = nullptr;
    std::array<QAction*, ResultsActionCount> m_actions{};
};

namespace ResultsText {
// The first lines of a row's tool tip: the path of the file it was found in, then "Line 12".
QString sourceTip(const RowStore::Source& source);
} // namespace ResultsText
