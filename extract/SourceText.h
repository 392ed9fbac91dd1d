// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ByteSource.h"
#include "extract/CharacterSet.h"
#include "extract/CodePage.h"
#include "extract/Decompressor.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Source text loading: how a file's bytes become a text, how a text becomes lines. The whole-text
// functions state the rules; the extraction itself streams the same lines, region by region,
// without holding the file or decoding it first.

// The file's whole text: empty for a path that names no file and for a 0-byte file; UTF-16 when
// the first byte is 0xFF or 0xFE (big-endian for FE FF, else little-endian; the byte order mark
// kept, a last odd byte dropped); else the system code page (extract/CodePage.h). A compressed
// file (extract/Decompressor.h) gives the text it holds, by the same rules.
// Throws StepFailure when the file exists but cannot be read, or its compressed text is damaged.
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

// One read asks the source for this many bytes: few enough to stay in a core's first-level data
// cache while the lines are cut from them. The cut reads each line's bytes where it stands, so it
// waits on that cache: by position, 32 KiB reads cut a large file a fifth faster than 128 KiB ones,
// for four times the reads.
inline constexpr std::size_t SourceReadBytes = std::size_t(32) << 10;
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

    // The next `count` units are in the room space() gave, the first `skip` of them not part of
    // the text (only when nothing is carried: the start of a piece inside a file).
    template <class OnLine> void filled(std::size_t count, OnLine& onLine, std::size_t skip = 0) {
        Unit* const begin = m_buffer.get();
        Unit* const end = begin + m_carry + skip + count;
        Unit* lineStart = begin + skip;
        lendBuffer(onLine);
        if constexpr (sizeof(Unit) == 1) {
            if (m_carryCr == NoCr && cutWithoutCr(begin + m_carry + skip, end, lineStart, onLine)) {
                m_carry = std::size_t(end - lineStart);
                takeBufferBack(onLine);
                if (lineStart != begin && m_carry)
                    std::memmove(begin, lineStart, m_carry * sizeof(Unit));
                return;
            }
        }
        // The first CR at or after lineStart, or null: the carried part was searched already.
        Unit* cr =
            m_carryCr != NoCr ? begin + m_carryCr : find(begin + m_carry + skip, end, Unit('\r'));
        for (Unit* p = find(begin + m_carry + skip, end, Unit('\n')); p;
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
        takeBufferBack(onLine);
        if (lineStart != begin && m_carry)
            std::memmove(begin, lineStart, m_carry * sizeof(Unit));
    }

    // Part of a line waits for its line feed.
    bool holdsPart() const { return m_carry != 0; }

    // The last line: after the last LF (possibly empty), unless the whole text was empty.
    template <class OnLine> void finish(OnLine& onLine) {
        Unit* const begin = m_buffer.get();
        Unit* const end = begin + m_carry;
        lendBuffer(onLine);
        if (m_sawLineFeed || m_carry != 0)
            handOut(begin, end, m_carryCr != NoCr ? begin + m_carryCr : nullptr, onLine, true);
        takeBufferBack(onLine);
        m_carry = 0;
        m_carryCr = NoCr;
    }

private:
    static constexpr std::size_t NoCr = std::size_t(-1);

    // A receiver of lines that keeps views of them says so (see RowCollector): the lines handed
    // out from the buffer stay valid until the buffer is taken back.
    template <class OnLine> void lendBuffer(OnLine& onLine) {
        if constexpr (requires { onLine.lend(m_buffer.get(), std::size_t(0)); })
            onLine.lend(m_buffer.get(), m_capacity * sizeof(Unit));
    }
    template <class OnLine> void takeBufferBack(OnLine& onLine) {
        if constexpr (requires { onLine.takeBack(); })
            onLine.takeBack();
    }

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

    // Bytes [from, end) cut into lines when none of them is a CR (most files): their line feeds
    // are found sixteen bytes at a time into one bit each, then the lines taken in turn. False,
    // with no line handed out, when a CR is there.
    template <class OnLine>
    bool cutWithoutCr(const Unit* from, const Unit* end, Unit*& lineStart, OnLine& onLine) {
#if defined(__SSE2__)
        const auto size = std::size_t(end - from);
        m_lineFeeds.resize((size + 63) / 64);
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        __m128i anyCr = _mm_setzero_si128();
        std::size_t at = 0;
        for (; at + 64 <= size; at += 64) {
            const auto* p = reinterpret_cast<const __m128i*>(from + at);
            const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
            const __m128i c = _mm_loadu_si128(p + 2), d = _mm_loadu_si128(p + 3);
            auto bits = [](__m128i found) {
                return std::uint64_t(unsigned(_mm_movemask_epi8(found)));
            };
            m_lineFeeds[at / 64] = bits(_mm_cmpeq_epi8(a, lf)) | bits(_mm_cmpeq_epi8(b, lf)) << 16 |
                                   bits(_mm_cmpeq_epi8(c, lf)) << 32 |
                                   bits(_mm_cmpeq_epi8(d, lf)) << 48;
            anyCr = _mm_or_si128(
                anyCr, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, cr), _mm_cmpeq_epi8(b, cr)),
                                    _mm_or_si128(_mm_cmpeq_epi8(c, cr), _mm_cmpeq_epi8(d, cr))));
        }
        if (_mm_movemask_epi8(anyCr) != 0)
            return false;
        if (at < size) {
            std::uint64_t last = 0;
            for (std::size_t i = at; i < size; ++i) {
                if (from[i] == '\r')
                    return false;
                last |= std::uint64_t(from[i] == '\n') << (i - at);
            }
            m_lineFeeds[at / 64] = last;
        }
        const std::uint64_t* const feeds = m_lineFeeds.data();
        const std::size_t blocks = m_lineFeeds.size();
        Unit* const base = const_cast<Unit*>(from);
        Unit* start = lineStart;
        for (std::size_t block = 0; block < blocks; ++block) {
            for (std::uint64_t bits = feeds[block]; bits; bits &= bits - 1) {
                Unit* const p = base + block * 64 + std::countr_zero(bits);
                onLine(View(start, std::size_t(p - start)));
                start = p + 1;
            }
        }
        if (start != lineStart)
            m_sawLineFeed = true;
        lineStart = start;
        return true;
