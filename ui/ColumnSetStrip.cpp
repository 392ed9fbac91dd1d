// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ColumnSetStrip.h"

#include "extract/TableColumns.h"
#include "platform/SettingsStore.h"
#include "ui/ColumnSetText.h"
#include "ui/Fonts.h"
#include "ui/SettingsControlsState.h"
#include "ui/SettingsKeys.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <utility>

namespace {

// A single selection the user can also take back: a click on the selected column, or on no
// column, or Esc, leaves editing. (Esc with nothing selected still reaches the window, which
// stops a running command with it.)
class ColumnList : public QListWidget {
public:
    using QListWidget::QListWidget;

    // A label wider than the row is shortened with an ellipsis, so that some of the next column
    // still shows; the whole label is the item's tip.
    void fit(QListWidgetItem* item) const {
        // The row width one item may take: the viewport less the spacing on both sides and two
        // pixels, e.g. 300 - 2 * 2 - 2 = 294.
        const int room = viewport()->width() - 2 * spacing() - 2;
        // The label's width plus eight pixels of padding.
        const int wanted = fontMetrics().horizontalAdvance(item->text()) + 8;
        // At least one pixel wide even in a tiny viewport; one line of text plus four pixels high.
        item->setSizeHint(QSize(std::max(1, std::min(wanted, room)), fontMetrics().height() + 4));
        item->setToolTip(item->text());
    }

protected:
    // The room each label gets depends on the viewport width, so every item is fitted again after
    // a resize.
    void resizeEvent(QResizeEvent* event) override {
        QListWidget::resizeEvent(event);
        for (int i = 0; i < count(); ++i)
            fit(item(i));
    }
    // A left click on the selected row or on empty space clears the selection; focus is taken
    // first, so a later Esc reaches this list. Any other click selects as usual.
    void mousePressEvent(QMouseEvent* event) override {
        const QModelIndex at = indexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton &&
            (!at.isValid() || selectionModel()->isSelected(at))) {
            setFocus(Qt::MouseFocusReason);
            clearSelection();
            event->accept();
            return;
        }
        QListWidget::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Esc is used up only when there is a selection to clear; otherwise it goes on to the base
        // class and from there to the window.
        if (event->key() == Qt::Key_Escape && !selectedItems().isEmpty()) {
            clearSelection();
            event->accept();
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

// Shown numbers are 1-based: the column at index 0 reads "1: " followed by its label.
QString itemText(int index, const ExtractionSettings& column) {
    return QStringLiteral("%1: %2").arg(index + 1).arg(columnLabel(column));
}

QString choiceText(bool on) {
    return on ? SettingsKeys::TrueText : SettingsKeys::FalseText;
}

} // namespace

ColumnSetStrip::ColumnSetStrip(QWidget* parent, SettingsStore& store)
    : QWidget(parent), m_store(store) {
    setObjectName(QStringLiteral("ColumnSetStrip"));
    setFont(settingsFont());
    // Created in the order the keyboard visits them, left to right.
    m_list = new ColumnList(this);
    m_list->setObjectName(QStringLiteral("ColumnSet"));
    m_list->setAccessibleName(QStringLiteral("Columns"));
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(false);
    m_list->setSpacing(2);
    // Single selection, so `edited` never sees more than one row.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // One row: a scroll bar would take the room of the row itself; the selection scrolls.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Smooth horizontal scrolling, since the list has no scroll bars and moves only as the
    // selection does.
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // The object name is the accessible name without spaces, e.g. "Move Column Left" gives
    // "MoveColumnLeft". Auto-default lets Enter press a focused button.
    auto makeButton = [this](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString(name).remove(u' '));
        b->setAccessibleName(name);
        b->setAutoDefault(true);
        // Wide enough for the caption and the style's margins, but no wider: the styles' usual
        // smallest button would leave the column list no room in the row.
        QStyleOptionButton option;
        option.initFrom(b);
        // Style margin and frame width on both sides, e.g. 2 * (6 + 2) = 16; the caption's advance
        // and six more pixels are added to it.
        const int margins = 2 * (b->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, b) +
                                 b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, b));
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(caption) + margins + 6);
        return b;
    };
    m_add = makeButton(QStringLiteral("Add As Column"), QStringLiteral("Add As Column"));
    m_remove = makeButton(QStringLiteral("Remove Column"), QStringLiteral("Remove Column"));
    m_left = makeButton(QStringLiteral("◀"), QStringLiteral("Move Column Left"));
    m_right = makeButton(QStringLiteral("▶"), QStringLiteral("Move Column Right"));
    // The arrows are signs in the text, not pictures: the colour emoji font would draw them as
    // coloured tiles.
    for (QPushButton* arrow : {m_left, m_right}) {
        arrow->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
        arrow->setToolTip(arrow->accessibleName());
    }
    m_file = new QCheckBox(QStringLiteral("File"), this);
    // Each box is named by the settings key it writes.
    m_file->setObjectName(SettingsKeys::FileColumn.key());
    m_file->setToolTip(QStringLiteral("Each row's file as a leading column"));
    m_line = new QCheckBox(QStringLiteral("Line"), this);
    m_line->setObjectName(SettingsKeys::LineColumn.key());
    m_line->setToolTip(QStringLiteral("Each row's line in its file as a leading column"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The list takes all the room the fixed-width buttons and boxes leave.
    row->addWidget(m_list, 1);
    for (QWidget* fixed : {static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_remove),
                           static_cast<QWidget*>(m_left), static_cast<QWidget*>(m_right),
                           static_cast<QWidget*>(m_file), static_cast<QWidget*>(m_line)})
        row->addWidget(fixed);

    connect(m_add, &QPushButton::clicked, this, &ColumnSetStrip::addRequested);
    connect(m_remove, &QPushButton::clicked, this, &ColumnSetStrip::removeEdited);
    connect(m_left, &QPushButton::clicked, this, [this] { moveEdited(-1); });
    connect(m_right, &QPushButton::clicked, this, [this] { moveEdited(1); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ColumnSetStrip::selectionChanged);
    // Each box writes its choice as soon as it toggles. A `setChecked` from `restore` only
    // toggles, and so writes, when the value actually changes.
    for (auto [box, key] : {std::pair{m_file, &SettingsKeys::FileColumn},
                            std::pair{m_line, &SettingsKeys::LineColumn}})
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            m_store.WriteSetting(key->key(), choiceText(on));
            emit changed();
        });
    // Nothing is selected yet, so Remove and both arrows start disabled.
    enableButtons();
}

