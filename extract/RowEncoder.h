// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TrivialBuffer.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// How rows travel from the workers that cut them to the one thread that hands them to their
// receiver. The receiver chooses an encoder, and each worker runs one of its own: it writes the
// rows into blocks in the very form the receiver keeps them (the bytes of an output file, the
// arena and row words of the results store), so that taking a block costs the receiver one step,
// not one per row.
//
// A row of several cells (a table's) is a run of CutRows, one per cell, each but the last marked
// as continued: a text encoder writes a tab after a continued cell and the line end after the
// last; the store keeps a row's cells together under one word. A row's cells never span two
// pieces, but may span two blocks.

// One row as a cutter found it: well-formed UTF-8 bytes, or UTF-16 code units (rows of UTF-16
// input, and pieces of other lines that had to be decoded first). It points into the reader's
// buffers or the collector's own, and lives only until its encoder has seen it.
struct CutRow {
    const void* text;
    std::uint64_t lengthAndKind; // bytes or units; UnitsBit for units
    std::int64_t line;           // its line, counted from the first line of its piece (1)

    static constexpr std::uint64_t UnitsBit = std::uint64_t(1) << 63;
    // Further cells of the same row follow this one.
    static constexpr std::uint64_t ContinuedBit = std::uint64_t(1) << 62;
    static constexpr std::uint64_t KindBits = UnitsBit | ContinuedBit;
    bool isUnits() const { return (lengthAndKind & UnitsBit) != 0; }
    bool isContinued() const { return (lengthAndKind & ContinuedBit) != 0; }
    std::size_t length() const { return std::size_t(lengthAndKind & ~KindBits); }
    std::string_view bytes() const { return {static_cast<const char*>(text), length()}; }
    std::u16string_view units() const { return {static_cast<const char16_t*>(text), length()}; }
};

// Rows in their receiver's form, a stretch of one piece of one file: bytes, and words per row
// when the receiver keeps some. What the bytes and words mean is the encoder's, and so the
// receiver's, who alone reads them; the rest is the pipeline's.
class EncodedRows {
public:
    TrivialBuffer<char> bytes;
    TrivialBuffer<std::uint64_t> words;
    std::uint64_t rows = 0; // rows written
    int form = 0;           // how its encoder wrote them, when it knows more than one way

    // Steps that failed after the rows of this block, before any that follow: each is reported
    // once the rows are handed over.
    struct Failure {
        int step;
        QString description;
    };
    std::vector<Failure> failuresAfter;
    // Bytes of the file read since the previous block of its piece, and whether the block ends a
    // chunk of them (the run tells its progress then).
    std::uint64_t inputBytes = 0;
    bool endsChunk = false;

    void clear() {
        bytes.truncate(0);
        words.truncate(0);
        rows = 0;
        form = 0;
        failuresAfter.clear();
        inputBytes = 0;
        endsChunk = false;
    }
    bool holdsAnything() const { return rows != 0 || !failuresAfter.empty() || inputBytes != 0; }
    // Memory held, for the pipeline's budget.
    std::size_t memoryUsed() const {
        return bytes.capacity() + words.capacity() * sizeof(std::uint64_t) + sizeof(*this);
    }
    // Full enough to be handed on (one long line can give millions of rows), so that what waits
    // for the delivery stays small.
    bool isFull() const {
        return bytes.size() >= FullBytes || words.size() >= FullBytes / sizeof(std::uint64_t);
    }
    static constexpr std::size_t FullBytes = std::size_t(1) << 20;
};

// Copies `n` bytes, 0 <= n. Rows are mostly a few bytes long, of lengths that vary from row to
// row: fixed-size copies the compiler turns into single moves, with no branch on the length from
// 4 to 16 bytes, beat a library call per row. Nothing outside [from, from + n) is read.
[[gnu::always_inline]] inline void copyRowBytes(char* to, const char* from, std::size_t n) {
    if (n - 4 <= 12) {
        // Four moves of four bytes, overlapping as needed: at 0, at n - 4 and two spread between.
        const std::size_t last = n - 4;
        const std::size_t second = last > 8 ? last - 8 : 0;
        const std::size_t third = last > 4 ? last - 4 : 0;
        std::uint32_t a, b, c, d;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + second, 4);
        std::memcpy(&c, from + third, 4);
        std::memcpy(&d, from + last, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + second, &b, 4);
        std::memcpy(to + third, &c, 4);
        std::memcpy(to + last, &d, 4);
    } else if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// The receiver's side on a worker: one per worker, used by that worker only.
