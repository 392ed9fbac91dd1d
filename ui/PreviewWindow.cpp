// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PreviewWindow.h"

#include "extract/CodePage.h"
#include "extract/ExtractColumns.h"
#include "extract/LineExtraction.h"
#include "extract/RowSink.h"
#include "extract/SettingsCheck.h"
#include "extract/SourceText.h"
#include "extract/TableColumns.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"
#include "support/FileExists.h"
#include "ui/FocusRing.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Read in small chunks: a file of short lines is read no further than the lines shown need.
constexpr std::size_t ChunkBytes = std::size_t(64) << 10;

// Beside the display text, for the delegate and for whoever reads the table.
constexpr int LineNumberRole = Qt::UserRole;    // the 1-based line of a table row
constexpr int HasRowRole = Qt::UserRole + 1;    // column 1 holds a row (possibly an empty one)
constexpr int WholeTextRole = Qt::UserRole + 2; // the line or row uncut

const QColor GreyedText(0x9a, 0x9a, 0x9a);
const QColor ProblemText(0xa0, 0x10, 0x10);

QString groupedNumber(qsizetype n) {
    return QLocale(QLocale::English).toString(qlonglong(n));
}

QString counted(qsizetype n, const char* one, const char* many) {
    return groupedNumber(n) + QLatin1Char(' ') + QLatin1StringView(n == 1 ? one : many);
}

// A long line or row is shown cut, so that painting stays quick; its rows are cut from all of it.
QString shown(const QString& text) {
    if (text.size() <= PreviewWindow::MaxShownUnits)
        return text;
    return text.left(PreviewWindow::MaxShownUnits) + QChar(0x2026);
}

QString lineText(std::u16string_view units) {
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
}

// Only the start of a long line is decoded: MaxShownUnits need at most four bytes each (fewer
// units never come out of more bytes than that).
QString lineText(std::string_view bytes) {
    constexpr std::size_t Enough = std::size_t(PreviewWindow::MaxShownUnits) * 4 + 4;
    if (bytes.size() > Enough) {
        QString start = CodePage::decode(bytes.substr(0, Enough));
        start.truncate(PreviewWindow::MaxShownUnits);
        start.append(QChar(0x2026));
        return start;
    }
    return CodePage::decode(bytes);
}

// The rows of the line being cut, as texts: a table's row as its cells.
class CollectRows : public RowSink {
public:
    explicit CollectRows(std::vector<QStringList>& rows) : m_rows(rows) {}
    void appendUtf8Row(std::string_view bytes) override { keep(CodePage::decode(bytes)); }
    void appendUtf16Row(std::u16string_view units) override { keep(lineText(units)); }
    int widestRow() const { return m_widest; }

private:
    void keep(QString cell) {
        if (m_rowGoesOn)
            m_rows.back() << std::move(cell);
        else
            m_rows.push_back({std::move(cell)});
        m_rowGoesOn = rowContinued();
        m_widest = std::max(m_widest, int(m_rows.back().size()));
    }
    std::vector<QStringList>& m_rows;
    bool m_rowGoesOn = false;
    int m_widest = 1;
};

// Failed steps the cut meets, kept rather than shown: the first becomes the line of text.
class KeepFirstError : public ErrorReporter {
public:
    void reportApplicationError(const QString&, int step, const QString& description) override {
        if (!first)
            first = description + QStringLiteral(" (the extraction reports it at line ") +
                    QString::number(step) + QLatin1Char(')');
    }
    std::optional<QString> first;
};

} // namespace

QString PreviewText::fileMissing(const QString& path) {
    return QStringLiteral("The file \u201C%1\u201D does not exist.").arg(path);
}

QString PreviewText::blankRow(const QString& row) {
    return row.isEmpty() ? QStringLiteral("empty row")
                         : QStringLiteral("row of %1").arg(counted(row.size(), "space", "spaces"));
}

QString PreviewText::cannotRead(const QString& description) {
    return QStringLiteral("The file cannot be read: %1.").arg(description);
}

QString PreviewText::summary(qsizetype rows, qsizetype lines, Stop stop) {
    const QString found = counted(rows, "row", "rows");
    if (stop == Stop::WholeFile)
        return lines == 0 ? QStringLiteral("The file holds no lines.")
                          : found + QStringLiteral(" from ") +
                                (lines == 1 ? QStringLiteral("the one line of the file")
                                            : QStringLiteral("all ") + groupedNumber(lines) +
                                                  QStringLiteral(" lines of the file"));
    QString text = found + QStringLiteral(" from the first ") + counted(lines, "line", "lines");
    if (stop == Stop::Bytes)
        text += QStringLiteral(" (those that lie whole in the first %1 MiB)")
                    .arg(PreviewWindow::MaxBytes >> 20);
    else if (stop == Stop::Rows)
        text += QStringLiteral(" (the preview stops at %1 rows)")
                    .arg(groupedNumber(PreviewWindow::MaxRows));
    return text;
}