void ColumnSetStrip::restore() {
    const auto read = [this](const SettingsKeys::Key& key) {
        return m_store.ReadSetting(key.key(), key.fallback());
    };
    // An empty or damaged stored set reads as no columns.
    m_columns = columnSetFromText(read(SettingsKeys::ColumnSet));
    showColumns();
    const auto& file = SettingsKeys::FileColumn;
    const auto& line = SettingsKeys::LineColumn;
    m_file->setChecked(readChoice(read(file), file.fallback()));
    m_line->setChecked(readChoice(read(line), line.fallback()));
    // Emitted even when nothing changed, so whatever listens to the strip always gets the restored
    // state.
    emit changed();
}

std::optional<int> ColumnSetStrip::edited() const {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // Single selection: the first selected item is the only one.
    return m_list->row(selected.front());
}

void ColumnSetStrip::append(const ExtractionSettings& column) {
    m_columns.push_back(column);
    // Numbered after the push: the third column added reads "3: ...".
    auto* item = new QListWidgetItem(itemText(int(m_columns.size()) - 1, column), m_list);
    static_cast<ColumnList*>(m_list)->fit(item);
    m_list->scrollToItem(item);
    // A column added after the selected last one can enable the Right arrow.
    enableButtons();
    store();
}

void ColumnSetStrip::updateEdited(const ExtractionSettings& column) {
    const std::optional<int> at = edited();
    // An unchanged column returns early, so the store is not written and `changed` is not emitted.
    if (!at || m_columns[std::size_t(*at)] == column)
        return;
    m_columns[std::size_t(*at)] = column;
    m_list->item(*at)->setText(itemText(*at, column));
    // A new label may need a different width.
    static_cast<ColumnList*>(m_list)->fit(m_list->item(*at));
    store();
}

