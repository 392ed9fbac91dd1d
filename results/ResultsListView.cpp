// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultsListView.h"

#include "platform/Clipboard.h"
#include "results/OutputText.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

const QString ListToolTip = QStringLiteral(
    "Double-click item to remove it. Move bar to right and out of window to reveal full names.");

// Rows shown for each millisecond an insert into the view is put off (see scheduleFlush).
constexpr qsizetype RowsPerMillisecondOfDelay = 200000;

// Room left above the last row's pixel position for the sums a view makes with it (viewport
// height, scroll offsets).
constexpr int PixelHeadroom = 1 << 20;

} // namespace

QString ResultsText::sourceTip(const RowStore::Source& source) {
    if (source.line <= 0)
        return source.path;
    return source.path + QStringLiteral("\nLine ") + QString::number(source.line);
}

struct ResultsModel::Impl {
    RowStore store;
    int shown = 0;   // rows the view has been told about: always the first `shown` of the store
    int columns = 1; // the columns the view has been told about
    int limit = INT_MAX;
    bool flushPending = false;
    std::uint64_t received = 0; // rows ever appended

    // A view counts rows in int; a store beyond what it can show shows what fits.
    int viewRows() const { return int(std::min<qsizetype>(store.size(), limit)); }
};

ResultsModel::ResultsModel(QObject* parent)
    : QAbstractTableModel(parent), m_impl(std::make_unique<Impl>()) {}

ResultsModel::~ResultsModel() = default;

RowStore& ResultsModel::store() {
    return m_impl->store;
}

const RowStore& ResultsModel::store() const {
    return m_impl->store;
}

void ResultsModel::appendUtf8Row(std::string_view bytes) {
    m_impl->store.setSourceLine(sourceLine());
    m_impl->store.setRowContinued(rowContinued());
    m_impl->store.appendUtf8Row(bytes);
    // A table's row counts once, at its last cell.
    m_impl->received += rowContinued() ? 0 : 1;
    scheduleFlush();
}

void ResultsModel::appendUtf16Row(std::u16string_view units) {
    m_impl->store.setSourceLine(sourceLine());
    m_impl->store.setRowContinued(rowContinued());
    m_impl->store.appendUtf16Row(units);
    m_impl->received += rowContinued() ? 0 : 1;
    scheduleFlush();
}

std::unique_ptr<RowEncoder> ResultsModel::makeEncoder() const {
    return m_impl->store.makeEncoder();
}

void ResultsModel::appendBlock(const EncodedRows& block, std::int64_t lineBase) {
    m_impl->store.appendBlock(block, lineBase);
    m_impl->received += block.rows;
    scheduleFlush();
}

std::uint64_t ResultsModel::rowsReceived() const {
    return m_impl->received;
}

void ResultsModel::beginFile(const QString& path) {
    m_impl->store.beginFile(path);
}

void ResultsModel::endOfRun() {
    // Rows added later by other means came from no file.
    m_impl->store.beginFile(QString());
    setSourceLine(0);
    flush();
}

void ResultsModel::scheduleFlush() {
    if (m_impl->flushPending)
        return;
    m_impl->flushPending = true;
    // Posted, not run now: all rows appended until the event loop next runs go in one insert.
    // A view's work after an insert grows with the rows it shows (its header sums every row's
    // height again), so a long list is told less often: the list still grows while a run goes
    // on, and the view's share of the run stays small however long the list.
    const int delay = int(std::min<qsizetype>(m_impl->shown / RowsPerMillisecondOfDelay, 1000));
    QTimer::singleShot(delay, this, &ResultsModel::flush);
}

void ResultsModel::flush() {
    m_impl->flushPending = false;
    // Rows wider than any before bring their columns with them.
    const int columns = m_impl->store.columnCount();
    if (columns > m_impl->columns) {
        beginInsertColumns({}, m_impl->columns, columns - 1);
        m_impl->columns = columns;
        endInsertColumns();
    }
    const int all = m_impl->viewRows();
    if (all > m_impl->shown) {
        beginInsertRows({}, m_impl->shown, all - 1);
        m_impl->shown = all;
        endInsertRows();
    } else if (all < m_impl->shown) {
        // Rows left the store behind the model's back; start the view afresh.
        beginResetModel();
        m_impl->shown = all;
        endResetModel();
    }
}

void ResultsModel::removeRow(qsizetype index) {
    RowStore& rows = m_impl->store;
    if (index < 0 || index >= rows.size())
        return;
    if (index < m_impl->shown) {
        const int row = int(index);
        beginRemoveRows({}, row, row);
        rows.remove(index);
        --m_impl->shown;
        endRemoveRows();
        if (rows.size() > m_impl->shown)
            scheduleFlush(); // a row held back by the limit now fits
    } else {
        rows.remove(index); // not shown yet: the view has nothing to forget
    }
}

