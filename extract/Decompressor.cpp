// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/Decompressor.h"

#include "platform/StepFailure.h"
#include "support/ErrorText.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <array>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ByteRange {
    unsigned char low;
    unsigned char high;
};

struct Magic {
    Compression format;
    std::size_t length;
    std::array<ByteRange, CompressionHeadBytes> bytes;
};

constexpr ByteRange is(unsigned char b) {
    return {b, b};
}

// bzip2 names its block size after "BZh" and then begins with a block (the digits of pi) or, for
// no text at all, with the end of the stream (those of the square root of pi): ten bytes that
// ordinary text does not begin with. The others' magic is unlike text by itself.
constexpr Magic Magics[] = {
    {Compression::Gzip, 3, {is(0x1F), is(0x8B), is(0x08)}},
    {Compression::Xz, 6, {is(0xFD), is('7'), is('z'), is('X'), is('Z'), is(0x00)}},
    {Compression::Zstd, 4, {is(0x28), is(0xB5), is(0x2F), is(0xFD)}},
    // A skippable frame, which a zstd stream may begin with.
    {Compression::Zstd, 4, {ByteRange{0x50, 0x5F}, is(0x2A), is(0x4D), is(0x18)}},
    {Compression::Bzip2,
     10,
     {is('B'), is('Z'), is('h'), ByteRange{'1', '9'}, is(0x31), is(0x41), is(0x59), is(0x26),
      is(0x53), is(0x59)}},
    {Compression::Bzip2,
     10,
     {is('B'), is('Z'), is('h'), ByteRange{'1', '9'}, is(0x17), is(0x72), is(0x45), is(0x38),
      is(0x50), is(0x90)}},
};

bool beginsLike(std::string_view head, const Magic& magic, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(head[i]);
        if (b < magic.bytes[i].low || b > magic.bytes[i].high)
            return false;
    }
    return true;
}

// The most memory an xz stream's decoder may take: enough for the dictionaries of every preset
// (64 MiB at -9) and then some. zstd keeps its own limit of the same order (128 MiB windows).
constexpr std::uint64_t XzMemoryLimit = std::uint64_t(256) << 20;

[[noreturn]] void corrupt() {
    throw StepFailure{ErrorText::DeviceIOError};
}

enum class Outcome {
    Going,       // more text may follow from more input
    StreamEnded, // one stream ended; another may follow
    AllEnded,    // the text is complete
};

// One library's decoder, driven step by step over the input and output buffers.
class Decoder {
public:
    virtual ~Decoder() = default;
    // Decodes what it can of the input into the output, moving both on. `last`: no input follows
    // what is given. Throws StepFailure on damage, std::bad_alloc when out of memory.
    virtual Outcome decode(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                           std::size_t& outLeft, bool last) = 0;
    // Ready for the stream that follows one that ended.
    virtual void restart() = 0;
    // Zero bytes may follow the last stream (the tools allow it: tape blocks, padded images).
    virtual bool allowsZeroPadding() const { return false; }
};

