// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/RowSink.h"

#include "extract/CodePage.h"

#include <algorithm>
#include <cstring>

namespace {

// The words of one row in a block of RowByRowEncoder's: where its text begins, its length and
// kind, its line.
constexpr std::size_t WordsPerRow = 3;

} // namespace

void RowByRowEncoder::encode(const CutRow* rows, std::size_t count, EncodedRows& block) {
    std::uint64_t* words = block.words.grow(count * WordsPerRow);
    for (std::size_t i = 0; i < count; ++i) {
        const CutRow& row = rows[i];
        const std::size_t bytes = row.isUnits() ? row.length() * sizeof(char16_t) : row.length();
        // Units stay aligned for the reader of the block.
        const std::size_t begin = (block.bytes.size() + 1) & ~std::size_t(1);
        const std::size_t pad = begin - block.bytes.size();
        char* into = block.bytes.grow(pad + bytes) + pad;
        if (bytes)
            std::memcpy(into, row.text, bytes);
        words[WordsPerRow * i] = begin;
        words[WordsPerRow * i + 1] = row.lengthAndKind;
        words[WordsPerRow * i + 2] = std::uint64_t(row.line);
    }
    block.rows += count;
}

void RowCollector::makeRoom(std::size_t bytes) {
    // A full block goes on first; the room is taken a good stretch at a time.
    settle();
    if (m_block->isFull())
        full();
    TrivialBuffer<char>& buffer = m_block->bytes;
    buffer.reserveExtra(std::max(bytes, std::size_t(64) << 10));
    m_out = buffer.data() + buffer.size();
    m_outEnd = buffer.data() + buffer.capacity();
}

void RowCollector::writeCell(const char* text, std::size_t bytes, std::uint64_t kind) {
    const bool units = (kind & CutRow::UnitsBit) != 0;
    const std::size_t count = units ? bytes / sizeof(char16_t) : bytes;
    const std::size_t most = (units ? count * CodePage::MaxOutputPerUnit : count) + sizeof m_rowEnd;
    if (std::size_t(m_outEnd - m_out) < most)
        makeRoom(most);
    if (units) {
        m_out += CodePage::encodeUnits(
            std::u16string_view(reinterpret_cast<const char16_t*>(text), count), m_out);
    } else if (bytes != 0) {
        std::memcpy(m_out, text, bytes);
        m_out += bytes;
    }
    if (kind & CutRow::ContinuedBit) {
        *m_out++ = '\t';
        return; // the row goes on
    }
    std::memcpy(m_out, m_rowEnd, sizeof m_rowEnd);
    m_out += m_rowEndSize;
    ++m_plainRows;
}

std::unique_ptr<RowEncoder> RowSink::makeEncoder() const {
    return std::make_unique<RowByRowEncoder>();
}

void RowSink::appendBlock(const EncodedRows& block, std::int64_t lineBase) {
    const std::uint64_t* words = block.words.data();
    const char* bytes = block.bytes.data();
    for (std::uint64_t i = 0; i < block.rows; ++i) {
        const CutRow row{bytes + words[WordsPerRow * i], words[WordsPerRow * i + 1],
                         std::int64_t(words[WordsPerRow * i + 2])};
        setSourceLine(lineBase + row.line);
        setRowContinued(row.isContinued());
        if (row.isUnits()) {
            // The block's bytes are aligned for any type; a row's units begin at an even offset.
            appendUtf16Row(row.units());
        } else {
            appendUtf8Row(row.bytes());
        }
    }
}
