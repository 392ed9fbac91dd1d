#pragma once

#include "extract/ByteSource.h"
#include "extract/CodePage.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

// Source text loading: how a file's bytes become a text, how a text becomes lines. The whole-text
// functions state the rules; the extraction itself streams the same lines, region by region,
// without holding the file or decoding it first.

// The file's whole text: empty for a path that names no file and for a 0-byte file; UTF-16 when
// the first byte is 0xFF or 0xFE (big-endian for FE FF, else little-endian; the byte order mark
// kept, a last odd byte dropped); else the system code page (extract/CodePage.h).
// Throws StepFailure when the file exists but cannot be read.
QString ReadWholeFile(const QString& path);

// Every CR removed, then cut at every LF. An empty text gives no lines.
QStringList SplitIntoLines(const QString& text);

// How a file's bytes are to be read, decided from its first byte.
enum class SourceKind { Missing, Empty, CodePage, Utf16LittleEndian, Utf16BigEndian };

// The kind of a source whose first bytes are `head` (at least two of them when it has two).
SourceKind kindOf(std::string_view head);
// True when a source of `kind` begins with U+FEFF (EF BB BF, or the UTF-16 unit FEFF), which
// counts as the first position of the first line but is never part of a row.
bool beginsWithByteOrderMark(SourceKind kind, std::string_view head);

// One read asks the source for this many bytes: few enough to stay in the processor's cache
// while the lines are cut from them.
inline constexpr std::size_t SourceReadBytes = std::size_t(128) << 10;
// Rows reach their receiver, and the run tells how far it has come, once per chunk of this many
// bytes of a file.
inline constexpr std::size_t SourceChunkBytes = std::size_t(1) << 20;

inline constexpr std::uint64_t NoByteLimit = ~std::uint64_t(0);

namespace source_detail {

// `units` UTF-16 code units from twice as many bytes, in the byte order of `bigEndian`.
inline void decodeUtf16(const char* bytes, std::size_t units, bool bigEndian, char16_t* into) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < units; ++i) {
        const unsigned lo = b[2 * i + (bigEndian ? 1 : 0)];
        const unsigned hi = b[2 * i + (bigEndian ? 0 : 1)];
        into[i] = char16_t(lo | (hi << 8));
    }
}