class GzipDecoder : public Decoder {
public:
    GzipDecoder() {
        // 16 + 15: a gzip header and trailer around a deflate stream of any window size.
        if (inflateInit2(&m_z, 16 + MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
    }
    ~GzipDecoder() override { inflateEnd(&m_z); }
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    Outcome decode(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                   std::size_t& outLeft, bool) override {
        const auto inGiven = uInt(std::min<std::size_t>(inLeft, UINT_MAX));
        const auto outGiven = uInt(std::min<std::size_t>(outLeft, UINT_MAX));
        m_z.next_in = const_cast<Bytef*>(in);
        m_z.avail_in = inGiven;
        m_z.next_out = out;
        m_z.avail_out = outGiven;
        const int result = inflate(&m_z, Z_NO_FLUSH);
        in += inGiven - m_z.avail_in;
        inLeft -= inGiven - m_z.avail_in;
        out += outGiven - m_z.avail_out;
        outLeft -= outGiven - m_z.avail_out;
        switch (result) {
        case Z_OK:
        case Z_BUF_ERROR:
            return Outcome::Going;
        case Z_STREAM_END:
            return Outcome::StreamEnded;
        case Z_MEM_ERROR:
            throw std::bad_alloc();
        default:
            corrupt();
        }
    }
    void restart() override { inflateReset(&m_z); }
    bool allowsZeroPadding() const override { return true; }

private:
    z_stream m_z{};
};

class Bzip2Decoder : public Decoder {
public:
    Bzip2Decoder() { begin(); }
    ~Bzip2Decoder() override { BZ2_bzDecompressEnd(&m_b); }
    Bzip2Decoder(const Bzip2Decoder&) = delete;
    Bzip2Decoder& operator=(const Bzip2Decoder&) = delete;

    Outcome decode(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                   std::size_t& outLeft, bool) override {
        const auto inGiven = unsigned(std::min<std::size_t>(inLeft, UINT_MAX));
        const auto outGiven = unsigned(std::min<std::size_t>(outLeft, UINT_MAX));
        m_b.next_in = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
        m_b.avail_in = inGiven;
        m_b.next_out = reinterpret_cast<char*>(out);
        m_b.avail_out = outGiven;
        const int result = BZ2_bzDecompress(&m_b);
        in += inGiven - m_b.avail_in;
        inLeft -= inGiven - m_b.avail_in;
        out += outGiven - m_b.avail_out;
        outLeft -= outGiven - m_b.avail_out;
        switch (result) {
        case BZ_OK:
            return Outcome::Going;
        case BZ_STREAM_END:
            return Outcome::StreamEnded;
        case BZ_MEM_ERROR:
            throw std::bad_alloc();
        default:
            corrupt();
        }
    }
    // A stream that ended takes no more input: the next one needs a decoder of its own.
    void restart() override {
        BZ2_bzDecompressEnd(&m_b);
        m_b = bz_stream{};
        begin();
    }
    bool allowsZeroPadding() const override { return true; }

private:
    void begin() {
        if (BZ2_bzDecompressInit(&m_b, 0, 0) != BZ_OK)
            throw std::bad_alloc();
    }
    bz_stream m_b{};
};

class XzDecoder : public Decoder {
public:
    XzDecoder() {
        // Concatenated streams and the stream padding between them are the library's to read.
        if (lzma_stream_decoder(&m_x, XzMemoryLimit, LZMA_CONCATENATED) != LZMA_OK)
            throw std::bad_alloc();
    }
    ~XzDecoder() override { lzma_end(&m_x); }
    XzDecoder(const XzDecoder&) = delete;
    XzDecoder& operator=(const XzDecoder&) = delete;

    Outcome decode(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                   std::size_t& outLeft, bool last) override {
        m_x.next_in = in;
        m_x.avail_in = inLeft;
        m_x.next_out = out;
        m_x.avail_out = outLeft;
        const lzma_ret result = lzma_code(&m_x, last ? LZMA_FINISH : LZMA_RUN);
        in = m_x.next_in;
        inLeft = m_x.avail_in;
        out = m_x.next_out;
        outLeft = m_x.avail_out;
        switch (result) {
        case LZMA_OK:
        case LZMA_BUF_ERROR:
            return Outcome::Going;
        case LZMA_STREAM_END:
            return Outcome::AllEnded;
        case LZMA_MEM_ERROR:
        case LZMA_MEMLIMIT_ERROR:
            throw std::bad_alloc();
        default:
            corrupt();
        }
    }
    void restart() override {}

private:
    lzma_stream m_x = LZMA_STREAM_INIT;
};

class ZstdDecoder : public Decoder {
public:
    ZstdDecoder() : m_d(ZSTD_createDCtx()) {
        if (!m_d)
            throw std::bad_alloc();
    }
    ~ZstdDecoder() override { ZSTD_freeDCtx(m_d); }
    ZstdDecoder(const ZstdDecoder&) = delete;
    ZstdDecoder& operator=(const ZstdDecoder&) = delete;

    Outcome decode(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                   std::size_t& outLeft, bool) override {
        ZSTD_inBuffer input{in, inLeft, 0};
        ZSTD_outBuffer output{out, outLeft, 0};
        const std::size_t result = ZSTD_decompressStream(m_d, &output, &input);
        in += input.pos;
        inLeft -= input.pos;
        out += output.pos;
        outLeft -= output.pos;
        if (ZSTD_isError(result)) {
            const ZSTD_ErrorCode code = ZSTD_getErrorCode(result);
            if (code == ZSTD_error_memory_allocation ||
                code == ZSTD_error_frameParameter_windowTooLarge)
                throw std::bad_alloc();
            corrupt();
        }
        // 0: a frame was decoded and handed out whole; the context goes on with the next one.
        return result == 0 ? Outcome::StreamEnded : Outcome::Going;
    }
    void restart() override {}

private:
    ZSTD_DCtx* m_d;
};

std::unique_ptr<Decoder> decoderFor(Compression format) {
    switch (format) {
    case Compression::Gzip:
        return std::make_unique<GzipDecoder>();
    case Compression::Bzip2:
        return std::make_unique<Bzip2Decoder>();
    case Compression::Xz:
        return std::make_unique<XzDecoder>();
    case Compression::Zstd:
        return std::make_unique<ZstdDecoder>();
    case Compression::None:
        break;
    }
    return nullptr;
}

// Watches the text go by for a line that grows too long. The line ends of UTF-16 text (by the
// first bytes of the text, as the line cutter reads it) are the unit 000A, not any byte 0A.
class LineGuard {
public:
    // After `bytes` more bytes of the text; throws StepFailure when a line outgrows the limit.
    void passed(const unsigned char* bytes, std::size_t size) {
        if (size == 0)
            return;
        const std::uint64_t from = m_text;
        if (from == 0)
            m_wide = bytes[0] == 0xFF || bytes[0] == 0xFE;
        if (from <= 1 && from + size >= 2)
            m_bigEndian =
                m_wide && (from == 0 ? bytes[0] : m_last) == 0xFE && bytes[1 - from] == 0xFF;
        m_text += size;
        bool found = false;
        if (!m_wide) {
            if (const void* lineFeed = ::memrchr(bytes, '\n', size)) {
                m_sinceLineFeed =
                    std::size_t(bytes + size - static_cast<const unsigned char*>(lineFeed) - 1);
                found = true;
            }
        } else if (m_text >= 2) {
            // Units begin at even offsets of the text; the first here may begin with the byte
            // before.
            auto at = [&](std::uint64_t offset) {
                return offset < from ? m_last : bytes[offset - from];
            };
            for (std::uint64_t unit = (m_text - 2) & ~std::uint64_t(1);; unit -= 2) {
                if (unit + 1 < from)
                    break;
                const unsigned char low = at(unit + (m_bigEndian ? 1 : 0));
                const unsigned char high = at(unit + (m_bigEndian ? 0 : 1));
                if (low == 0x0A && high == 0) {
                    m_sinceLineFeed = m_text - unit - 2;
                    found = true;
                    break;
                }
                if (unit < 2)
                    break;
            }
        }
        if (!found)
            m_sinceLineFeed += size;
        m_last = bytes[size - 1];
        if (m_sinceLineFeed > LongestCompressedLine)
            throw StepFailure{ErrorText::OutOfMemory};
    }

private:
    std::uint64_t m_text = 0;
    std::uint64_t m_sinceLineFeed = 0;
    unsigned char m_last = 0;
    bool m_wide = false;
    bool m_bigEndian = false;
};

// Compressed bytes read at a time.
constexpr std::size_t InputBytes = std::size_t(256) << 10;
// A compressed source longer than this is decompressed on a thread of its own, into this many
// blocks of text of this size. A smaller one is decompressed straight into the reader's buffer.
constexpr std::uint64_t ThreadFrom = std::uint64_t(1) << 20;
constexpr std::size_t Blocks = 4;
constexpr std::size_t BlockBytes = std::size_t(1) << 20;

} // namespace

Compression compressionOf(std::string_view head) {
    for (const Magic& magic : Magics)
        if (head.size() >= magic.length && beginsLike(head, magic, magic.length))
            return magic.format;
    return Compression::None;
}

bool mayBeCompressed(std::string_view head) {
    for (const Magic& magic : Magics)
        if (head.size() < magic.length && beginsLike(head, magic, head.size()))
            return true;
    return false;
}

class DecompressedSource::Impl {
public:
    Impl(ByteSource& compressed, Compression format, std::string_view head)
        : m_compressed(compressed), m_decoder(decoderFor(format)),
          m_input(std::max(InputBytes, head.size())), m_inOffset(head.size()) {
        std::memcpy(m_input.data(), head.data(), head.size());
        m_in = m_input.data();
        m_inLeft = head.size();
        const auto length = compressed.splittableLength();
        if (length && *length > ThreadFrom) {
            for (Block& block : m_blocks)
                block.bytes.resize(BlockBytes);
            m_thread = std::thread([this] { decompressAhead(); });
        }
    }

