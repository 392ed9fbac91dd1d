// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/RowStore.h"

#include "extract/CodePage.h"
#include "extract/TableColumns.h"

#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

namespace {

// The word of a row: its offset in the arena above three flag bits.
constexpr std::uint64_t CheckedBit = 1;
constexpr std::uint64_t WideBit = 2;  // some character is not ASCII
constexpr std::uint64_t CellsBit = 4; // a table's row of more than one cell
constexpr int OffsetShift = 3;

const QString FileHeader = QStringLiteral("File");
const QString LineHeader = QStringLiteral("Line");

// The source word: the line number in the low bits, exact up to about a trillion lines (a file of
// a terabyte at least); above them the file's place in the path table plus one, for some sixteen
// million files. Beyond either, that part reads as not known.
constexpr int LineBits = 40;
constexpr std::uint64_t LineMask = (std::uint64_t(1) << LineBits) - 1;
constexpr std::uint64_t FileLimit = (std::uint64_t(1) << (64 - LineBits)) - 1;

} // namespace

qsizetype RowStore::size() const {
    return static_cast<qsizetype>(m_rows.size());
}

std::size_t RowStore::rowBegin(qsizetype index) const {
    return static_cast<std::size_t>(m_rows[static_cast<std::size_t>(index)].word >> OffsetShift);
}

std::size_t RowStore::rowEnd(qsizetype index) const {
    return index + 1 < size() ? rowBegin(index + 1) : m_arena.size();
}

void RowStore::pushRow(std::size_t offset, bool wide) {
    const auto line = static_cast<std::uint64_t>(sourceLine());
    m_rows.pushReserved(
        {(static_cast<std::uint64_t>(offset) << OffsetShift) | CheckedBit | (wide ? WideBit : 0),
         m_fileBits | (line <= LineMask ? line : 0)});
}

void RowStore::beginFile(const QString& path) {
    m_currentPath = path;
    m_fileBits = 0;
    if (path.isNull())
        return;
    auto at = m_pathIndex.constFind(path);
    if (at == m_pathIndex.cend()) {
        if (std::uint64_t(m_paths.size()) >= FileLimit)
            return;
        at = m_pathIndex.insert(path, std::uint32_t(m_paths.size()));
        m_paths.append(path);
    }
    m_fileBits = (std::uint64_t(*at) + 1) << LineBits;
}

std::optional<RowStore::Source> RowStore::source(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < size());
    const std::uint64_t word = m_rows[static_cast<std::size_t>(index)].source;
    const std::uint64_t file = word >> LineBits;
    if (file == 0)
        return std::nullopt;
    return Source{m_paths.at(qsizetype(file - 1)), std::int64_t(word & LineMask)};
}

void RowStore::endCell(bool wide) {
    // The open row is the last one, and owns the arena up to its end.
    Row& row = m_rows[m_rows.size() - 1];
    if (wide)
        row.word |= WideBit;
    row.word |= CellsBit;
    m_widest = std::max(m_widest, ++m_openCells);
    if (!rowContinued())
        m_openCells = 0;
}

void RowStore::appendUtf8Row(std::string_view bytes) {
    Q_ASSERT(CodePage::isWellFormed(bytes));
    if (m_openCells != 0) {
        char* dst = m_arena.grow(bytes.size() + 1);
        dst[0] = CellSeparator;
        if (!bytes.empty())
            std::memcpy(dst + 1, bytes.data(), bytes.size());
        endCell(!CodePage::isAscii(bytes));
        return;
    }
    // Room for the word first: once the arena has grown nothing can fail any more.
    m_rows.reserveExtra(1);
    const std::size_t offset = m_arena.size();
    char* dst = m_arena.grow(bytes.size());
    if (!bytes.empty())
        std::memcpy(dst, bytes.data(), bytes.size());
    pushRow(offset, !CodePage::isAscii(bytes));
    if (rowContinued())
        m_openCells = 1;
}

void RowStore::appendUtf16Row(std::u16string_view units) {
    if (m_openCells != 0) {
        const std::size_t at = m_arena.size();
        char* dst = m_arena.grow(1 + units.size() * CodePage::MaxOutputPerUnit);
        dst[0] = CellSeparator;
        const std::size_t written = CodePage::encodeUnits(units, dst + 1);
        m_arena.truncate(at + 1 + written);
        endCell(written != units.size());
        return;
    }
    m_rows.reserveExtra(1);
    const std::size_t offset = m_arena.size();
    char* dst = m_arena.grow(units.size() * CodePage::MaxOutputPerUnit);
    const std::size_t written = CodePage::encodeUnits(units, dst);
    m_arena.truncate(offset + written);
    // Only ASCII takes one byte per unit.
    pushRow(offset, written != units.size());
    if (rowContinued())
        m_openCells = 1;
}