#else
        (void)from, (void)end, (void)lineStart, (void)onLine;
        return false;
#endif
    }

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
    std::vector<std::uint64_t> m_lineFeeds; // one bit per byte scanned, set at a line feed
    std::size_t m_carry = 0;
    std::size_t m_carryCr = NoCr; // the first CR of the carried part, from its start
    bool m_sawLineFeed = false;
};

// Runs the hook after a chunk; false when the hook asks to read no further.
template <class OnChunk> bool chunkRead(OnChunk& onChunk, std::size_t bytes) {
    if constexpr (std::is_same_v<std::invoke_result_t<OnChunk&, std::size_t>, bool>) {
        return onChunk(bytes);
    } else {
        onChunk(bytes);
        return true;
    }
}

} // namespace source_detail

// Nothing to do between chunks.
struct NoChunkHook {
    void operator()(std::size_t) const {}
};

// A stretch of a source read as lines. From `begin` 0: the source's lines from its first. From a
// `begin` inside the source: the lines that start at or after it (a line that starts before it
// is its earlier stretch's). Up to `end`: the lines that start before it, the last of them read to
// its line feed wherever that is; NoByteLimit: to the source's end. Stretches that meet, each
// cut on its own, give the lines of the whole source once each.
struct SourceRegion {
    std::uint64_t begin = 0;
    std::uint64_t end = NoByteLimit;
};

// How a region's reading ended.
struct RegionRead {
    SourceKind kind = SourceKind::Empty;
    bool sourceEnded = false; // the source ended before the region did
    bool limited = false;     // a byte limit stopped it while the source went on
};

// What the reading of regions keeps from one to the next: its buffers. One per thread.
class SourceReader {
public:
    // Hands every line of `region` to `onLine`: lines of the system code page as their bytes
    // (onLine(std::string_view); a line whose bytes could join into other characters once its
    // inner CRs are gone comes decoded instead), UTF-16 input as code units
    // (onLine(std::u16string_view)). `kind` is the source's, or Missing for a region that begins
    // the source, whose first bytes then tell it. After the lines of each chunk of about
    // `chunkBytes` of the region, onChunk(bytes) runs; what it throws ends the reading there.
    // With a `byteLimit`, no more than that many bytes are read: the lines that lie whole in them
    // are handed out. Throws StepFailure when a read fails; lines handed out before stay handed
    // out.
    template <class OnLine, class OnChunk = NoChunkHook>
    RegionRead read(ByteSource& source, SourceKind kind, const SourceRegion& region,
                    OnLine&& onLine, OnChunk&& onChunk = {},
                    std::size_t chunkBytes = SourceChunkBytes,
                    std::size_t readBytes = SourceReadBytes, std::uint64_t byteLimit = NoByteLimit);

private:
    // read(), a compressed source read as its text when `unpack`.
    template <bool unpack, class OnLine, class OnChunk>
    RegionRead readFrom(ByteSource& source, SourceKind kind, const SourceRegion& region,
                        OnLine& onLine, OnChunk& onChunk, std::size_t chunkBytes,
                        std::size_t readBytes, std::uint64_t byteLimit);

