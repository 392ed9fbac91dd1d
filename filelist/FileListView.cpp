// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileListView.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <vector>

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
    // The identity of each entry, in the same order: rising, as entries only ever come last.
    const std::vector<EntryId>& ids() const { return m_ids; }

    void append(const QStringList& texts) {
        if (texts.isEmpty())
            return;
        const int first = rowCount();
        beginInsertRows({}, first, first + int(texts.size()) - 1);
        m_entries.append(texts);
        for (qsizetype i = 0; i < texts.size(); ++i)
            m_ids.push_back(++m_lastId);
        endInsertRows();
    }

    // Removes the rows of `ranges` (first, last; sorted, apart, not touching). A few blocks go
    // one at a time, from the bottom up, so the view keeps its place; many scattered ones in one
    // pass over the list, which then starts afresh in the view.
    void removeRanges(const std::vector<RowRange>& ranges) {
        if (ranges.empty())
            return;
        constexpr std::size_t FewBlocks = 16;
        if (ranges.size() <= FewBlocks) {
            for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
                beginRemoveRows({}, int(range->first), int(range->last));
                m_entries.remove(range->first, range->last - range->first + 1);
                m_ids.erase(m_ids.begin() + range->first, m_ids.begin() + range->last + 1);
                endRemoveRows();
            }
            return;
        }
        beginResetModel();
        QStringList kept;
        kept.reserve(m_entries.size());
        std::vector<EntryId> keptIds;
        keptIds.reserve(m_ids.size());
        qsizetype from = 0;
        for (const auto& [first, last] : ranges) {
            kept.append(m_entries.mid(from, first - from));
            keptIds.insert(keptIds.end(), m_ids.begin() + from, m_ids.begin() + first);
            from = last + 1;
        }
        kept.append(m_entries.mid(from));
        keptIds.insert(keptIds.end(), m_ids.begin() + from, m_ids.end());
        m_entries = std::move(kept);
        m_ids = std::move(keptIds);
        endResetModel();
    }

    void clear() {
        if (m_entries.isEmpty())
            return;
        beginResetModel();
        m_entries.clear();
        m_ids.clear();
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
        // A long path is cut off in the column: the whole of it heads the list's own tip.
        if (role == Qt::ToolTipRole)
            return m_entries.at(index.row()) + QLatin1Char('\n') + ListToolTip;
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
    std::vector<EntryId> m_ids;
    EntryId m_lastId = 0;
};

} // namespace

struct FileListView::Impl {
    explicit Impl(QObject* parent) : model(parent) {}
    FileListModel model;
    QAction* preview = nullptr;
    QAction* removeSelected = nullptr;
    QAction* openFolder = nullptr;
};

FileListView::FileListView(QWidget* parent) : QTreeView(parent), m_impl(new Impl(this)) {
    setModel(&m_impl->model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // Shift and Ctrl with a click select several entries, Ctrl+A all of them.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column keeps the width it is given; a long path is read by dragging the divider
    // past the edge and scrolling, not by squeezing the column into the view.
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setToolTip(ListToolTip);
    setAcceptDrops(false);

    // The keys are the window's (Ctrl+P) and the list's own (Delete): the menu only names them.
    Impl& d = *m_impl;
    d.preview =
        new QAction(FileListText::PreviewWithCurrentSettings + QStringLiteral("\tCtrl+P"), this);
    d.removeSelected = new QAction(FileListText::RemoveSelected + QStringLiteral("\tDel"), this);
    d.openFolder = new QAction(FileListText::OpenContainingFolder, this);
    connect(d.removeSelected, &QAction::triggered, this, [this] {
        try {
            RemoveSelectedEntries();
        } catch (...) {
            // Removal from the list never shows a message.
        }
    });

    // The commands are offered only when there is something for them to work on.
    auto changed = [this] {
        const bool highlighted = currentEntryRow() >= 0;
        m_impl->preview->setEnabled(EntryCount() > 0);
        m_impl->removeSelected->setEnabled(highlighted);
        m_impl->openFolder->setEnabled(highlighted);
        emit highlightChanged();
    };
    changed();
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, changed);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, changed);
    connect(&d.model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(&d.model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(&d.model, &QAbstractItemModel::modelReset, this, changed);
}

QAction* FileListView::previewAction() const {
    return m_impl->preview;
}

QAction* FileListView::removeSelectedAction() const {
    return m_impl->removeSelected;
}

QAction* FileListView::openFolderAction() const {
    return m_impl->openFolder;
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
    const int row = currentEntryRow();
    if (row >= 0)
        removeRanges({{row, row}});
}

void FileListView::RemoveSelectedEntries() {
    if (const QItemSelectionModel* selection = selectionModel())
        removeRanges(selectedRowBlocks(selection->selection()));
}

void FileListView::removeRanges(const std::vector<RowRange>& ranges) {
    if (ranges.empty())
        return;
    m_impl->model.removeRanges(ranges);
    // Delete pressed again goes on with the entry that took the first removed one's place (the
    // one above it at the end).
    const int count = EntryCount();
    if (count > 0)
        setCurrentIndex(
            m_impl->model.index(int(std::min<qsizetype>(ranges.front().first, count - 1)), 0));
}

void FileListView::ClearEntries() {
    m_impl->model.clear();
}

int FileListView::EntryCount() const {
    return m_impl->model.rowCount();
}

QString FileListView::EntryText(int index) const {
    const QStringList& entries = m_impl->model.entries();
    if (index < 1 || index > entries.size())
        return {};
    return entries.at(index - 1);
}

std::optional<ListedEntry> FileListView::entryAfter(EntryId id) const {
    const std::vector<EntryId>& ids = m_impl->model.ids();
    const auto next = std::upper_bound(ids.begin(), ids.end(), id);
    if (next == ids.end())
        return std::nullopt;
    return ListedEntry{*next, m_impl->model.entries().at(qsizetype(next - ids.begin()))};
}

int FileListView::countAfter(EntryId id) const {
    const std::vector<EntryId>& ids = m_impl->model.ids();
    return int(ids.end() - std::upper_bound(ids.begin(), ids.end(), id));
}

void FileListView::setColumnWidthTwips(int twips) {
    setColumnWidth(0, qRound(twips * logicalDpiX() / 1440.0));
}

std::optional<QString> FileListView::highlightedEntry() const {
    const int row = currentEntryRow();
    if (row < 0)
        return std::nullopt;
    return m_impl->model.entries().at(row);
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
    // The topmost selected entry, found from the selection's blocks: asking for its rows one by
    // one would make millions of them.
    const std::vector<RowRange> blocks = selectedRowBlocks(selection->selection());
    return blocks.empty() ? -1 : int(blocks.front().first);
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
        try {
            RemoveSelectedEntries();
        } catch (...) {
            // Removal from the list never shows a message.
        }
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex clicked = indexAt(event->position().toPoint());
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The entry double-clicked goes, whatever else is selected (a Ctrl double-click may have
    // just unselected it); off the entries, the highlighted one, as always.
    if (clicked.isValid()) {
        removeRanges({{clicked.row(), clicked.row()}});
        return;
    }
    removeCurrentEntryQuietly();
}

void FileListView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu::exec({m_impl->preview, m_impl->removeSelected, m_impl->openFolder}, event->globalPos(),
                nullptr, this);
    event->accept();
}