// Cuts units into lines across chunk edges, removing every CR, and hands each line to `onLine`
// as a view that lives until the next call. Each unit is looked at once however long its line
// grows. Allocates only when a line outgrows the buffer, or holds a CR that is not its last unit;
// start() makes it ready for the next text keeping what it allocated.
template <class Unit> class LineCutter {
public:
    using View = std::basic_string_view<Unit>;

    // `lineFeedBefore`: the text goes on from a line feed (a piece of a file after its first),
    // so even an empty last line is a line.
    void start(std::size_t chunkUnits, bool lineFeedBefore = false) {
        m_chunk = chunkUnits ? chunkUnits : 1;
        if (m_capacity < m_chunk * 2)
            grow(m_chunk * 2);
        m_carry = 0;
        m_carryCr = NoCr;
        m_sawLineFeed = lineFeedBefore;
    }

    // Room for the next chunk, after the carried part of an unfinished line.
    Unit* space(std::size_t& room) {
        // A long line doubles the buffer, so it is grown a few times at most.
        if (m_capacity - m_carry < m_chunk)
            grow(std::max(m_capacity * 2, m_carry + m_chunk * 2));
        room = m_capacity - m_carry;
        return m_buffer.get() + m_carry;
    }

    template <class OnLine> void filled(std::size_t count, OnLine& onLine) {
        Unit* const begin = m_buffer.get();
        Unit* const end = begin + m_carry + count;
        Unit* lineStart = begin;
        // The first CR at or after lineStart, or null: the carried part was searched already.
        Unit* cr = m_carryCr != NoCr ? begin + m_carryCr : find(begin + m_carry, end, Unit('\r'));
        for (Unit* p = find(begin + m_carry, end, Unit('\n')); p;
             p = find(p + 1, end, Unit('\n'))) {
            m_sawLineFeed = true;
            if (!cr || cr >= p)
                onLine(View(lineStart, std::size_t(p - lineStart))); // most lines hold no CR
            else
                handOut(lineStart, p, cr, onLine);
            lineStart = p + 1;
            if (cr && cr < lineStart)
                cr = find(lineStart, end, Unit('\r'));
        }
        m_carry = std::size_t(end - lineStart);
        m_carryCr = cr ? std::size_t(cr - lineStart) : NoCr;
        if (lineStart != begin && m_carry)
            std::memmove(begin, lineStart, m_carry * sizeof(Unit));
    }

    // The last line: after the last LF (possibly empty), unless the whole text was empty.
    template <class OnLine> void finish(OnLine& onLine) {
        Unit* const begin = m_buffer.get();
        Unit* const end = begin + m_carry;
        if (m_sawLineFeed || m_carry != 0)
            handOut(begin, end, m_carryCr != NoCr ? begin + m_carryCr : nullptr, onLine, true);
        m_carry = 0;
        m_carryCr = NoCr;
    }

private:
    static constexpr std::size_t NoCr = std::size_t(-1);

    // realloc: a large block grows by remapping its pages, not by copying them into new ones.
    void grow(std::size_t capacity) {
        void* bigger = std::realloc(m_buffer.get(), capacity * sizeof(Unit));
        if (!bigger)
            throw std::bad_alloc();
        (void)m_buffer.release();
        m_buffer.reset(static_cast<Unit*>(bigger));
        m_capacity = capacity;
    }

    struct Free {
        void operator()(Unit* p) const { std::free(p); }
    };

    static Unit* find(Unit* from, Unit* end, Unit unit) {
        if (from >= end)
            return nullptr;
        if constexpr (sizeof(Unit) == 1)
            return static_cast<Unit*>(std::memchr(from, unit, std::size_t(end - from)));
        else {
            for (; from != end; ++from)
                if (*from == unit)
                    return from;
            return nullptr;
        }
    }

    // The line [b, e) without its CR characters; `cr` is the first CR at or after b, or null.
    template <class OnLine>
    void handOut(Unit* b, Unit* e, Unit* cr, OnLine& onLine, bool last = false) {
        // The last line of a text without LF is no line when nothing is left of it.
        auto give = [&](auto line) {
            if (!last || m_sawLineFeed || !line.empty())
                onLine(line);
        };
        if (!cr || cr >= e)
            return give(View(b, std::size_t(e - b)));
        if (cr == e - 1)
            return give(View(b, std::size_t(cr - b)));
        if constexpr (sizeof(Unit) == 1) {
            // The text is decoded before its CRs go: the bytes on either side of a CR must not
            // join into one character. Only lines with bytes outside ASCII can differ.
            const View line(b, std::size_t(e - b));
            if (CodePage::shapeOf(line) != CodePage::Shape::Ascii) {
                m_wide.clear();
                CodePage::decodeAppend(line, m_wide);
                std::erase(m_wide, u'\r');
                return give(std::u16string_view(m_wide));
            }
        }
        m_scratch.clear();
        for (Unit* q = b; q != e; ++q)
            if (*q != Unit('\r'))
                m_scratch.push_back(*q);
        give(View(m_scratch));
    }

    std::size_t m_chunk = 1;
    std::unique_ptr<Unit, Free> m_buffer;
    std::size_t m_capacity = 0;
    std::basic_string<Unit> m_scratch;
    std::u16string m_wide;
    std::size_t m_carry = 0;
    std::size_t m_carryCr = NoCr; // the first CR of the carried part, from its start
    bool m_sawLineFeed = false;
};

} // namespace source_detail

// Nothing to do between chunks.
struct NoChunkHook {
    void operator()(std::size_t) const {}
};

// A stretch of a source read as lines: bytes [begin, end), or from `begin` to the source's end.
struct SourceRegion {
    std::uint64_t begin = 0;
    std::uint64_t end = NoByteLimit;
    // A line feed stands right before `begin` (a piece of a file after its first).
    bool lineFeedBefore = false;
};

// How a region's reading ended.
struct RegionRead {
    SourceKind kind = SourceKind::Empty;
    bool sourceEnded = false; // the source ended (inside the region, or where it ends)
    bool limited = false;     // a byte limit stopped it while the source went on
};