namespace {

// Rows as the store keeps them: the bytes of their output form in one arena, and per row its
// word (offset in the block above the flags) and its line in the piece. The block's form is the
// most cells of any of its rows. A row's cells come in order but may be split between two calls,
// and the block may be handed over between them: a row still open when a call ends waits here,
// so that every row of a block is whole.
class StoreEncoder : public RowEncoder {
public:
    void beginPiece(const QString&, bool) override {
        m_cells = 0;
        m_open.truncate(0);
    }
    void encode(const CutRow* rows, std::size_t count, EncodedRows& block) override {
        std::uint64_t* words = block.words.grow(2 * count);
        std::size_t whole = 0;
        if (m_cells != 0) {
            // The open row goes on at the block's end, wherever it was begun.
            m_rowBegin = block.bytes.size();
            if (m_open.size() != 0)
                std::memcpy(block.bytes.grow(m_open.size()), m_open.data(), m_open.size());
            m_open.truncate(0);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const CutRow& row = rows[i];
            const std::size_t offset = block.bytes.size();
            bool wide;
            if (row.isUnits()) {
                char* at = block.bytes.grow(row.length() * CodePage::MaxOutputPerUnit);
                const std::size_t written = CodePage::encodeUnits(row.units(), at);
                block.bytes.truncate(offset + written);
                wide = written != row.length(); // only ASCII takes one byte per unit
            } else {
                if (row.length() != 0) // an empty cell may point nowhere
                    std::memcpy(block.bytes.grow(row.length()), row.text, row.length());
                wide = !CodePage::isAscii(row.bytes());
            }
            if (m_cells == 0 && !row.isContinued()) {
                words[2 * whole] =
                    (std::uint64_t(offset) << OffsetShift) | CheckedBit | (wide ? WideBit : 0);
                words[2 * whole + 1] = std::uint64_t(row.line);
                ++whole;
                continue;
            }
            if (m_cells == 0) {
                m_rowBegin = offset;
                m_line = row.line;
                m_wide = false;
            }
            m_wide = m_wide || wide;
            ++m_cells;
            if (row.isContinued()) {
                *block.bytes.grow(1) = RowStore::CellSeparator;
                continue;
            }
            words[2 * whole] = (std::uint64_t(m_rowBegin) << OffsetShift) | CheckedBit | CellsBit |
                               (m_wide ? WideBit : 0);
            words[2 * whole + 1] = std::uint64_t(m_line);
            ++whole;
            block.form = int(std::max<std::size_t>(std::size_t(block.form), m_cells));
            m_cells = 0;
        }
        if (m_cells != 0) {
            const std::size_t open = block.bytes.size() - m_rowBegin;
            m_open.truncate(0);
            if (open != 0)
                std::memcpy(m_open.grow(open), block.bytes.data() + m_rowBegin, open);
            block.bytes.truncate(m_rowBegin);
        }
        block.words.truncate(block.words.size() - 2 * (count - whole));
        block.rows += whole;
    }

private:
    std::size_t m_cells = 0; // of the row still open
    std::size_t m_rowBegin = 0;
    std::int64_t m_line = 0;
    bool m_wide = false;
    TrivialBuffer<char> m_open;
};

} // namespace

std::unique_ptr<RowEncoder> RowStore::makeEncoder() const {
    return std::make_unique<StoreEncoder>();
}

void RowStore::appendBlock(const EncodedRows& block, std::int64_t lineBase) {
    const auto count = std::size_t(block.rows);
    // Room for the words first: once the arena has grown nothing can fail any more.
    m_rows.reserveExtra(count);
    const std::size_t base = m_arena.size();
    char* dst = m_arena.grow(block.bytes.size());
    if (block.bytes.size() != 0)
        std::memcpy(dst, block.bytes.data(), block.bytes.size());
    const std::uint64_t shift = std::uint64_t(base) << OffsetShift;
    const std::uint64_t* words = block.words.data();
    m_widest = std::max<qsizetype>(m_widest, block.form);
    Row* rows = m_rows.grow(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto line = std::uint64_t(lineBase) + words[2 * i + 1];
        rows[i] = {words[2 * i] + shift, m_fileBits | (line <= LineMask ? line : 0)};
    }
}

void RowStore::appendText(const QString& text) {
    appendUtf16Row(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       static_cast<std::size_t>(text.size())));
}

