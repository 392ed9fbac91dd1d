#include "results/RowStore.h"

#include "extract/CodePage.h"

#include <QtGlobal>

#include <cstring>

namespace {

// The word of a row: its region's offset in the arena above three flag bits.
constexpr std::uint64_t CheckedBit = 1;
constexpr std::uint64_t Utf16Bit = 2;
constexpr std::uint64_t PadBit = 4;
constexpr int OffsetShift = 3;

std::uint64_t rowWord(std::size_t offset, std::uint64_t flags) {
    return (static_cast<std::uint64_t>(offset) << OffsetShift) | flags;
}

} // namespace

qsizetype RowStore::size() const { return static_cast<qsizetype>(m_rows.size()); }

std::size_t RowStore::regionBegin(qsizetype index) const {
    return static_cast<std::size_t>(m_rows[static_cast<std::size_t>(index)] >> OffsetShift);
}

std::size_t RowStore::regionEnd(qsizetype index) const {
    return index + 1 < size() ? regionBegin(index + 1) : m_arena.size();
}

std::size_t RowStore::textEnd(qsizetype index) const {
    const bool padded = (m_rows[static_cast<std::size_t>(index)] & PadBit) != 0;
    return regionEnd(index) - (padded ? 1 : 0);
}

void RowStore::appendCodePageRow(std::string_view bytes) {
    // Room for the word first: once the arena has grown nothing can fail any more.
    m_rows.reserveExtra(1);
    const std::size_t offset = m_arena.size();
    const std::size_t pad = bytes.size() % 2;
    char* dst = m_arena.grow(bytes.size() + pad);
    if (!bytes.empty())
        std::memcpy(dst, bytes.data(), bytes.size());
    if (pad)
        dst[bytes.size()] = 0;
    m_rows.pushReserved(rowWord(offset, CheckedBit | (pad ? PadBit : 0)));
}

void RowStore::appendUtf16Row(std::u16string_view units) {
    m_rows.reserveExtra(1);
    const std::size_t offset = m_arena.size();
    const std::size_t count = units.size();
    const std::size_t pad = count % 2;

    // Most rows fit the code page: encode straight into the arena and keep one byte per unit.
    char* dst = m_arena.grow(count + pad);
    std::size_t i = 0;
    for (; i < count; ++i) {
        const auto byte = CodePage::encode(units[i]);
        if (!byte)
            break;
        dst[i] = static_cast<char>(*byte);
    }
    if (i == count) {
        if (pad)
            dst[count] = 0;
        m_rows.pushReserved(rowWord(offset, CheckedBit | (pad ? PadBit : 0)));
        return;
    }

    // Some unit has no byte in the code page: keep the units as they are, lone surrogates too.
    m_arena.truncate(offset);
    char* unitsDst = m_arena.grow(count * sizeof(char16_t));
    std::memcpy(unitsDst, units.data(), count * sizeof(char16_t));
    m_rows.pushReserved(rowWord(offset, CheckedBit | Utf16Bit));
    ++m_utf16Rows;
}

void RowStore::appendText(const QString& text) {
    appendUtf16Row(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       static_cast<std::size_t>(text.size())));
}

QString RowStore::text(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < size());
    if (isCodePageRow(index))
        return CodePage::decode(codePageBytes(index));
    const auto units = utf16Units(index);
    return QString(reinterpret_cast<const QChar*>(units.data()),
                   static_cast<qsizetype>(units.size()));
}

qsizetype RowStore::textLength(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < size());
    const auto bytes = static_cast<qsizetype>(textEnd(index) - regionBegin(index));
    return isCodePageRow(index) ? bytes : bytes / 2;
}

bool RowStore::isChecked(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < size());
    return (m_rows[static_cast<std::size_t>(index)] & CheckedBit) != 0;
}

void RowStore::setChecked(qsizetype index, bool checked) {
    Q_ASSERT(index >= 0 && index < size());
    auto& word = m_rows[static_cast<std::size_t>(index)];
    word = checked ? (word | CheckedBit) : (word & ~CheckedBit);
}

bool RowStore::isCodePageRow(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < size());
    return (m_rows[static_cast<std::size_t>(index)] & Utf16Bit) == 0;
}

std::string_view RowStore::codePageBytes(qsizetype index) const {
    if (!isCodePageRow(index))
        return {};
    const std::size_t begin = regionBegin(index);
    return std::string_view(m_arena.data() + begin, textEnd(index) - begin);
}

std::u16string_view RowStore::utf16Units(qsizetype index) const {
    if (isCodePageRow(index))
        return {};
    const std::size_t begin = regionBegin(index);
    // Regions have even lengths and the arena comes from malloc, so the units are aligned.
    return std::u16string_view(reinterpret_cast<const char16_t*>(m_arena.data() + begin),
                               (textEnd(index) - begin) / 2);
}

bool RowStore::hasRowsOutsideCodePage() const { return m_utf16Rows > 0; }

void RowStore::remove(qsizetype index) {
    Q_ASSERT(index >= 0 && index < size());
    const auto i = static_cast<std::size_t>(index);
    const std::size_t begin = regionBegin(index);
    const std::size_t gone = regionEnd(index) - begin;
    if (!isCodePageRow(index))
        --m_utf16Rows;

    // Close the gap in the arena as well, so that each row still ends where the next begins.
    m_arena.erase(begin, gone);
    m_rows.erase(i, 1);
    if (gone != 0) {
        const std::uint64_t shift = static_cast<std::uint64_t>(gone) << OffsetShift;
        std::uint64_t* words = m_rows.data();
        for (std::size_t j = i, n = m_rows.size(); j < n; ++j)
            words[j] -= shift;
    }
}

void RowStore::clear() {
    m_arena.release();
    m_rows.release();
    m_utf16Rows = 0;
}

std::size_t RowStore::memoryUsed() const {
    return sizeof(*this) + m_arena.capacity() + m_rows.capacity() * sizeof(std::uint64_t);
}