void ResultsModel::checksChanged() {
    if (m_impl->shown > 0)
        emit dataChanged(index(0, 0), index(m_impl->shown - 1, 0), {Qt::CheckStateRole});
}

void ResultsModel::rowsRemoved() {
    beginResetModel();
    m_impl->columns = m_impl->store.columnCount();
    m_impl->shown = m_impl->viewRows();
    m_impl->flushPending = false; // what waited is shown now
    endResetModel();
}

void ResultsModel::setAllChecked(bool checked) {
    m_impl->store.setAllChecked(checked);
    checksChanged();
}

void ResultsModel::invertChecks(const std::vector<RowRange>& ranges) {
    for (const RowRange& range : ranges)
        m_impl->store.invertChecks(range);
    checksChanged();
}

void ResultsModel::removeRows(const std::vector<RowRange>& ranges) {
    if (ranges.empty())
        return;
    m_impl->store.removeRanges(ranges);
    rowsRemoved();
}

void ResultsModel::removeUncheckedRows() {
    const qsizetype before = m_impl->store.size();
    m_impl->store.removeUnchecked();
    if (m_impl->store.size() != before)
        rowsRemoved();
}

void ResultsModel::clearRows() {
    beginResetModel();
    m_impl->store.clear();
    m_impl->shown = 0;
    m_impl->columns = m_impl->store.columnCount();
    endResetModel();
}

void ResultsModel::setShownRowLimit(int rows) {
    m_impl->limit = std::max(rows, 0);
    flush();
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_impl->shown;
}

void ResultsModel::setColumns(const ResultColumns& columns) {
    if (store().columns() == columns)
        return;
    beginResetModel();
    store().setColumns(columns);
    m_impl->columns = store().columnCount();
    endResetModel();
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_impl->columns;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_impl->store.columnText(index.row(), index.column());
    case Qt::CheckStateRole:
        // One check box per row, in its first column.
        if (index.column() != 0)
            return {};
        return int(m_impl->store.isChecked(index.row()) ? Qt::Checked : Qt::Unchecked);
    case Qt::ToolTipRole:
        // Where the row was found, above the list's own tip.
        if (const auto source = m_impl->store.source(index.row()))
            return ResultsText::sourceTip(*source) + QLatin1Char('\n') + ListToolTip;
        return {};
    default:
        return {};
    }
}

bool ResultsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != 0 ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    m_impl->store.setChecked(index.row(), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags all = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return index.column() == 0 ? all | Qt::ItemIsUserCheckable : all;
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_impl->columns)
        return m_impl->store.columnHeader(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

ResultsListView::ResultsListView(ResultsModel& model, QWidget* parent)
    : QTableView(parent), m_model(model) {
    setModel(&model);
    // A list, not a grid: no row numbers, no lines, one text line per row.
    renewRowHeader();
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab leaves the list for the next control, as in the window's other list.
    setTabKeyNavigation(false);
    // Rows all have one fixed height, so the view never measures rows it does not paint.
    fitRowHeight();
    // A header keeps the room it once needed, even when emptied: a cleared list starts afresh.
    connect(&model, &QAbstractItemModel::modelReset, this, &ResultsListView::renewRowHeader);
    // A table's columns start at widths that show a few cells side by side; the one column of
    // the results gets back the width it had.
    connect(&model, &QAbstractItemModel::modelReset, this,
            [this] { fitTableColumns(0, m_model.columnCount() - 1); });
    connect(&model, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) { fitTableColumns(first, last); });
    // The column is wider than the list: scroll it by pixels, not a whole column at a time.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The header is a caption with a divider; a click on it selects nothing.
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    // A header still asks the selection whether its neighbours' columns are selected as it
    // paints a section, and for a column of the whole list that is a question to every row. It
    // shows no selection, so it gets one of its own that never holds any.
    columns->setSelectionModel(new QItemSelectionModel(&model, columns));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setToolTip(ListToolTip);
    setAcceptDrops(false);
    createActions();
}