    // Units of the source from byte offsets on: the bytes themselves for the system code page,
    // decoded for UTF-16. `head` holds the source's first bytes, already read.
    template <class Unit> class Fetch;

    template <class Unit, class OnLine, class OnChunk>
    RegionRead readLines(ByteSource& source, SourceKind kind, const SourceRegion& region,
                         std::string_view head, bool headEnds,
                         source_detail::LineCutter<Unit>& cutter, OnLine& onLine, OnChunk& onChunk,
                         std::size_t chunkBytes, std::size_t readBytes, std::uint64_t byteLimit);

    source_detail::LineCutter<char> m_bytes;
    source_detail::LineCutter<char16_t> m_units;
    std::vector<char> m_raw;
    std::vector<char> m_wideBytes;
};

// Hands every line of the file to `onLine`, exactly the lines SplitIntoLines(ReadWholeFile(path))
// gives (see SourceReader::read), reading `readBytes` at a time; nothing for a missing or empty
// file. Throws StepFailure on errors of opening or reading. After each read's lines,
// onChunk(bytes read) runs; a hook that returns false ends the reading there with the result
// false. With a `byteLimit`, the result is false when the file goes on beyond
// the lines that lie whole in that many bytes.
// A `characterSet` other than the automatic rule's empty name reads the file in that set
// (extract/CharacterSet.h); the byte limit then counts bytes of the converted text.
template <class OnLine, class OnChunk = NoChunkHook>
bool readSourceLines(const QString& path, OnLine&& onLine, std::size_t readBytes = SourceReadBytes,
                     OnChunk&& onChunk = {}, std::uint64_t byteLimit = NoByteLimit,
                     const QString& characterSet = {}) {
    const std::unique_ptr<ByteSource> source =
        CharacterSet::converted(plainFiles().open(path), characterSet);
    if (!source)
        return true;
    SourceReader reader;
    return !reader
                .read(*source, SourceKind::Missing, SourceRegion{}, onLine, onChunk, readBytes,
                      readBytes, byteLimit)
                .limited;
}

template <> class SourceReader::Fetch<char> {
public:
    Fetch(ByteSource& source, SourceKind, std::string_view head, bool headEnds, std::vector<char>&)
        : m_source(source), m_head(head), m_headEnds(headEnds) {}
    static constexpr unsigned UnitBytes = 1;
    // Up to `units` units from byte `offset` into `into`; 0 at the source's end. `ended`: the
    // source said that it ends right after them.
    std::size_t operator()(std::uint64_t offset, char* into, std::size_t units, bool& ended) {
        if (offset < m_head.size()) {
            const std::size_t part = std::min<std::size_t>(units, m_head.size() - offset);
            std::memcpy(into, m_head.data() + offset, part);
            ended = m_headEnds && offset + part == m_head.size();
            return part;
        }
        const std::size_t got = m_source.readAt(offset, into, units);
        ended = got == 0 || (got < units && m_source.endsAtShortRead(offset + got));
        return got;
    }

private:
    ByteSource& m_source;
    std::string_view m_head;
    bool m_headEnds; // the source ends where its head does
};

template <> class SourceReader::Fetch<char16_t> {
public:
    Fetch(ByteSource& source, SourceKind kind, std::string_view head, bool headEnds,
          std::vector<char>& bytes)
        : m_source(source), m_head(head), m_headEnds(headEnds),
          m_big(kind == SourceKind::Utf16BigEndian), m_bytes(bytes) {}
    static constexpr unsigned UnitBytes = 2;
    // `offset` is even: the place of a unit. A last odd byte is dropped.
    std::size_t operator()(std::uint64_t offset, char16_t* into, std::size_t units, bool& ended) {
        if (m_bytes.size() < units * 2)
            m_bytes.resize(units * 2);
        std::size_t have = 0;
        // A source may give fewer bytes than asked, an odd number of them too: whole units only.
        while (have < 2) {
            std::size_t got = 0;
            const std::uint64_t at = offset + have;
            if (at < m_head.size()) {
                got = std::min<std::size_t>(units * 2 - have, m_head.size() - std::size_t(at));
                std::memcpy(m_bytes.data() + have, m_head.data() + at, got);
                ended = m_headEnds && at + got == m_head.size();
            } else {
                got = m_source.readAt(at, m_bytes.data() + have, units * 2 - have);
                if (got == 0 || (have + got < units * 2 && m_source.endsAtShortRead(at + got)))
                    ended = true;
            }
            have += got;
            if (got == 0 || ended)
                break;
        }
        const std::size_t whole = have / 2;
        source_detail::decodeUtf16(m_bytes.data(), whole, m_big, into);
        return whole;
    }

private:
    ByteSource& m_source;
    std::string_view m_head;
    bool m_headEnds;
    bool m_big;
    std::vector<char>& m_bytes;
};