QString RowStore::text(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < size());
    const std::uint64_t word = m_rows[static_cast<std::size_t>(index)].word;
    const std::string_view row = bytes(index);
    if ((word & WideBit) == 0 && (word & CellsBit) == 0)
        return QString::fromLatin1(row.data(), static_cast<qsizetype>(row.size()));
    if ((word & CellsBit) == 0)
        return CodePage::decode(row);
    QString text;
    text.reserve(textLength(index));
    for (qsizetype c = 0, n = cellCount(index); c < n; ++c) {
        if (c != 0)
            text += QLatin1Char('\t');
        text += cellText(index, c);
    }
    return text;
}

qsizetype RowStore::textLength(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < size());
    const std::uint64_t word = m_rows[static_cast<std::size_t>(index)].word;
    const std::string_view row = bytes(index);
    if ((word & WideBit) == 0)
        return static_cast<qsizetype>(row.size()); // a separator stands for one TAB
    if ((word & CellsBit) == 0)
        return static_cast<qsizetype>(CodePage::utf16Length(row));
    qsizetype length = cellCount(index) - 1;
    for (qsizetype c = 0, n = cellCount(index); c < n; ++c)
        length += cellLength(index, c);
    return length;
}

qsizetype RowStore::cellCount(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < size());
    if ((m_rows[static_cast<std::size_t>(index)].word & CellsBit) == 0)
        return 1;
    const std::string_view row = bytes(index);
    return 1 + static_cast<qsizetype>(std::count(row.begin(), row.end(), CellSeparator));
}

std::string_view RowStore::cellBytes(qsizetype index, qsizetype cell) const {
    Q_ASSERT(index >= 0 && index < size());
    std::string_view row = bytes(index);
    if ((m_rows[static_cast<std::size_t>(index)].word & CellsBit) == 0)
        return cell == 0 ? row : std::string_view();
    for (qsizetype c = 0;; ++c) {
        const std::size_t end = row.find(CellSeparator);
        if (c == cell)
            return row.substr(0, end);
        if (end == std::string_view::npos || cell < c)
            return {};
        row.remove_prefix(end + 1);
    }
}

QString RowStore::cellText(qsizetype index, qsizetype cell) const {
    const std::string_view bytes = cellBytes(index, cell);
    if ((m_rows[static_cast<std::size_t>(index)].word & WideBit) == 0)
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return CodePage::decode(bytes);
}

qsizetype RowStore::cellLength(qsizetype index, qsizetype cell) const {
    const std::string_view bytes = cellBytes(index, cell);
    if ((m_rows[static_cast<std::size_t>(index)].word & WideBit) == 0)
        return static_cast<qsizetype>(bytes.size());
    return static_cast<qsizetype>(CodePage::utf16Length(bytes));
}

void RowStore::setColumns(const ResultColumns& columns) {
    m_columns = columns;
    m_headersWidest = -1;
}

const QStringList& RowStore::cellHeaders() const {
    const qsizetype widest = widestRow();
    if (widest != m_headersWidest) {
        m_cellHeaders = ::cellHeaders(m_columns.cutBy, int(std::min<qsizetype>(widest, INT_MAX)));
        // Cells beyond what the settings name still get a column, under no header.
        while (m_cellHeaders.size() < widest && m_cellHeaders.size() < INT_MAX - 2)
            m_cellHeaders.append(QString());
        m_headersWidest = widest;
    }
    return m_cellHeaders;
}

int RowStore::columnCount() const {
    return sourceColumns() + int(cellHeaders().size());
}

QString RowStore::columnHeader(int column) const {
    if (m_columns.file && column-- == 0)
        return FileHeader;
    if (m_columns.line && column-- == 0)
        return LineHeader;
    const QStringList& headers = cellHeaders();
    return column >= 0 && column < headers.size() ? headers.at(column) : QString();
}

std::string_view RowStore::columnBytes(qsizetype index, int column, QByteArray& scratch) const {
    const int cell = column - sourceColumns();
    if (cell >= 0)
        return cellBytes(index, cell);
    const auto where = source(index);
    scratch.clear();
    if (where && m_columns.file && column == 0) {
        scratch = CodePage::encode(where->path);
    } else if (where && where->line > 0) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, where->line).ptr;
        scratch.append(digits, qsizetype(end - digits));
    }
    return std::string_view(scratch.constData(), std::size_t(scratch.size()));
}

QString RowStore::columnText(qsizetype index, int column) const {
    const int cell = column - sourceColumns();
    if (cell >= 0)
        return cellText(index, cell);
    const auto where = source(index);
    if (!where)
        return QString();
    if (m_columns.file && column == 0)
        return where->path;
    return where->line > 0 ? QString::number(where->line) : QString();
}

qsizetype RowStore::columnLength(qsizetype index, int column) const {
    const int cell = column - sourceColumns();
    return cell >= 0 ? cellLength(index, cell) : columnText(index, column).size();
}

bool RowStore::isChecked(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < size());
    return (m_rows[static_cast<std::size_t>(index)].word & CheckedBit) != 0;
}

