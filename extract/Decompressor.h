// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

// Compressed files are read as the text they hold, as it streams: the line cutter sees the
// decompressed bytes and nothing else, so positions, lines and markers are those of the text.

enum class Compression { None, Gzip, Xz, Bzip2, Zstd };

// This many first bytes tell a compressed source from text.
inline constexpr std::size_t CompressionHeadBytes = 10;

// The format whose magic `head` begins with; None for text, and for a head too short to tell.
Compression compressionOf(std::string_view head);
// True when `head` is shorter than CompressionHeadBytes and begins like some format's magic, so
// that more bytes are needed to tell.
bool mayBeCompressed(std::string_view head);
// The first `got` bytes of `source` are in `head` (none: they are read here); reads on while they
// may still begin a magic, into room for CompressionHeadBytes. Returns how many `head` holds.
std::size_t readToTellCompression(ByteSource& source, char* head, std::size_t got);

// A text line of a compressed source may be no longer than this: its bytes are held whole while
// it is cut, and a few compressed bytes can stand for gigabytes without a line end.
inline constexpr std::uint64_t LongestCompressedLine = std::uint64_t(64) << 20;

// The text of a compressed source, read from its start to its end. Memory stays bounded however
// much text the source holds: the text passes through a few fixed buffers. A large source is
// decompressed on a thread of its own, ahead of the reader, so that the lines are cut while the
// next text is decompressed. Concatenated streams (gzip members, bzip2 streams, xz streams, zstd
// frames) are read one after the other; zero bytes after a gzip or bzip2 stream are padding.
//
// readAt throws StepFailure once the text up to the damage has been read: "Input past end of
// file" for a stream that is cut off, "Device I/O error" for one that is corrupt (or followed by
// other bytes), "Out of memory" for one whose decoder would need more memory than allowed or
// whose text holds a line longer than LongestCompressedLine; a failed read of the compressed
// source gives its own failure.
class DecompressedSource : public ByteSource {
public:
    // `head`: the first bytes of `compressed`, already read from it (they are copied); the rest
    // is read from where they end.
    DecompressedSource(ByteSource& compressed, Compression format, std::string_view head);
    ~DecompressedSource() override;
    DecompressedSource(const DecompressedSource&) = delete;
    DecompressedSource& operator=(const DecompressedSource&) = delete;

    // Offsets follow on from each other.
    std::size_t readAt(std::uint64_t offset, char* into, std::size_t size) override;
    std::optional<std::uint64_t> splittableLength() const override { return std::nullopt; }

    // The bytes of the compressed source behind the text read since the last call (the first
    // call: since the start, the head included). Once the text is read to its end they add up
    // to all the compressed bytes read.
    std::uint64_t compressedBytesTaken();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// The text of `source` when it is compressed, else its own bytes; either way read once from its
// start, so a stream works too.
std::unique_ptr<ByteSource> unpacked(std::unique_ptr<ByteSource> source);