bool ColumnSetStrip::fileColumn() const {
    return m_file->isChecked();
}

bool ColumnSetStrip::lineColumn() const {
    return m_line->isChecked();
}

QPushButton* ColumnSetStrip::button(StripButton which) const {
    switch (which) {
    case StripButton::Add:
        return m_add;
    case StripButton::Remove:
        return m_remove;
    case StripButton::MoveLeft:
        return m_left;
    case StripButton::MoveRight:
        // MoveRight leaves the switch for the return below, and so does any value the switch does
        // not list.
        break;
    }
    return m_right;
}

void ColumnSetStrip::store() {
    // The whole set is written on every change; an empty set is written as empty text.
    m_store.WriteSetting(SettingsKeys::ColumnSet.key(), columnSetToText(m_columns));
    emit changed();
}

// The items again from the set, numbered afresh; the one selected, if any, stays selected.
void ColumnSetStrip::showColumns() {
    // The row is read before `clear` drops the selection. Clearing and reselecting both emit a
    // selection change; `m_reselecting` keeps either from looking like the user's choice. If the
    // remembered row now lies past the end, nothing is selected.
    const std::optional<int> selected = edited();
    m_reselecting = true;
    m_list->clear();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        auto* item = new QListWidgetItem(itemText(int(i), m_columns[i]), m_list);
        static_cast<ColumnList*>(m_list)->fit(item);
    }
    if (selected && *selected < m_list->count())
        m_list->setCurrentRow(*selected);
    m_reselecting = false;
    enableButtons();
}

void ColumnSetStrip::selectionChanged() {
    // The buttons follow every selection change, including the strip's own.
    enableButtons();
    if (m_reselecting)
        return;
    if (const std::optional<int> at = edited())
        emit columnChosen(m_columns[std::size_t(*at)]);
}

void ColumnSetStrip::removeEdited() {
    const std::optional<int> at = edited();
    if (!at)
        return;
    // The selection is cleared under the flag before `showColumns`, so the rebuilt list comes back
    // with nothing selected. E.g. removing the second of three columns leaves "1:" and "2:"
    // numbered afresh.
    m_columns.erase(m_columns.begin() + *at);
    m_reselecting = true;
    m_list->clearSelection();
    m_reselecting = false;
    showColumns();
    store();
}

void ColumnSetStrip::moveEdited(int by) {
    const std::optional<int> at = edited();
    // Nothing happens at either end, e.g. the first column moved left gives an index of -1.
    if (!at || *at + by < 0 || *at + by >= int(m_columns.size()))
        return;
    std::swap(m_columns[std::size_t(*at)], m_columns[std::size_t(*at + by)]);
    // Clearing first means `showColumns` finds no row to keep. The moved column is then selected
    // at its new place under the flag, so `columnChosen` is not emitted: the controls already show
    // that column.
    m_reselecting = true;
    m_list->clear();
    m_reselecting = false;
    // Still the same column being edited, now at its new place.
    showColumns();
    m_reselecting = true;
    m_list->setCurrentRow(*at + by);
    m_reselecting = false;
    enableButtons();
    store();
}

void ColumnSetStrip::enableButtons() {
    const std::optional<int> at = edited();
    m_remove->setEnabled(at.has_value());
    m_left->setEnabled(at && *at > 0);
    // E.g. with three columns and the third one selected, Left is enabled and Right is not.
    m_right->setEnabled(at && *at + 1 < int(m_columns.size()));
}