struct PreviewWindow::Contents {
    struct Line {
        QString text;     // as shown
        int firstRow = 0; // into `rows`
        int rowCount = 0;
    };
    std::vector<Line> lines;
    std::vector<QStringList> rows; // each row's cells: one, unless the settings cut a table
    // The headers of the cells' columns, one for each cell of the widest row.
    QStringList cellHeaders{QStringLiteral("Row(s)")};
    // The table: for each table row, its line and which of the line's rows it shows.
    std::vector<std::pair<int, int>> table;
    QString message;
    bool problem = false;

    void layOut() {
        table.clear();
        table.reserve(lines.size() + rows.size());
        for (int line = 0; line < int(lines.size()); ++line) {
            const int count = std::max(lines[std::size_t(line)].rowCount, 1);
            for (int row = 0; row < count; ++row)
                table.emplace_back(line, row);
        }
    }
};

class PreviewModel : public QAbstractTableModel {
public:
    explicit PreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

    void show(PreviewWindow::Contents&& contents) {
        beginResetModel();
        m_contents = std::move(contents);
        m_contents.layOut();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_contents.table.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 1 + int(m_contents.cellHeaders.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const auto [lineIndex, rowOfLine] = m_contents.table[std::size_t(index.row())];
        const auto& line = m_contents.lines[std::size_t(lineIndex)];
        const bool hasRow = rowOfLine < line.rowCount;
        if (role == LineNumberRole)
            return lineIndex + 1;
        if (index.column() == 0) {
            if (rowOfLine != 0)
                return {};
            if (role == Qt::DisplayRole || role == WholeTextRole || role == Qt::AccessibleTextRole)
                return line.text;
            if (role == Qt::AccessibleDescriptionRole && line.rowCount == 0)
                return PreviewText::GivesNoRow;
            if (role == Qt::ForegroundRole && line.rowCount == 0)
                return GreyedText; // gives nothing
            return {};
        }
        if (role == HasRowRole)
            return hasRow;
        if (!hasRow)
            return {};
        const QStringList& cells = m_contents.rows[std::size_t(line.firstRow + rowOfLine)];
        const QString row = index.column() <= cells.size() ? cells[index.column() - 1] : QString();
        if (role == Qt::DisplayRole)
            return shown(row);
        if (role == WholeTextRole)
            return row;
        // Read aloud, an empty row or one of spaces says what it is rather than nothing.
        if (role == Qt::AccessibleTextRole)
            return row.trimmed().isEmpty() ? PreviewText::blankRow(row) : shown(row);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return section == 0 ? QStringLiteral("Line")
                                : m_contents.cellHeaders.value(section - 1);
        if (section < 0 || section >= int(m_contents.table.size()))
            return {};
        const auto [lineIndex, rowOfLine] = m_contents.table[std::size_t(section)];
        return rowOfLine == 0 ? QString::number(lineIndex + 1) : QString();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

private:
    PreviewWindow::Contents m_contents;
};

namespace {

// A row drawn inside a light box as wide as its text: its spaces, and an empty row, show.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!index.data(HasRowRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const int width = std::max(item.fontMetrics.horizontalAdvance(text), 1) + 4;
        const QRect box(room.left(), room.top() + 1, std::min(width, room.width()) - 1,
                        room.height() - 3);
        const bool selected = item.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(QColor(0x9c, 0xb4, 0xd4));
        painter->setBrush(selected ? Qt::NoBrush : QBrush(QColor(0xe8, 0xf0, 0xfa)));
        painter->drawRect(box);
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(box.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }
};

} // namespace

PreviewWindow::PreviewWindow(const SettingsSource& settings, FileChoice file, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(settings), m_file(std::move(file)) {
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(PreviewText::Title);
    resize(900, 560);

    m_fileLabel = new QLabel(this);
    m_fileLabel->setObjectName(QStringLiteral("previewFile"));
    m_fileLabel->setTextFormat(Qt::PlainText);
    m_fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("previewMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_model = new PreviewModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("previewTable"));
    m_table->setAccessibleName(PreviewText::TableName);
    m_table->setModel(m_model);
    // The line's column has no row: the delegate draws it plainly.
    m_table->setItemDelegate(new RowDelegate(m_table));
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setCornerButtonEnabled(false);
    // Every row one text line high, never measured one by one.
    QHeaderView* rows = m_table->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QHeaderView* columns = m_table->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setStretchLastSection(true);
    columns->resizeSection(0, 440);

    new FocusRing(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fileLabel);
    layout->addWidget(m_message);
    layout->addWidget(m_table, 1);

    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &PreviewWindow::updateNow);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::scheduleUpdate() {
    // A hidden preview reads nothing; it catches up when it is shown again.
    if (isVisible())
        m_settle.start();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    // Esc closes the preview, wherever its focus is (no part of it takes the key).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateNow();
}

// Reads the lines the preview shows and cuts each under `settings`: the message to show above
// them, and whether it tells of a problem.
std::pair<QString, bool>
PreviewWindow::readAndCut(const QString& path, const ExtractionSettings& settings, Contents& c) {
    const std::optional<QString> refused = snapshotProblem(settings);
    KeepFirstError errors;
    CommandRun run(errors, QStringLiteral("Preview"));
    CollectRows sink(c.rows);
    std::optional<SnapshotCutter> cutter;
    if (!refused)
        cutter.emplace(settings, sink, run);

    // Once enough is shown, the rest of the chunk in hand goes unread and reading ends.
    PreviewText::Stop stop = PreviewText::Stop::WholeFile;
    const auto enough = [&] { return stop != PreviewText::Stop::WholeFile; };
    auto onLine = [&](auto line) {
        if (enough())
            return;
        if (c.lines.size() == std::size_t(MaxLines))
            stop = PreviewText::Stop::Lines;
        else if (c.rows.size() >= std::size_t(MaxRows))
            stop = PreviewText::Stop::Rows;
        if (enough())
            return;
        Contents::Line shownLine;
        shownLine.text = lineText(line);
        shownLine.firstRow = int(c.rows.size());
        if (cutter)
            cutter->cut(line);
        shownLine.rowCount = int(c.rows.size()) - shownLine.firstRow;
        c.lines.push_back(std::move(shownLine));
    };
    const auto goOn = [&](std::size_t) { return !enough(); };

    std::optional<QString> readError;
    try {
        if (!readSourceLines(path, onLine, ChunkBytes, goOn, MaxBytes, settings.characterSet) &&
            !enough())
            stop = PreviewText::Stop::Bytes;
    } catch (const StepFailure& failure) {
        readError = failure.description;
    } catch (const std::bad_alloc&) {
        readError = ErrorText::OutOfMemory;
    }
    if (readError)
        return {PreviewText::cannotRead(*readError), true};
    if (refused)
        return {*refused, true};
    if (cutsTable(settings))
        c.cellHeaders = cellHeaders(settings, sink.widestRow());
    if (errors.first)
        return {*errors.first, true};
    return {PreviewText::summary(qsizetype(c.rows.size()), qsizetype(c.lines.size()), stop), false};
}

void PreviewWindow::showContents(Contents&& contents, const std::optional<QString>& path,
                                 const QString& message, bool problem) {
    contents.message = message;
    contents.problem = problem;
    m_fileLabel->setText(path.value_or(QString()));
    m_fileLabel->setToolTip(path.value_or(QString()));
    m_message->setText(message);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText,
                     problem ? ProblemText : QApplication::palette().color(QPalette::WindowText));
    m_message->setPalette(palette);
    // Following the settings over the same file keeps the place in it.
    const int place = m_table->verticalScrollBar()->value();
    const bool sameFile = m_shownFile == path.value_or(QString());
    m_model->show(std::move(contents));
    m_shownFile = path.value_or(QString());
    if (sameFile)
        m_table->verticalScrollBar()->setValue(place);
}

void PreviewWindow::updateNow() {
    m_settle.stop();
    Contents contents;
    const std::optional<QString> path = m_file();
    if (!path)
        return showContents(std::move(contents), path, PreviewText::NoFiles, true);
    if (!FileExists(*path))
        return showContents(std::move(contents), path, PreviewText::fileMissing(*path), true);
    const auto [message, problem] = readAndCut(*path, m_settings.snapshot(), contents);
    showContents(std::move(contents), path, message, problem);
}

QString PreviewWindow::fileText() const {
    return m_fileLabel->text();
}

QString PreviewWindow::messageText() const {
    return m_message->text();
}

QAbstractItemModel* PreviewWindow::rowsModel() const {
    return m_model;
}
