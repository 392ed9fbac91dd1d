#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Rows a worker cut from one stretch of a file, in order, waiting for the delivery to hand them
// to the run's receiver. A row is one record here; its text lies in one of the batch's two
// arenas: the bytes of a row of the system code page, or the code units of a row of UTF-16
// input (kept as units, so the receiver sees exactly what a row cut on its own thread would be).
//
// A row of several cells would become a run of records, each cell one record, the first naming
// the row's line and how many cells follow: the arenas and the delivery stay as they are.
class RowBatch {
public:
    enum class Text : std::uint8_t {
        Utf8,  // bytes, well-formed UTF-8
        Utf16, // UTF-16 code units
    };

    struct Row {
        std::uint32_t begin; // where its text begins in its arena (bytes or units)
        std::uint32_t size;  // its length there
        std::uint32_t line;  // its line, counted from the batch's first line (0: that line)
        Text text;
    };

    // A failed step, met after `beforeRow` rows of the batch.
    struct Failure {
        std::size_t beforeRow;
        int step;
        QString description;
    };

    void clear() {
        m_bytes.clear();
        m_units.clear();
        m_rows.clear();
        m_failures.clear();
        firstLine = 1;
        inputBytes = 0;
        endsChunk = false;
    }

    void addBytes(std::string_view bytes, std::uint32_t line) {
        m_rows.push_back(
            {std::uint32_t(m_bytes.size()), std::uint32_t(bytes.size()), line, Text::Utf8});
        m_bytes.append(bytes);
    }
    void addUnits(std::u16string_view units, std::uint32_t line) {
        m_rows.push_back(
            {std::uint32_t(m_units.size()), std::uint32_t(units.size()), line, Text::Utf16});
        m_units.append(units);
    }
    void addFailure(int step, const QString& description) {
        m_failures.push_back({m_rows.size(), step, description});
    }

    const std::vector<Row>& rows() const { return m_rows; }
    const std::vector<Failure>& failures() const { return m_failures; }
    std::string_view bytes(const Row& row) const {
        return std::string_view(m_bytes).substr(row.begin, row.size);
    }
    std::u16string_view units(const Row& row) const {
        return std::u16string_view(m_units).substr(row.begin, row.size);
    }

    // Bytes held, for the pipeline's budget.
    std::size_t memoryUsed() const {
        return m_bytes.capacity() + m_units.capacity() * sizeof(char16_t) +
               m_rows.capacity() * sizeof(Row) + m_failures.capacity() * sizeof(Failure);
    }
    // Full enough to be handed on before its chunk ends (one long line can give millions of
    // rows), so that what waits for the delivery stays small.
    bool isFull() const {
        return m_rows.size() >= MaxRows || m_bytes.size() + 2 * m_units.size() >= MaxTextBytes;
    }

    // The number of the line its first row names, within its piece of the file (1: the piece's
    // first line).
    std::int64_t firstLine = 1;
    // Bytes of the file read up to its end since the previous batch of its piece.
    std::uint64_t inputBytes = 0;
    // The batch ends a chunk of the file (SourceChunkBytes): the run tells its progress then.
    bool endsChunk = false;

    static constexpr std::size_t MaxRows = 1 << 16;
    static constexpr std::size_t MaxTextBytes = std::size_t(1) << 20;

private:
    std::string m_bytes;
    std::u16string m_units;
    std::vector<Row> m_rows;
    std::vector<Failure> m_failures;
};