class RowEncoder {
public:
    virtual ~RowEncoder() = default;
    // An encoder that writes each row as its UTF-8 bytes followed by the same few bytes, and
    // nothing else, gives those bytes: the collector then writes the rows itself as they come,
    // a continued cell followed by a tab instead, and encode() is never called. Nothing for any
    // other form.
    virtual std::optional<std::string_view> plainRowEnd() const { return std::nullopt; }
    // The rows that follow come from the file at `path` (as listed). `fromFileStart`: their
    // lines count from the file's first line; otherwise from the first line of a piece inside
    // the file, and the receiver adds the lines of the pieces before when it takes the block.
    virtual void beginPiece(const QString& path, bool fromFileStart) = 0;
    // Appends the rows to `block`, in order.
    virtual void encode(const CutRow* rows, std::size_t count, EncodedRows& block) = 0;
};

// Where a collector's rows go once encoded: the block they are written into, and what to do
// with it when it is full (hand it over and start the next).
class BlockOwner {
public:
    virtual ~BlockOwner() = default;
    virtual EncodedRows& block() = 0;
    virtual void blockFull() = 0;
};

// Gathers the rows a cutter finds, as views, and hands them to the encoder many at a time: a row
// costs one record here, no call. Rows that do not lie in the reader's buffer (a line without its
// CRs, a decoded piece) are copied into the collector's own arena first. Before the reader's
// buffer changes, flush() must run.
class RowCollector {
public:
    RowCollector(RowEncoder& encoder, BlockOwner& owner)
        : m_encoder(&encoder), m_owner(&owner), m_block(&owner.block()) {
        m_arena.reserveExtra(ArenaBytes);
        if (const auto end = encoder.plainRowEnd()) {
            m_plain = true;
            m_rowEndSize = std::min(end->size(), sizeof m_rowEnd);
            std::memcpy(m_rowEnd, end->data(), m_rowEndSize);
        }
    }
    RowCollector(const RowCollector&) = delete;
    RowCollector& operator=(const RowCollector&) = delete;

    // The rows that follow go to `owner`'s blocks.
    void retarget(BlockOwner& owner) {
        discard();
        m_owner = &owner;
        m_block = &owner.block();
    }
    // The owner handed its block over (after settle()) and writes into another from now on.
    void blockChanged() {
        m_block = &m_owner->block();
        m_out = m_outEnd = nullptr;
        m_plainRows = 0;
    }
    // Forgets the rows gathered and not yet encoded (the cut they belong to was given up).
    void discard() {
        m_out = m_outEnd = nullptr;
        m_plainRows = 0;
        m_count = 0;
        m_arena.truncate(0);
        setStable(nullptr, 0);
    }

    // The rows that follow come from this line of their piece (1 for the first).
    void setLine(std::int64_t line) { m_line = line; }
    std::int64_t line() const { return m_line; }

    // Rows in [begin, end) stay where they are until the next flush().
    void setStable(const void* begin, std::size_t bytes) {
        m_stableBegin = static_cast<const char*>(begin);
        m_stableEnd = m_stableBegin + bytes;
    }

    [[gnu::always_inline]] void add(std::string_view bytes) { push(bytes.data(), bytes.size(), 0); }
    [[gnu::always_inline]] void add(std::u16string_view units) {
        push(units.data(), units.size() * sizeof(char16_t), CutRow::UnitsBit);
    }
    // A cell of a table's row; `continued`: more cells of the row follow.
    void addCell(std::string_view bytes, bool continued) {
        push(bytes.data(), bytes.size(), continued ? CutRow::ContinuedBit : 0);
    }
    void addCell(std::u16string_view units, bool continued) {
        push(units.data(), units.size() * sizeof(char16_t),
             CutRow::UnitsBit | (continued ? CutRow::ContinuedBit : 0));
    }

