// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/RowStore.h"

#include "extract/CodePage.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace {

// The word of a row: its offset in the arena above two flag bits.
constexpr std::uint64_t CheckedBit = 1;
constexpr std::uint64_t WideBit = 2; // some character is not ASCII
constexpr int OffsetShift = 2;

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

void RowStore::appendUtf8Row(std::string_view bytes) {
    Q_ASSERT(CodePage::isWellFormed(bytes));
    // Room for the word first: once the arena has grown nothing can fail any more.
    m_rows.reserveExtra(1);
    const std::size_t offset = m_arena.size();
    char* dst = m_arena.grow(bytes.size());
    if (!bytes.empty())
        std::memcpy(dst, bytes.data(), bytes.size());
    pushRow(offset, !CodePage::isAscii(bytes));
}

void RowStore::appendUtf16Row(std::u16string_view units) {
    m_rows.reserveExtra(1);
    const std::size_t offset = m_arena.size();
    char* dst = m_arena.grow(units.size() * CodePage::MaxOutputPerUnit);
    const std::size_t written = CodePage::encodeUnits(units, dst);
    m_arena.truncate(offset + written);
    // Only ASCII takes one byte per unit.
    pushRow(offset, written != units.size());
}

namespace {

// Rows as the store keeps them: the bytes of their output form in one arena, and per row its
// word (offset in the block above the flags) and its line in the piece.
class StoreEncoder : public RowEncoder {
public:
    void beginPiece(const QString&, bool) override {}
    void encode(const CutRow* rows, std::size_t count, EncodedRows& block) override {
        std::uint64_t* words = block.words.grow(2 * count);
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
                std::memcpy(block.bytes.grow(row.length()), row.text, row.length());
                wide = !CodePage::isAscii(row.bytes());
            }
            words[2 * i] =
                (std::uint64_t(offset) << OffsetShift) | CheckedBit | (wide ? WideBit : 0);
            words[2 * i + 1] = std::uint64_t(row.line);
        }
        block.rows += count;
    }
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
    const std::string_view row = bytes(index);
    if ((m_rows[static_cast<std::size_t>(index)].word & WideBit) == 0)
        return QString::fromLatin1(row.data(), static_cast<qsizetype>(row.size()));
    return CodePage::decode(row);
}

qsizetype RowStore::textLength(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < size());
    const std::string_view row = bytes(index);
    if ((m_rows[static_cast<std::size_t>(index)].word & WideBit) == 0)
        return static_cast<qsizetype>(row.size());
    return static_cast<qsizetype>(CodePage::utf16Length(row));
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