    ~Impl() {
        if (m_thread.joinable()) {
            {
                const std::lock_guard lock(m_mutex);
                m_stopping = true;
            }
            m_room.notify_all();
            m_thread.join();
        }
    }

    std::size_t readAt(char* into, std::size_t size) {
        if (size == 0)
            return 0;
        if (!m_thread.joinable()) {
            const std::size_t got = decompress(reinterpret_cast<unsigned char*>(into), size);
            m_taken = consumed();
            if (got == 0 && m_failure)
                throw StepFailure{*m_failure};
            return got;
        }
        if (!m_holding || m_handedOut == m_blocks[m_front].size) {
            std::unique_lock lock(m_mutex);
            if (m_holding) {
                m_front = (m_front + 1) % Blocks;
                --m_ready;
                m_holding = false;
                m_room.notify_one();
            }
            m_filled.wait(lock, [&] { return m_ready > 0 || m_ended; });
            if (m_ready == 0) {
                if (m_failure)
                    throw StepFailure{*m_failure};
                return 0;
            }
            m_holding = true;
            m_handedOut = 0;
            m_taken = m_blocks[m_front].inputEnd;
        }
        const Block& block = m_blocks[m_front];
        const std::size_t part = std::min(size, block.size - m_handedOut);
        std::memcpy(into, block.bytes.data() + m_handedOut, part);
        m_handedOut += part;
        return part;
    }