template <class OnLine, class OnChunk>
RegionRead SourceReader::read(ByteSource& source, SourceKind kind, const SourceRegion& region,
                              OnLine&& onLine, OnChunk&& onChunk, std::size_t chunkBytes,
                              std::size_t readBytes, std::uint64_t byteLimit) {
    return readFrom<true>(source, kind, region, onLine, onChunk, chunkBytes, readBytes, byteLimit);
}

template <bool unpack, class OnLine, class OnChunk>
RegionRead SourceReader::readFrom(ByteSource& source, SourceKind kind, const SourceRegion& region,
                                  OnLine& onLine, OnChunk& onChunk, std::size_t chunkBytes,
                                  std::size_t readBytes, std::uint64_t byteLimit) {
    chunkBytes = std::max<std::size_t>(chunkBytes, 1);
    readBytes = std::clamp<std::size_t>(readBytes, 1, chunkBytes);
    std::string_view head;
    bool headEnds = false;
    if (kind == SourceKind::Missing) {
        // The first read tells the kind; its bytes are the first of the lines'. A small file is
        // read whole by it: one byte more than its length is asked for, so the short answer
        // tells its end.
        const std::uint64_t limit = std::min(region.end, byteLimit);
        std::size_t want = readBytes;
        if (const auto length = source.splittableLength(); length && *length < want)
            want = std::size_t(*length) + 1;
        want = std::size_t(std::max<std::uint64_t>(std::min<std::uint64_t>(want, limit), 1));
        m_raw.resize(std::max(want, CompressionHeadBytes) + 1);
        std::size_t got = source.readAt(0, m_raw.data(), want);
        if (got == 1 && (m_raw[0] == '\xFE' || m_raw[0] == '\xFF') && limit > 1)
            got += source.readAt(1, m_raw.data() + 1, 1);
        // A short first read may stop inside a compression magic.
        if (unpack && got)
            got = readToTellCompression(source, m_raw.data(), got);
        head = std::string_view(m_raw.data(), got);
        headEnds = got < want && source.endsAtShortRead(got);
        if constexpr (unpack) {
            // A compressed source is read whole from its start as the text it holds, whose own
            // first bytes tell its kind. The run counts its progress in compressed bytes.
            if (const Compression format = compressionOf(head); format != Compression::None) {
                DecompressedSource text(source, format, head);
                auto taken = [&](std::size_t) {
                    return source_detail::chunkRead(onChunk,
                                                    std::size_t(text.compressedBytesTaken()));
                };
                const RegionRead done =
                    readFrom<false>(text, SourceKind::Missing, SourceRegion{}, onLine, taken,
                                    chunkBytes, readBytes, byteLimit);
                if (const auto rest = std::size_t(text.compressedBytesTaken());
                    rest && !done.limited)
                    (void)source_detail::chunkRead(onChunk, rest);
                return done;
            }
        }
        kind = got == 0 ? SourceKind::Empty : kindOf(head);
    }
    if (kind == SourceKind::Empty)
        return {kind, true, false};
    if (kind == SourceKind::CodePage)
        return readLines<char>(source, kind, region, head, headEnds, m_bytes, onLine, onChunk,
                               chunkBytes, readBytes, byteLimit);
    return readLines<char16_t>(source, kind, region, head, headEnds, m_units, onLine, onChunk,
                               chunkBytes, readBytes, byteLimit);
}