// What the reading of regions keeps from one to the next: its buffers. One per thread.
class SourceReader {
public:
    // Hands every line of `region` to `onLine`: lines of the system code page as their bytes
    // (onLine(std::string_view); a line whose bytes could join into other characters once its
    // inner CRs are gone comes decoded instead), UTF-16 input as code units
    // (onLine(std::u16string_view)). `kind` is the source's, or Missing for a region that begins
    // the source, whose first bytes then tell it. After the lines of each chunk of
    // `chunkBytes`, onChunk(bytes) runs; what it throws ends the reading there. With a
    // `byteLimit`, no more than that many bytes are read: the lines that lie whole in them are
    // handed out. Throws StepFailure when a read fails; lines handed out before stay handed out.
    template <class OnLine, class OnChunk = NoChunkHook>
    RegionRead read(ByteSource& source, SourceKind kind, const SourceRegion& region,
                    OnLine&& onLine, OnChunk&& onChunk = {},
                    std::size_t chunkBytes = SourceChunkBytes,
                    std::size_t readBytes = SourceReadBytes, std::uint64_t byteLimit = NoByteLimit);

private:
    template <class OnLine, class OnChunk>
    RegionRead readUtf16(ByteSource& source, SourceKind kind, const SourceRegion& region,
                         std::string_view head, OnLine& onLine, OnChunk& onChunk,
                         std::size_t chunkBytes, std::size_t readBytes, std::uint64_t byteLimit);

    source_detail::LineCutter<char> m_bytes;
    source_detail::LineCutter<char16_t> m_units;
    std::vector<char> m_raw;
    std::vector<char> m_wideBytes;
};

// Hands every line of the file to `onLine`, exactly the lines SplitIntoLines(ReadWholeFile(path))
// gives (see SourceReader::read), reading `readBytes` at a time; nothing for a missing or empty
// file. Throws StepFailure on errors of opening or reading. After each read's lines,
// onChunk(bytes read) runs. With a `byteLimit`, the result is false when the file goes on beyond
// the lines that lie whole in that many bytes.
template <class OnLine, class OnChunk = NoChunkHook>
bool readSourceLines(const QString& path, OnLine&& onLine, std::size_t readBytes = SourceReadBytes,
                     OnChunk&& onChunk = {}, std::uint64_t byteLimit = NoByteLimit) {
    const std::unique_ptr<ByteSource> source = plainFiles().open(path);
    if (!source)
        return true;
    SourceReader reader;
    return !reader
                .read(*source, SourceKind::Missing, SourceRegion{}, onLine, onChunk, readBytes,
                      readBytes, byteLimit)
                .limited;
}