    std::uint64_t taken() { return m_taken - std::exchange(m_reported, m_taken); }

private:
    struct Block {
        std::vector<unsigned char> bytes;
        std::size_t size = 0;
        std::uint64_t inputEnd = 0; // compressed bytes consumed once it was filled
    };

    std::uint64_t consumed() const { return m_inOffset - m_inLeft; }

    void refill() {
        const std::size_t got = m_compressed.readAt(
            m_inOffset, reinterpret_cast<char*>(m_input.data()), m_input.size());
        m_inOffset += got;
        m_in = m_input.data();
        m_inLeft = got;
        if (got == 0 || (got < m_input.size() && m_compressed.endsAtShortRead(m_inOffset)))
            m_inputEnded = true;
    }

    // Up to `room` bytes of text into `out`: fewer only at the end of the text or at damage,
    // which is noted to be thrown once the text before it is read.
    std::size_t decompress(unsigned char* out, std::size_t room) {
        unsigned char* const begin = out;
        try {
            while (room > 0 && !m_textEnded && !m_failure) {
                if (m_inLeft == 0 && !m_inputEnded)
                    refill();
                if (m_betweenStreams) {
                    if (m_decoder->allowsZeroPadding())
                        for (; m_inLeft && *m_in == 0; ++m_in, --m_inLeft)
                            m_padded = true;
                    if (m_inLeft == 0) {
                        m_textEnded = m_inputEnded;
                        continue;
                    }
                    if (m_padded)
                        corrupt(); // padding is the last thing in a file
                    m_decoder->restart();
                    m_betweenStreams = false;
                }
                const unsigned char* const inBefore = m_in;
                unsigned char* const outBefore = out;
                const Outcome outcome = m_decoder->decode(m_in, m_inLeft, out, room, m_inputEnded);
                if (outcome == Outcome::AllEnded) {
                    m_textEnded = true;
                } else if (outcome == Outcome::StreamEnded) {
                    m_betweenStreams = true;
                } else if (m_in == inBefore && out == outBefore && room > 0) {
                    // Nothing moves: the stream wants input that is not there, or is stuck.
                    if (m_inLeft == 0 && m_inputEnded)
                        throw StepFailure{ErrorText::InputPastEndOfFile};
                    if (m_inLeft != 0)
                        corrupt();
                }
            }
            m_guard.passed(begin, std::size_t(out - begin));
        } catch (const StepFailure& failure) {
            m_failure = failure.description;
        } catch (const std::bad_alloc&) {
            m_failure = ErrorText::OutOfMemory;
        }
        return std::size_t(out - begin);
    }

