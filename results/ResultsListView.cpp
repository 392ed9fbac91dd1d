#include "results/ResultsListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

const QString ColumnHeader = QStringLiteral("Results");
const QString ListToolTip = QStringLiteral(
    "Double-click item to remove it. Move bar to right and out of window to reveal full names.");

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
    int shown = 0; // rows the view has been told about: always the first `shown` of the store
    int limit = INT_MAX;
    bool flushPending = false;

    // A view counts rows in int; a store beyond what it can show shows what fits.
    int viewRows() const { return int(std::min<qsizetype>(store.size(), limit)); }
};

ResultsModel::ResultsModel(QObject* parent) : QAbstractTableModel(parent), m_impl(new Impl) {}

ResultsModel::~ResultsModel() {
    delete m_impl;
}

RowStore& ResultsModel::store() {
    return m_impl->store;
}

const RowStore& ResultsModel::store() const {
    return m_impl->store;
}

void ResultsModel::appendUtf8Row(std::string_view bytes) {
    m_impl->store.setSourceLine(sourceLine());
    m_impl->store.appendUtf8Row(bytes);
    scheduleFlush();
}

void ResultsModel::appendUtf16Row(std::u16string_view units) {
    m_impl->store.setSourceLine(sourceLine());
    m_impl->store.appendUtf16Row(units);
    scheduleFlush();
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
    QTimer::singleShot(0, this, &ResultsModel::flush);
}

void ResultsModel::flush() {
    m_impl->flushPending = false;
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

void ResultsModel::clearRows() {
    beginResetModel();
    m_impl->store.clear();
    m_impl->shown = 0;
    endResetModel();
}

void ResultsModel::setShownRowLimit(int rows) {
    m_impl->limit = std::max(rows, 0);
    flush();
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_impl->shown;
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_impl->store.text(index.row());
    case Qt::CheckStateRole:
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
    if (role != Qt::CheckStateRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    m_impl->store.setChecked(index.row(), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemNeverHasChildren;
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ColumnHeader;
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
    // The column is wider than the list: scroll it by pixels, not a whole column at a time.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The header is a caption with a divider; a click on it selects nothing.
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setToolTip(ListToolTip);
    setAcceptDrops(false);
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
    const QModelIndexList rows = selection->selectedRows();
    if (!rows.isEmpty())
        m_model.removeRow(rows.first().row());
}

void ResultsListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        const QModelIndex current = currentIndex();
        if (current.isValid()) {
            const bool checked = current.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            m_model.setData(current, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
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
        removeSelectedRow();
    } catch (...) {
        // Removal by double-click never shows a message.
    }
}