    // Encodes what was gathered; a full block goes on.
    void flush() {
        settle();
        if (m_block->isFull())
            full();
    }
    // Encodes what was gathered: the block holds every row so far.
    void settle() {
        if (m_count != 0) {
            m_encoder->encode(m_rows, m_count, *m_block);
            m_count = 0;
        }
        m_arena.truncate(0);
        if (m_out) {
            m_block->bytes.setSize(std::size_t(m_out - m_block->bytes.data()));
            m_block->rows += m_plainRows;
            m_plainRows = 0;
            m_out = m_outEnd = nullptr;
        }
    }

private:
    static constexpr std::size_t Capacity = 4096;
    static constexpr std::size_t ArenaBytes = std::size_t(256) << 10;

    [[gnu::always_inline]] void push(const void* text, std::size_t bytes, std::uint64_t kind) {
        if (m_plain) {
            writePlain(static_cast<const char*>(text), bytes, kind);
            return;
        }
        if (m_count == Capacity)
            flush();
        const char* at = static_cast<const char*>(text);
        if (bytes != 0 && (at < m_stableBegin || at + bytes > m_stableEnd))
            at = keep(at, bytes);
        const std::size_t length = (kind & CutRow::UnitsBit) ? bytes / sizeof(char16_t) : bytes;
        m_rows[m_count++] = {at, std::uint64_t(length) | kind, m_line};
    }

    void full() {
        m_owner->blockFull();
        blockChanged();
    }

    // Rows the collector writes itself go straight into room it holds in the block's bytes
    // ([m_out, m_outEnd)), which settle() gives back.
    [[gnu::always_inline]] void writePlain(const char* text, std::size_t bytes,
                                           std::uint64_t kind) {
        if (kind) {
            writeCell(text, bytes, kind);
            return;
        }
        if (std::size_t(m_outEnd - m_out) < bytes + sizeof m_rowEnd)
            makeRoom(bytes + sizeof m_rowEnd);
        // The row end as one move of four bytes, of which only the row end's own stay.
        copyRowBytes(m_out, text, bytes);
        std::memcpy(m_out + bytes, m_rowEnd, sizeof m_rowEnd);
        m_out += bytes + m_rowEndSize;
        ++m_plainRows;
    }
    void makeRoom(std::size_t bytes);
    // A row of UTF-16 units, or a cell of a table's row.
    void writeCell(const char* text, std::size_t bytes, std::uint64_t kind);

    // A copy of the row that lives until the next flush: the arena never moves while rows point
    // into it, since it only grows after a flush.
    [[gnu::noinline]] const char* keep(const char* text, std::size_t bytes) {
        const std::size_t padded = (bytes + 1) & ~std::size_t(1); // units stay aligned
        if (padded > m_arena.capacity() - m_arena.size()) {
            flush();
            m_arena.reserveExtra(padded);
        }
        char* into = m_arena.grow(padded);
        std::memcpy(into, text, bytes);
        return into;
    }

    RowEncoder* m_encoder;
    BlockOwner* m_owner;
    EncodedRows* m_block;
    bool m_plain = false;
    char m_rowEnd[4] = {};
    std::size_t m_rowEndSize = 0;
    char* m_out = nullptr;
    char* m_outEnd = nullptr;
    std::uint64_t m_plainRows = 0;
    CutRow m_rows[Capacity];
    std::size_t m_count = 0;
    std::int64_t m_line = 0;
    const char* m_stableBegin = nullptr;
    const char* m_stableEnd = nullptr;
    TrivialBuffer<char> m_arena;
};

// The encoder of a receiver that takes rows one by one (RowSink's own): each row's text as it came
// (bytes or units) and three words (where its text begins, its length and kind, its line).
class RowByRowEncoder : public RowEncoder {
public:
    void beginPiece(const QString&, bool) override {}
    void encode(const CutRow* rows, std::size_t count, EncodedRows& block) override;
};