template <class Unit, class OnLine, class OnChunk>
RegionRead SourceReader::readLines(ByteSource& source, SourceKind kind, const SourceRegion& region,
                                   std::string_view head, bool headEnds,
                                   source_detail::LineCutter<Unit>& cutter, OnLine& onLine,
                                   OnChunk& onChunk, std::size_t chunkBytes, std::size_t readBytes,
                                   std::uint64_t byteLimit) {
    Fetch<Unit> fetch(source, kind, head, headEnds, m_wideBytes);
    constexpr unsigned unitBytes = Fetch<Unit>::UnitBytes;
    const std::size_t readUnits = std::max<std::size_t>(readBytes / unitBytes, 1);
    const bool inside = region.begin > 0;
    cutter.start(readUnits, inside);
    // The limit the caller set, and the place where the lines that start in the region end.
    const std::uint64_t limit =
        byteLimit == NoByteLimit ? NoByteLimit : region.begin + byteLimit / unitBytes * unitBytes;
    const std::uint64_t end = std::min(region.end, limit);
    // Inside the source, the unit before `begin` tells whether a line starts there.
    std::uint64_t at = inside ? region.begin - unitBytes : 0;
    enum class Phase { Skip, Cut, Cross } phase = inside ? Phase::Skip : Phase::Cut;
    std::size_t inChunk = 0; // bytes of the region read since the last chunk ended
    bool stopped = false;    // the chunk hook asked to read no further
    // The bytes [from, to) read: those that lie in the region count towards its chunks.
    auto counted = [&](std::uint64_t from, std::uint64_t to) {
        from = std::clamp(from, region.begin, end);
        to = std::clamp(to, region.begin, end);
        inChunk += std::size_t(to - from);
        if (inChunk >= chunkBytes && !source_detail::chunkRead(onChunk, std::exchange(inChunk, 0)))
            stopped = true;
    };
    auto endOfChunks = [&] {
        if (inChunk)
            (void)source_detail::chunkRead(onChunk, std::exchange(inChunk, 0));
    };
    for (;;) {
        // Up to the region's end, in whole chunks, while the lines are the region's; past it,
        // as far as the last line goes.
        std::size_t wanted = readUnits;
        if (phase != Phase::Cross) {
            if (at >= end)
                break;
            wanted = std::size_t(std::min<std::uint64_t>(wanted, (end - at) / unitBytes));
            if (phase == Phase::Cut)
                wanted =
                    std::min(wanted, std::max<std::size_t>((chunkBytes - inChunk) / unitBytes, 1));
            if (wanted == 0)
                break;
        }
        std::size_t room = 0;
        Unit* const into = cutter.space(room);
        bool ended = false;
        const std::size_t got = fetch(at, into, std::min(wanted, room), ended);
        if (got == 0) {
            endOfChunks();
            if (phase == Phase::Skip)
                return {kind, true, false}; // the source ended inside a line of the region before
            cutter.finish(onLine);
            return {kind, true, false};
        }
        std::size_t skip = 0, take = got;
        if (phase == Phase::Skip) {
            const Unit* const lineFeed = std::find(into, into + got, Unit('\n'));
            if (lineFeed == into + got) {
                counted(at, at + got * unitBytes);
                at += got * unitBytes;
                if (stopped)
                    return {kind, false, true};
                if (ended)
                    return {kind, true, false};
                continue;
            }
            skip = std::size_t(lineFeed - into) + 1;
            take = got - skip;
            phase = Phase::Cut;
        } else if (phase == Phase::Cross) {
            // The last line of the region ends at its line feed.
            const Unit* const lineFeed = std::find(into, into + got, Unit('\n'));
            if (lineFeed != into + got) {
                cutter.filled(std::size_t(lineFeed - into) + 1, onLine);
                endOfChunks();
                return {kind, false, false};
            }
        }
        const std::uint64_t from = at;
        at += got * unitBytes;
        if (take || skip)
            cutter.filled(take, onLine, skip);
        if (phase == Phase::Cut)
            counted(from, at);
        if (stopped)
            return {kind, false, true}; // the line in the buffer may go on: it is not handed out
        if (ended) {
            endOfChunks();
            cutter.finish(onLine);
            return {kind, true, false};
        }
        if (phase == Phase::Cut && at >= end && end == region.end && cutter.holdsPart())
            phase = Phase::Cross;
    }
    endOfChunks();
    if (end == region.end)
        return {kind, false, false}; // the region ends where its last line does
    // Stopped by the limit: the source may go on, and the line in the buffer with it.
    const auto length = source.splittableLength();
    if (!length || at < *length)
        return {kind, false, true};
    cutter.finish(onLine);
    return {kind, true, false};
}
