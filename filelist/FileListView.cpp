#include "filelist/FileListView.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

const QString ColumnHeader = QStringLiteral("File(s)");
const QString ListToolTip =
    QStringLiteral("Drag and drop files here. Double-click item to remove it. Move bar to right "
                   "and out of window to reveal full names.");

// The entries as the view sees them: one row per entry, one column, read-only.
class FileListModel : public QAbstractTableModel {
public:
    explicit FileListModel(QObject* parent) : QAbstractTableModel(parent) {}

    const QStringList& entries() const { return m_entries; }

    void append(const QStringList& texts) {
        if (texts.isEmpty())
            return;
        const int first = rowCount();
        beginInsertRows({}, first, first + int(texts.size()) - 1);
        m_entries.append(texts);
        endInsertRows();
    }

    void removeEntry(int row) {
        if (row < 0 || row >= rowCount())
            return;
        beginRemoveRows({}, row, row);
        m_entries.removeAt(row);
        endRemoveRows();
    }

    void clear() {
        if (m_entries.isEmpty())
            return;
        beginResetModel();
        m_entries.clear();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_entries.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 1;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        if (role == Qt::DisplayRole)
            return m_entries.at(index.row());
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return ColumnHeader;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QStringList m_entries;
};

} // namespace

struct FileListView::Impl {
    explicit Impl(QObject* parent) : model(parent) {}
    FileListModel model;
};

FileListView::FileListView(QWidget* parent) : QTreeView(parent), m_impl(new Impl(this)) {
    setModel(&m_impl->model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column keeps the width it is given; a long path is read by dragging the divider
    // past the edge and scrolling, not by squeezing the column into the view.
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setToolTip(ListToolTip);
    setAcceptDrops(false);
}

FileListView::~FileListView() {
    // The model is a child QObject of the view; detach before it goes.
    setModel(nullptr);
    delete m_impl;
}

void FileListView::AppendEntry(const QString& text) {
    m_impl->model.append(QStringList{text});
}

void FileListView::AppendEntries(const QStringList& texts) {
    m_impl->model.append(texts);
}

void FileListView::RemoveCurrentEntry() {
    m_impl->model.removeEntry(currentEntryRow());
}

void FileListView::ClearEntries() {
    m_impl->model.clear();
}

int FileListView::EntryCount() const {
    return m_impl->model.rowCount();
}

QString FileListView::EntryText(int index) const {
    return entryText(index).value_or(QString());
}

std::optional<QString> FileListView::entryText(int index) const {
    const QStringList& entries = m_impl->model.entries();
    if (index < 1 || index > entries.size())
        return std::nullopt;
    return entries.at(index - 1);
}

void FileListView::setColumnWidthTwips(int twips) {
    setColumnWidth(0, qRound(twips * logicalDpiX() / 1440.0));
}

int FileListView::currentEntryRow() const {
    // The entry that would be removed is the one the user sees highlighted: a focus frame
    // alone (after tabbing into the list) does not make an entry current.
    const QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return -1;
    const QModelIndex current = currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), {}))
        return current.row();
    const QModelIndexList rows = selection->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void FileListView::removeCurrentEntryQuietly() {
    try {
        RemoveCurrentEntry();
    } catch (...) {
        // Removal from the list never shows a message.
    }
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        removeCurrentEntryQuietly();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        removeCurrentEntryQuietly();
}
