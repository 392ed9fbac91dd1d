#pragma once

#include "extract/RowSink.h"
#include "results/RowStore.h"

#include <QAbstractTableModel>
#include <QTableView>

// The results list's model: a view over a RowStore, one column "Results", a check box per row.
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
    // Shows the rows appended since the last flush; runs by itself when the event loop runs.
    void flush();
    void endOfRun() override;
    void beginFile(const QString& path) override;

    void removeRow(qsizetype index); // 0-based, rows below move up; no such row: nothing
    void clearRows();

    // The most rows a view can show at once; the store may hold more, which its outputs still
    // carry. A view sets this from its row height, as it measures rows in int pixels.
    void setShownRowLimit(int rows);

    // The rows the view knows: those appended before the last flush.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void scheduleFlush();

    struct Impl;
    Impl* m_impl;
};

// ListView2: the results list on the main window. A table view keeps nothing per row but one
// small header entry (its rows all have one fixed height), where a tree view keeps a layout
// record per row; with ten million rows that difference is hundreds of megabytes.
class ResultsListView : public QTableView {
    Q_OBJECT
public:
    explicit ResultsListView(ResultsModel& model, QWidget* parent = nullptr);

    // The column header ("Results"), with the divider the user drags to widen the column.
    QHeaderView* header() const;

    // Removes the selected row; no selection: nothing happens.
    void removeSelectedRow();
    // Widths are given in twips (1/1440 inch), as the window's layout is.
    void setColumnWidthTwips(int twips);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent* event) override;

private:
    void fitRowHeight();
    void renewRowHeader();

    ResultsModel& m_model;
};

namespace ResultsText {
// The first lines of a row's tool tip: the path of the file it was found in, then "Line 12".
QString sourceTip(const RowStore::Source& source);
} // namespace ResultsText