template <class OnLine, class OnChunk>
RegionRead SourceReader::read(ByteSource& source, SourceKind kind, const SourceRegion& region,
                              OnLine&& onLine, OnChunk&& onChunk, std::size_t chunkBytes,
                              std::size_t readBytes, std::uint64_t byteLimit) {
    chunkBytes = std::max<std::size_t>(chunkBytes, 1);
    readBytes = std::clamp<std::size_t>(readBytes, 1, chunkBytes);
    std::uint64_t offset = region.begin;
    const std::uint64_t stop =
        std::min(region.end, byteLimit == NoByteLimit ? NoByteLimit : region.begin + byteLimit);
    std::string_view head;
    if (kind == SourceKind::Missing) {
        // The first read tells the kind; for the system code page it is the first of the lines'.
        m_raw.resize(readBytes + 1);
        std::size_t got = source.readAt(
            offset, m_raw.data(), std::size_t(std::min<std::uint64_t>(readBytes, stop - offset)));
        if (got == 1 && (m_raw[0] == '\xFE' || m_raw[0] == '\xFF') && stop > 1)
            got += source.readAt(offset + 1, m_raw.data() + 1, 1);
        head = std::string_view(m_raw.data(), got);
        kind = got == 0 ? SourceKind::Empty : kindOf(head);
    }
    if (kind == SourceKind::Empty)
        return {kind, true, false};
    if (kind != SourceKind::CodePage)
        return readUtf16(source, kind, region, head, onLine, onChunk, chunkBytes, readBytes,
                         byteLimit);

    m_bytes.start(readBytes, region.lineFeedBefore);
    std::size_t inChunk = 0; // bytes read since the last chunk ended
    auto take = [&](std::size_t got) {
        offset += got;
        m_bytes.filled(got, onLine);
        inChunk += got;
        if (inChunk == chunkBytes) {
            inChunk = 0;
            onChunk(chunkBytes);
        }
    };
    if (!head.empty()) {
        std::size_t room = 0;
        std::memcpy(m_bytes.space(room), head.data(), head.size());
        take(head.size());
    }
    // A source may give fewer bytes than asked before its end: only a read of none ends it.
    bool ended = false;
    while (!ended) {
        const std::uint64_t left = stop - offset;
        const std::size_t wanted =
            std::size_t(std::min<std::uint64_t>(left, std::min(readBytes, chunkBytes - inChunk)));
        if (wanted == 0)
            break;
        std::size_t room = 0;
        char* into = m_bytes.space(room);
        const std::size_t got = source.readAt(offset, into, std::min(wanted, room));
        if (got == 0)
            ended = true;
        else
            take(got);
    }
    if (inChunk)
        onChunk(inChunk);
    if (!ended && offset == region.end)
        return {kind, false, false}; // the piece ends at a line end; the next one goes on
    if (!ended) {
        // Stopped by the limit: the file may go on, and the line in the buffer with it.
        const auto length = source.splittableLength();
        if (!length || offset < *length)
            return {kind, false, true};
    }
    m_bytes.finish(onLine);
    return {kind, true, false};
}

template <class OnLine, class OnChunk>
RegionRead SourceReader::readUtf16(ByteSource& source, SourceKind kind, const SourceRegion& region,
                                   std::string_view head, OnLine& onLine, OnChunk& onChunk,
                                   std::size_t chunkBytes, std::size_t readBytes,
                                   std::uint64_t byteLimit) {
    const bool big = kind == SourceKind::Utf16BigEndian;
    const std::size_t chunkUnits = std::max<std::size_t>(readBytes / 2, 1);
    m_units.start(chunkUnits, region.lineFeedBefore);
    std::vector<char>& bytes = m_wideBytes;
    bytes.resize(chunkUnits * 2 + 1);
    std::size_t pending = 0; // an odd byte carried to the next read
    std::uint64_t offset = region.begin;
    const std::uint64_t stop =
        std::min(region.end, byteLimit == NoByteLimit ? NoByteLimit : region.begin + byteLimit);
    std::size_t inChunk = 0;
    bool ended = false;
    auto take = [&](std::size_t got) {
        offset += got;
        const std::size_t total = pending + got;
        const std::size_t units = total / 2;
        std::size_t room = 0;
        char16_t* into = m_units.space(room);
        source_detail::decodeUtf16(bytes.data(), units, big, into);
        pending = total % 2;
        if (pending)
            bytes[0] = bytes[total - 1];
        m_units.filled(units, onLine);
        inChunk += got;
        if (inChunk == chunkBytes) {
            inChunk = 0;
            onChunk(chunkBytes);
        }
    };
    // The bytes that told the kind are the first of the text.
    for (std::size_t at = 0; at < head.size();) {
        const std::size_t part =
            std::min({head.size() - at, chunkUnits * 2 - pending, chunkBytes - inChunk});
        std::memcpy(bytes.data() + pending, head.data() + at, part);
        at += part;
        take(part);
    }
    while (!ended) {
        const std::uint64_t left = stop - offset;
        const std::size_t wanted = std::size_t(std::min<std::uint64_t>(
            left, std::min(chunkUnits * 2 - pending, chunkBytes - inChunk)));
        if (wanted == 0)
            break;
        const std::size_t got = source.readAt(offset, bytes.data() + pending, wanted);
        if (got == 0)
            ended = true;
        else
            take(got);
    }
    if (inChunk)
        onChunk(inChunk);
    if (!ended && offset == region.end)
        return {kind, false, false};
    if (!ended) {
        const auto length = source.splittableLength();
        if (!length || offset < *length)
            return {kind, false, true};
    }
    m_units.finish(onLine); // a last odd byte is dropped
    return {kind, true, false};
}
