#pragma once

#include "extract/CodePage.h"
#include "support/FileExists.h"

#include <QFile>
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
#include <type_traits>
#include <vector>

// Source text loading: which files exist, how a file's bytes become a text, how a text becomes
// lines. The whole-text functions state the rules; the extraction itself streams the same lines
// through readSourceLines, chunk by chunk, without holding the file or decoding it first.

// The file's whole text: empty for a path FileExists rejects and for a 0-byte file; UTF-16 when
// the first byte is 0xFF or 0xFE (big-endian for FE FF, else little-endian; the byte order mark
// kept, a last odd byte dropped); else the system code page (extract/CodePage.h).
// Throws StepFailure when the file exists but cannot be read.
QString ReadWholeFile(const QString& path);

// Every CR removed, then cut at every LF. An empty text gives no lines.
QStringList SplitIntoLines(const QString& text);

// How a file's bytes are to be read, decided from its first byte.
enum class SourceKind { Missing, Empty, CodePage, Utf16LittleEndian, Utf16BigEndian };

// An open source file, read in chunks. Throws StepFailure (with the description a user sees) when
// the file exists but cannot be opened or read.
class SourceFile {
public:
    explicit SourceFile(const QString& path);
    SourceKind kind() const { return m_kind; }
    // Up to `size` bytes into `into`; 0 at the end of the file.
    std::size_t read(char* into, std::size_t size);
    // Every byte has been read (or there are none to read).
    bool atEnd() const;

private:
    QFile m_file;
    SourceKind m_kind = SourceKind::Missing;
};

inline constexpr std::size_t SourceChunkBytes = std::size_t(1) << 20;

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
// grows. Allocates only when a line outgrows the buffer, or holds a CR that is not its last unit.
template <class Unit> class LineCutter {
public:
    using View = std::basic_string_view<Unit>;

    explicit LineCutter(std::size_t chunkUnits) : m_chunk(chunkUnits) { grow(chunkUnits * 2); }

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

    std::size_t m_chunk;
    std::unique_ptr<Unit, Free> m_buffer;
    std::size_t m_capacity = 0;
    std::basic_string<Unit> m_scratch;
    std::u16string m_wide;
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

inline constexpr std::uint64_t NoByteLimit = ~std::uint64_t(0);

// Hands every line of the file to `onLine`, exactly the lines SplitIntoLines(ReadWholeFile(path))
// gives: lines of the system code page as its bytes (onLine(std::string_view); a line whose bytes
// could join into other characters once its inner CRs are gone comes decoded instead), UTF-16
// input as code units (onLine(std::u16string_view)). Nothing for a missing or empty file. Throws
// StepFailure on errors of opening or reading; lines handed out before a read error stay handed
// out. After each chunk's lines, onChunk(bytes read) runs; what it throws ends the reading there,
// and a hook that returns false ends it with the result false.
// With a `byteLimit`, no more than that many bytes are read: the lines that lie whole in them are
// handed out, and the result is false when the file goes on beyond them.
template <class OnLine, class OnChunk = NoChunkHook>
bool readSourceLines(const QString& path, OnLine&& onLine,
                     std::size_t chunkBytes = SourceChunkBytes, OnChunk&& onChunk = {},
                     std::uint64_t byteLimit = NoByteLimit) {
    SourceFile file(path);
    std::uint64_t left = byteLimit;
    // The most bytes the next read may ask for; 0 once the limit is reached.
    auto allowed = [&left](std::size_t wanted) {
        return left < wanted ? std::size_t(left) : wanted;
    };
    switch (file.kind()) {
    case SourceKind::Missing:
    case SourceKind::Empty:
        return true;
    case SourceKind::CodePage: {
        source_detail::LineCutter<char> cutter(chunkBytes);
        for (;;) {
            std::size_t room = 0;
            char* into = cutter.space(room);
            const std::size_t wanted = allowed(room < chunkBytes ? room : chunkBytes);
            if (wanted == 0 && !file.atEnd())
                return false; // the line in the buffer may go on: it is not handed out
            const std::size_t got = wanted ? file.read(into, wanted) : 0;
            if (got == 0)
                break;
            left -= got;
            cutter.filled(got, onLine);
            if (!source_detail::chunkRead(onChunk, got))
                return false;
        }
        cutter.finish(onLine);
        return true;
    }
    case SourceKind::Utf16LittleEndian:
    case SourceKind::Utf16BigEndian: {
        const bool big = file.kind() == SourceKind::Utf16BigEndian;
        const std::size_t chunkUnits = chunkBytes / 2 ? chunkBytes / 2 : 1;
        source_detail::LineCutter<char16_t> cutter(chunkUnits);
        std::vector<char> bytes(chunkUnits * 2 + 1);
        std::size_t pending = 0; // an odd byte carried to the next read
        for (;;) {
            const std::size_t wanted = allowed(chunkUnits * 2);
            if (wanted == 0 && !file.atEnd())
                return false;
            const std::size_t got = wanted ? file.read(bytes.data() + pending, wanted) : 0;
            if (got == 0)
                break;
            left -= got;
            const std::size_t total = pending + got;
            const std::size_t units = total / 2;
            std::size_t room = 0;
            char16_t* into = cutter.space(room);
            (void)room;
            source_detail::decodeUtf16(bytes.data(), units, big, into);
            pending = total % 2;
            if (pending)
                bytes[0] = bytes[total - 1];
            cutter.filled(units, onLine);
            if (!source_detail::chunkRead(onChunk, got))
                return false;
        }
        cutter.finish(onLine); // a last odd byte is dropped
        return true;
    }
    }
    return true;
}