void RowStore::setChecked(qsizetype index, bool checked) {
    Q_ASSERT(index >= 0 && index < size());
    auto& word = m_rows[static_cast<std::size_t>(index)].word;
    word = checked ? (word | CheckedBit) : (word & ~CheckedBit);
}

std::string_view RowStore::bytes(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < size());
    const std::size_t begin = rowBegin(index);
    return std::string_view(m_arena.data() + begin, rowEnd(index) - begin);
}

void RowStore::remove(qsizetype index) {
    Q_ASSERT(index >= 0 && index < size());
    const auto i = static_cast<std::size_t>(index);
    const std::size_t begin = rowBegin(index);
    const std::size_t gone = rowEnd(index) - begin;

    // Close the gap in the arena as well, so that each row still ends where the next begins.
    m_arena.erase(begin, gone);
    m_rows.erase(i, 1);
    if (gone != 0) {
        const std::uint64_t shift = static_cast<std::uint64_t>(gone) << OffsetShift;
        Row* rows = m_rows.data();
        for (std::size_t j = i, n = m_rows.size(); j < n; ++j)
            rows[j].word -= shift;
    }
}

void RowStore::setAllChecked(bool checked) {
    Row* rows = m_rows.data();
    const std::size_t n = m_rows.size();
    if (checked)
        for (std::size_t i = 0; i < n; ++i)
            rows[i].word |= CheckedBit;
    else
        for (std::size_t i = 0; i < n; ++i)
            rows[i].word &= ~CheckedBit;
}

void RowStore::invertChecks(RowRange rows) {
    const auto first = static_cast<std::size_t>(std::max<qsizetype>(rows.first, 0));
    const auto end = static_cast<std::size_t>(std::min(rows.last + 1, size()));
    Row* all = m_rows.data();
    for (std::size_t i = first; i < end; ++i)
        all[i].word ^= CheckedBit;
}

template <class Keep> void RowStore::keepOnly(Keep keep) {
    Row* rows = m_rows.data();
    char* arena = m_arena.data();
    const std::size_t n = m_rows.size();
    std::size_t kept = 0;    // rows kept so far, and the next slot for one
    std::size_t written = 0; // arena bytes of the rows kept and moved so far
    // Kept rows that follow each other move as one block, once a removed row ends the run.
    std::size_t runBegin = 0, runBytes = 0;
    std::uint64_t removedBytes = 0; // before the current row
    const auto moveRun = [&] {
        if (runBytes != 0 && runBegin != written)
            std::memmove(arena + written, arena + runBegin, runBytes);
        written += runBytes;
        runBytes = 0;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Row row = rows[i]; // slots up to i may be overwritten; i + 1 is not yet
        const std::size_t begin = static_cast<std::size_t>(row.word >> OffsetShift);
        const std::size_t end =
            i + 1 < n ? static_cast<std::size_t>(rows[i + 1].word >> OffsetShift) : m_arena.size();
        if (keep(i, row.word)) {
            if (runBytes == 0)
                runBegin = begin;
            runBytes += end - begin;
            rows[kept++] = {row.word - (removedBytes << OffsetShift), row.source};
        } else {
            moveRun();
            removedBytes += end - begin;
        }
    }
    moveRun();
    m_arena.truncate(written);
    m_rows.truncate(kept);
}

void RowStore::removeRanges(const std::vector<RowRange>& ranges) {
    auto next = ranges.begin();
    keepOnly([&](std::size_t index, std::uint64_t) {
        const auto i = static_cast<qsizetype>(index);
        while (next != ranges.end() && next->last < i)
            ++next;
        return next == ranges.end() || i < next->first;
    });
}

void RowStore::removeUnchecked() {
    keepOnly([](std::size_t, std::uint64_t word) { return (word & CheckedBit) != 0; });
}

void RowStore::clear() {
    m_arena.release();
    m_rows.release();
    m_widest = 0;
    m_openCells = 0;
    // No row points into the table any more; the file a run is cutting (rows may be cleared
    // while it yields) goes on giving rows, so it is entered again.
    m_paths.clear();
    m_pathIndex.clear();
    m_fileBits = 0;
    if (!m_currentPath.isNull())
        beginFile(QString(m_currentPath));
}

std::size_t RowStore::memoryUsed() const {
    std::size_t paths = 0;
    // The table and the index's key share each path's characters.
    for (const QString& path : m_paths)
        paths += 2 * sizeof(QString) + std::size_t(path.capacity()) * sizeof(QChar) +
                 sizeof(std::uint32_t);
    return sizeof(*this) + m_arena.capacity() + m_rows.capacity() * sizeof(Row) + paths;
}