    void decompressAhead() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_room.wait(lock, [&] { return m_stopping || m_ready < Blocks; });
            if (m_stopping)
                return;
            Block& block = m_blocks[(m_front + m_ready) % Blocks];
            lock.unlock();
            block.size = decompress(block.bytes.data(), block.bytes.size());
            block.inputEnd = consumed();
            const bool over = m_textEnded || m_failure;
            lock.lock();
            if (block.size)
                ++m_ready;
            m_ended = over;
            m_filled.notify_one();
            if (over)
                return;
        }
    }

    ByteSource& m_compressed;
    std::unique_ptr<Decoder> m_decoder;
    std::vector<unsigned char> m_input;
    std::uint64_t m_inOffset;
    const unsigned char* m_in = nullptr;
    std::size_t m_inLeft = 0;
    bool m_inputEnded = false;
    bool m_betweenStreams = false;
    bool m_padded = false;
    bool m_textEnded = false;
    std::optional<QString> m_failure; // the damage met, once the text before it is out
    LineGuard m_guard;

    // The reader's account.
    std::uint64_t m_taken = 0;
    std::uint64_t m_reported = 0;

    // Decompressing ahead: blocks m_front to m_front + m_ready - 1 are filled; the reader holds
    // the front one while it hands it out.
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_room;
    std::condition_variable m_filled;
    std::array<Block, Blocks> m_blocks;
    std::size_t m_front = 0;
    std::size_t m_ready = 0;
    bool m_ended = false; // no block follows those filled
    bool m_stopping = false;
    bool m_holding = false;
    std::size_t m_handedOut = 0;
};

DecompressedSource::DecompressedSource(ByteSource& compressed, Compression format,
                                       std::string_view head)
    : m_impl(std::make_unique<Impl>(compressed, format, head)) {}

DecompressedSource::~DecompressedSource() = default;

std::size_t DecompressedSource::readAt(std::uint64_t, char* into, std::size_t size) {
    return m_impl->readAt(into, size);
}

std::uint64_t DecompressedSource::compressedBytesTaken() {
    return m_impl->taken();
}

std::size_t readToTellCompression(ByteSource& source, char* head, std::size_t got) {
    if (got == 0)
        got = source.readAt(0, head, CompressionHeadBytes);
    while (got && mayBeCompressed(std::string_view(head, got)))
        if (const std::size_t more = source.readAt(got, head + got, CompressionHeadBytes - got))
            got += more;
        else
            break;
    return got;
}

namespace {

// A compressed source's text, owning the source.
class UnpackedSource : public ByteSource {
public:
    UnpackedSource(std::unique_ptr<ByteSource> compressed, Compression format,
                   std::string_view head)
        : m_compressed(std::move(compressed)), m_text(*m_compressed, format, head) {}

    std::size_t readAt(std::uint64_t offset, char* into, std::size_t size) override {
        const std::size_t got = m_text.readAt(offset, into, size);
        m_taken += m_text.compressedBytesTaken();
        return got;
    }
    std::optional<std::uint64_t> splittableLength() const override { return std::nullopt; }
    // Progress counts the compressed bytes, as when the reader unpacks a file itself.
    std::uint64_t bytesBehind(std::uint64_t) const override { return m_taken; }

private:
    std::unique_ptr<ByteSource> m_compressed;
    DecompressedSource m_text;
    std::uint64_t m_taken = 0;
};

// The first bytes, read to tell a compressed file, given again before the rest: a stream cannot
// be read twice.
class HeadFirstSource : public ByteSource {
public:
    HeadFirstSource(std::unique_ptr<ByteSource> source, std::string head)
        : m_source(std::move(source)), m_head(std::move(head)) {}

    std::size_t readAt(std::uint64_t offset, char* into, std::size_t size) override {
        if (offset >= m_head.size())
            return m_source->readAt(offset, into, size);
        const std::size_t given = std::min<std::size_t>(size, m_head.size() - offset);
        std::memcpy(into, m_head.data() + offset, given);
        return given;
    }
    std::optional<std::uint64_t> splittableLength() const override {
        return m_source->splittableLength();
    }
    bool endsAtShortRead(std::uint64_t offset) const override {
        return offset >= m_head.size() && m_source->endsAtShortRead(offset);
    }
    std::uint64_t bytesBehind(std::uint64_t offset) const override {
        return m_source->bytesBehind(offset);
    }

private:
    std::unique_ptr<ByteSource> m_source;
    std::string m_head;
};

} // namespace

std::unique_ptr<ByteSource> unpacked(std::unique_ptr<ByteSource> source) {
    char head[CompressionHeadBytes];
    const std::string_view read(head, readToTellCompression(*source, head, 0));
    if (const Compression format = compressionOf(read); format != Compression::None)
        return std::make_unique<UnpackedSource>(std::move(source), format, read);
    return std::make_unique<HeadFirstSource>(std::move(source), std::string(read));
}