void ResultsListView::createActions() {
    struct Design {
        ResultsAction which;
        const char* text;
        QKeySequence keys;
    };
    const Design designs[] = {
        {ResultsAction::CheckAll, "Check All", {}},
        {ResultsAction::UncheckAll, "Uncheck All", {}},
        {ResultsAction::InvertChecks, "Invert Checks", {}},
        {ResultsAction::RemoveSelected, "Remove Selected Rows", QKeySequence(Qt::Key_Delete)},
        {ResultsAction::RemoveUnchecked, "Remove Unchecked Rows", {}},
        {ResultsAction::CopySelected, "Copy Selected Rows", QKeySequence(QKeySequence::Copy)},
    };
    for (const Design& design : designs) {
        auto* action = new QAction(QString::fromLatin1(design.text), this);
        // The key works while the list has the focus, and the menu shows it.
        action->setShortcut(design.keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
        m_actions[std::size_t(design.which)] = action;
    }
    // Like the double-click, the menu's work on the list never shows a message: memory that
    // runs out leaves the list as it was.
    const auto quietly = [](auto work) {
        return [work] {
            try {
                work();
            } catch (const std::bad_alloc&) {
            }
        };
    };
    connect(action(ResultsAction::CheckAll), &QAction::triggered, this,
            quietly([this] { m_model.setAllChecked(true); }));
    connect(action(ResultsAction::UncheckAll), &QAction::triggered, this,
            quietly([this] { m_model.setAllChecked(false); }));
    connect(action(ResultsAction::InvertChecks), &QAction::triggered, this, quietly([this] {
                m_model.invertChecks({RowRange{0, m_model.store().size() - 1}});
            }));
    connect(action(ResultsAction::RemoveSelected), &QAction::triggered, this,
            quietly([this] { removeSelectedRows(); }));
    connect(action(ResultsAction::RemoveUnchecked), &QAction::triggered, this,
            quietly([this] { m_model.removeUncheckedRows(); }));
    connect(action(ResultsAction::CopySelected), &QAction::triggered, this,
            quietly([this] { copySelectedRows(); }));
}

void ResultsListView::updateActions() {
    const bool anyRow = !m_model.store().isEmpty();
    const bool anySelected = selectionModel() && selectionModel()->hasSelection();
    for (ResultsAction which : {ResultsAction::CheckAll, ResultsAction::UncheckAll,
                                ResultsAction::InvertChecks, ResultsAction::RemoveUnchecked})
        action(which)->setEnabled(anyRow);
    action(ResultsAction::RemoveSelected)->setEnabled(anySelected);
    action(ResultsAction::CopySelected)->setEnabled(anySelected);
}

void ResultsListView::contextMenuEvent(QContextMenuEvent* event) {
    updateActions();
    QMenu menu(this);
    for (ResultsAction which :
         {ResultsAction::CheckAll, ResultsAction::UncheckAll, ResultsAction::InvertChecks}) {
        menu.addAction(action(which));
    }
    menu.addSeparator();
    menu.addAction(action(ResultsAction::RemoveSelected));
    menu.addAction(action(ResultsAction::RemoveUnchecked));
    menu.addSeparator();
    menu.addAction(action(ResultsAction::CopySelected));
    menu.exec(event->globalPos());
    // Keys stay usable whatever the menu found.
    for (QAction* each : m_actions)
        each->setEnabled(true);
}

std::vector<RowRange> ResultsListView::selectedRanges() const {
    const QItemSelectionModel* selection = selectionModel();
    return selection ? selectedRowBlocks(selection->selection()) : std::vector<RowRange>{};
}

void ResultsListView::removeSelectedRows() {
    const std::vector<RowRange> ranges = selectedRanges();
    if (ranges.empty())
        return;
    m_model.removeRows(ranges);
    // The row that took the place of the first one removed is the one to go on with.
    const int rows = m_model.rowCount();
    if (rows == 0)
        return;
    const QModelIndex next =
        m_model.index(int(std::min<qsizetype>(ranges.front().first, rows - 1)), 0);
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
    scrollTo(next);
}

void ResultsListView::invertSelectedChecks() {
    std::vector<RowRange> ranges = selectedRanges();
    const QModelIndex current = currentIndex();
    if (ranges.empty() && current.isValid())
        ranges.push_back({current.row(), current.row()});
    m_model.invertChecks(ranges);
}

void ResultsListView::copySelectedRows() {
    if (!m_clipboard)
        return;
    const std::vector<RowRange> ranges = selectedRanges();
    if (ranges.empty())
        return;
    // Joined as "Copy Results To Clipboard" joins its rows; the rows' bytes are their text in
    // UTF-8 already, so the whole is decoded once.
    const RowStore& store = m_model.store();
    const int columns = store.columnCount();
    const auto eachRow = [&](auto work) {
        for (const RowRange& range : ranges)
            for (qsizetype i = range.first; i <= range.last && i < store.size(); ++i)
                work(i);
    };
    ClipboardLines lines;
    if (columns == 1) {
        qsizetype size = 0;
        eachRow([&](qsizetype i) { size += qsizetype(store.bytes(i).size()) + 2; });
        lines.reserve(size);
        eachRow([&](qsizetype i) {
            lines.addCell(store.bytes(i), 0, 0);
            lines.endLine();
        });
    } else {
        // Each column padded to its longest cell among the rows copied.
        std::vector<qsizetype> widths(std::size_t(columns), 0);
        eachRow([&](qsizetype i) {
            for (int c = 0; c < columns; ++c)
                widths[std::size_t(c)] = std::max(widths[std::size_t(c)], store.columnLength(i, c));
        });
        QByteArray scratch;
        eachRow([&](qsizetype i) {
            for (int c = 0; c < columns; ++c)
                lines.addCell(store.columnBytes(i, c, scratch), store.columnLength(i, c),
                              widths[std::size_t(c)]);
            lines.endLine();
        });
    }
    const QString text = lines.text();
    m_clipboard->clear();
    m_clipboard->setText(text);
}

QHeaderView* ResultsListView::header() const {
    return horizontalHeader();
}

void ResultsListView::renewRowHeader() {
    auto* rows = new QHeaderView(Qt::Vertical, this);
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    setVerticalHeader(rows); // deletes the old header
}

void ResultsListView::fitRowHeight() {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Xg");
    const int height = std::max(
        1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
    QHeaderView* rows = verticalHeader();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(height);
    // Row positions are int pixels: show no more rows than their positions can count.
    m_model.setShownRowLimit((INT_MAX - PixelHeadroom) / height);
}

void ResultsListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRowHeight();
}

QModelIndex ResultsListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    switch (action) {
    case MoveHome:
    case MoveEnd:
        // One column: Home and End go to the first and last row, not along the row.
        return QTableView::moveCursor(action, modifiers | Qt::ControlModifier);
    case MoveLeft:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return currentIndex();
    case MoveRight:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return currentIndex();
    default:
        return QTableView::moveCursor(action, modifiers);
    }
}

void ResultsListView::fitTableColumns(int first, int last) {
    if (m_model.columnCount() < 2) {
        if (m_oneColumnWidth > 0)
            setColumnWidth(0, std::exchange(m_oneColumnWidth, 0));
        return;
    }
    if (m_oneColumnWidth == 0)
        m_oneColumnWidth = columnWidth(0);
    constexpr int CellWidth = 90, FileWidth = 200; // pixels
    const QFontMetrics metrics(horizontalHeader()->font());
    const ResultColumns& columns = m_model.store().columns();
    for (int c = std::max(first, 0); c <= last; ++c) {
        const QString header = m_model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        int width = metrics.horizontalAdvance(header) + 24;
        const bool line = columns.line && c == (columns.file ? 1 : 0);
        if (columns.file && c == 0)
            width = std::max(width, FileWidth);
        else if (!line)
            width = std::max(width, CellWidth);
        setColumnWidth(c, width);
    }
}

void ResultsListView::setColumnWidthTwips(int twips) {
    setColumnWidth(0, qRound(twips * logicalDpiX() / 1440.0));
}

void ResultsListView::removeSelectedRow() {
    const QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), {})) {
        m_model.removeRow(current.row());
        return;
    }
    // The first selected row, read from the ranges: a list of every selected index could be
    // millions long.
    const std::vector<RowRange> ranges = selectedRanges();
    if (!ranges.empty())
        m_model.removeRow(ranges.front().first);
}

void ResultsListView::keyPressEvent(QKeyEvent* event) {
    // The menu's keys reach here when no shortcut took them (the window is not the active one).
    const bool noModifier = event->modifiers() == Qt::NoModifier;
    void (ResultsListView::*work)() = nullptr;
    if (event->key() == Qt::Key_Space && noModifier)
        work = &ResultsListView::invertSelectedChecks;
    else if (event->key() == Qt::Key_Delete && noModifier)
        work = &ResultsListView::removeSelectedRows;
    else if (event->matches(QKeySequence::Copy))
        work = &ResultsListView::copySelectedRows;
    if (!work) {
        QTableView::keyPressEvent(event);
        return;
    }
    try {
        (this->*work)();
    } catch (const std::bad_alloc&) {
        // Like the double-click, keys on the list never show a message.
    }
    event->accept();
}

void ResultsListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A quick second click on a check box ticks it again, like any other click on it: clicking
    // boxes in a hurry must not throw rows away.
    if (event->button() == Qt::LeftButton && index.isValid() && edit(index, DoubleClicked, event))
        return;
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    try {
        // The row clicked goes, whatever else is selected; below the rows, the selected one.
        if (index.isValid())
            m_model.removeRow(index.row());
        else
            removeSelectedRow();
    } catch (...) {
        // Removal by double-click never shows a message.
    }
}
