// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/LineExtraction.h"

#include "extract/CharacterSet.h"
#include "extract/CodePage.h"
#include "extract/RowSink.h"
#include "extract/Steps.h"
#include "extract/TableColumns.h"
#include "extract/WholeNumber.h"
#include "platform/StepFailure.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <optional>
#include <string>

namespace {

template <class Unit> using View = std::basic_string_view<Unit>;

// A marker or separator: its characters as UTF-16 code units, and the bytes the same characters
// have in a line of the system code page.
struct Needle {
    std::u16string units;
    std::string bytes;
    // Only ASCII: found as bytes in any line, since an ASCII byte is always a character of its own.
    bool ascii = true;
    // No lone surrogate: in a line of well-formed UTF-8 its bytes stand exactly where its
    // characters do. In a line with stray bytes it might also match one of them (a typed "ü" finds
    // a lone 0xFC), and a lone surrogate can match half of a pair: such lines are decoded first.
    bool wellFormed = true;

    explicit Needle(const QString& text) : units(text.toStdU16String()) {
        for (const char16_t u : units)
            ascii = ascii && u < 0x80;
        const QByteArray encoded = CodePage::encode(text);
        bytes.assign(encoded.constData(), std::size_t(encoded.size()));
        std::u16string back;
        CodePage::decodeAppend(bytes, back);
        wellFormed = back == units;
    }
    std::int64_t length() const { return std::int64_t(units.size()); }
};

// The 1-based position of the first occurrence at or after `start`, or 0.
template <class Unit>
std::int64_t findFrom(View<Unit> line, View<Unit> needle, std::int64_t start) {
    const auto length = std::int64_t(line.size());
    if (start < 1)
        start = 1;
    if (length == 0)
        return 0;
    if (needle.empty())
        return start <= length ? start : 0;
    if (start > length)
        return 0;
    const auto from = std::size_t(start - 1);
    const std::size_t at =
        needle.size() == 1 ? line.find(needle[0], from) : line.find(needle, from);
    return at == View<Unit>::npos ? 0 : std::int64_t(at) + 1;
}

// A line whose code units are its characters' units one for one: UTF-16, or a line of the system
// code page made of ASCII only. Positions are indices.
template <class Unit> class UnitLine {
public:
    explicit UnitLine(View<Unit> units) : m_units(units) {}

    bool holds(std::int64_t count) const { return std::int64_t(m_units.size()) >= count; }
    std::optional<std::int64_t> find(const Needle& needle, std::int64_t start) const {
        if constexpr (sizeof(Unit) == 1)
            return findFrom(m_units, View<Unit>(needle.bytes), start);
        else
            return findFrom(m_units, View<Unit>(needle.units), start);
    }
    // Units [from, to), 0 <= from <= to, as far as the line goes.
    View<Unit> units(std::int64_t from, std::int64_t to) const {
        const auto size = std::int64_t(m_units.size());
        if (from >= size)
            return View<Unit>();
        return m_units.substr(std::size_t(from), std::size_t(std::min(to, size) - from));
    }

private:
    View<Unit> m_units;
};

// A piece of a line of the system code page: its bytes when they are well-formed, else its UTF-16
// units (it holds a byte that stands alone, or begins or ends inside a surrogate pair).
struct Utf8Piece {
    std::string_view bytes;
    std::u16string_view units;
    bool decoded = false;
};

// A line of the system code page, counted in UTF-16 code units of its characters only as far as
// a question needs, each byte looked at once where the questions come in order. A needle that
// could match differently in the decoded line gets no answer (nullopt): the caller decodes the
// line then.
class Utf8Line {
public:
    explicit Utf8Line(std::string_view bytes, std::u16string& scratch)
        : m_bytes(bytes), m_data(reinterpret_cast<const unsigned char*>(bytes.data())),
          m_scratch(scratch) {}

    bool holds(std::int64_t count) {
        // n bytes hold at least n / 3 units (three-byte characters) and at most n (ASCII): the
        // length in bytes mostly answers without a step.
        const auto size = std::int64_t(m_bytes.size());
        if (count <= (size + 2) / 3)
            return true;
        if (count > size)
            return false;
        return placeOfUnit(count).unit >= count;
    }

    std::optional<std::int64_t> find(const Needle& needle, std::int64_t start) {
        if (!needle.ascii) {
            if (!m_shape)
                m_shape = CodePage::shapeOf(m_bytes);
            if (*m_shape == CodePage::Shape::Ascii)
                return 0;
            if (*m_shape == CodePage::Shape::IllFormed || !needle.wellFormed)
                return std::nullopt;
        }
        if (start < 1)
            start = 1;
        if (m_bytes.empty())
            return 0;
        if (needle.units.empty())
            return holds(start) ? start : 0;
        // Past a pair whose second unit is `start`: no needle here begins with half a pair.
        const Place from = placeOfUnit(start - 1);
        if (from.unit < start - 1)
            return 0; // the line ends before
        const std::size_t at = needle.bytes.size() == 1 ? m_bytes.find(needle.bytes[0], from.byte)
                                                        : m_bytes.find(needle.bytes, from.byte);
        if (at == std::string_view::npos)
            return 0;
        return placeOfByte(at).unit + 1;
    }

    // Units [from, to), 0 <= from <= to, as far as the line goes.
    Utf8Piece units(std::int64_t from, std::int64_t to) {
        const Place begin = placeOfUnit(from);
        if (begin.unit < from)
            return {}; // the line ends before
        const Place end = placeOfUnit(to);
        if (begin.unit == from && end.unit <= to && !m_strayMet)
            return {m_bytes.substr(begin.byte, end.byte - begin.byte), {}, false};
        // Half of a four-byte character at either end, or a byte that stands alone somewhere up
        // to here: decode the piece's characters and leave out a unit that lies outside.
        const std::size_t first = begin.unit > from ? begin.byte - 4 : begin.byte;
        m_scratch.clear();
        CodePage::decodeAppend(m_bytes.substr(first, end.byte - first), m_scratch);
        std::u16string_view units(m_scratch);
        if (begin.unit > from)
            units.remove_prefix(1);
        if (end.unit > to)
            units.remove_suffix(1);
        return {{}, units, true};
    }

private:
    // A place between two characters.
    struct Place {
        std::size_t byte = 0;
        std::int64_t unit = 0;
    };

    // The first place at or after unit `target`, or the line's end: its unit is greater than
    // `target` when `target` falls inside a pair, smaller when the line ends first.
    Place placeOfUnit(std::int64_t target) {
        if (target <= 0)
            return {};
        const Place start = startFor([&](const Place& p) { return p.unit <= target; });
        const unsigned char* const end = m_data + m_bytes.size();
        return walk(
            start,
            [&](const unsigned char* p, std::int64_t unit) { return unit < target && p != end; },
            [&](const unsigned char* p, std::int64_t unit) {
                return target - unit >= 8 && end - p >= 8;
            });
    }

    // The place at byte `target`, which stands between two characters.
    Place placeOfByte(std::size_t target) {
        const Place start = startFor([&](const Place& p) { return p.byte <= target; });
        const unsigned char* const stop = m_data + target;
        return walk(
            start, [&](const unsigned char* p, std::int64_t) { return p < stop; },
            [&](const unsigned char* p, std::int64_t) { return stop - p >= 8; });
    }

    // Walks on from `start` character by character while `goOn(byte, unit)` holds, over eight
    // ASCII bytes at once where `eightMore(byte, unit)` says that many may be passed, and remembers
    // where it stopped.
    template <class GoOn, class EightMore>
    Place walk(const Place& start, GoOn goOn, EightMore eightMore) {
        const unsigned char* p = m_data + start.byte;
        const unsigned char* const end = m_data + m_bytes.size();
        std::int64_t unit = start.unit;
        while (goOn(p, unit)) {
            if (*p < 0x80) {
                const bool eight = eightMore(p, unit) && CodePage::eightAscii(p);
                p += eight ? 8 : 1;
                unit += eight ? 8 : 1;
                continue;
            }
            const int length = CodePage::multiByteLength(p, end);
            m_strayMet |= length == 0;
            p += length ? length : 1;
            unit += length == 4 ? 2 : 1;
        }
        return remember({std::size_t(p - m_data), unit});
    }

    // The furthest of the last two places reached that `usable` accepts, else the line's start.
    template <class Usable> Place startFor(Usable usable) const {
        Place best;
        for (const Place& known : m_known)
            if (usable(known) && known.byte > best.byte)
                best = known;
        return best;
    }
    Place remember(Place at) {
        m_known[m_next] = at;
        m_next ^= 1;
        return at;
    }

    std::string_view m_bytes;
    const unsigned char* m_data;
    std::u16string& m_scratch;
    Place m_known[2];
    unsigned m_next = 0;
    bool m_strayMet = false; // a byte that stands alone lies in the part walked so far
    std::optional<CodePage::Shape> m_shape;
};

template <class Unit> View<Unit> trimSpaces(View<Unit> text) {
    if (!text.empty() && text.front() != Unit(' ') && text.back() != Unit(' '))
        return text; // most fields
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == Unit(' '))
        ++b;
    while (e > b && text[e - 1] == Unit(' '))
        --e;
    return text.substr(b, e - b);
}

template <class Sink, class Unit>
[[gnu::always_inline]] inline void appendRow(Sink& rows, View<Unit> row) {
    rows.add(row);
}
template <class Sink> void appendRow(Sink& rows, const Utf8Piece& row) {
    if (row.decoded)
        rows.add(row.units);
    else
        rows.add(row.bytes);
}

template <class Unit> bool isEmpty(View<Unit> row) {
    return row.empty();
}
bool isEmpty(const Utf8Piece& row) {
    return row.decoded ? row.units.empty() : row.bytes.empty();
}

// Nothing but spaces.
template <class Unit> bool isBlank(View<Unit> row) {
    return trimSpaces(row).empty();
}
bool isBlank(const Utf8Piece& row) {
    return row.decoded ? isBlank(row.units) : isBlank(row.bytes);
}

// The row without the byte order mark it begins with: U+FEFF counts as the first position of a
// file's first line, but is no part of the text.
std::string_view withoutMark(std::string_view row) {
    return row.starts_with("\xEF\xBB\xBF") ? row.substr(3) : row;
}
std::u16string_view withoutMark(std::u16string_view row) {
    return !row.empty() && row.front() == u'\uFEFF' ? row.substr(1) : row;
}
Utf8Piece withoutMark(const Utf8Piece& row) {
    return row.decoded ? Utf8Piece{{}, withoutMark(row.units), true}
                       : Utf8Piece{withoutMark(row.bytes), {}, false};
}

// Reports through `failures`, remembering per file which steps already failed, so a step that
// fails on every line costs a short search rather than a report. Within one file a step always
// fails with the same description.
class FileFailures {
public:
    explicit FileFailures(FailedSteps& failures) : m_failures(failures) {}
    void fail(int step, const QString& description) {
        if (std::find(m_seen.begin(), m_seen.end(), step) != m_seen.end())
            return;
        m_seen.push_back(step);
        m_failures.fail(step, description);
    }

private:
    FailedSteps& m_failures;
    std::vector<int> m_seen; // a few at most
};

enum class PositionCase { NumberNumber, NumberMarker, MarkerNumber, MarkerMarker };

// Piece (s, n): up to n units from position s on (s >= 1, n >= 0 checked by the caller).
template <class Line> auto piece(Line& line, std::int64_t s, std::int64_t n) {
    return line.units(s - 1, s - 1 + n);
}

// Cuts a line by position into `Sink`: the rows of a run (RowCollector), or a table's cell.
template <class Sink> class PositionCutterOf {
public:
    PositionCutterOf(PositionCase which, const ExtractionSettings& settings, CutState& state,
                     Sink& sink, FailedSteps& failures)
        : m_case(which), m_state(state), m_sink(sink), m_failures(failures),
          m_startNumber(wholeValue(settings.startNumber)),
          m_endNumber(wholeValue(settings.endNumber)), m_startMarker(settings.startMarker),
          m_endMarker(settings.endMarker) {
        // Both numbers fixed and sound: a line's first S - 1 + E bytes are all its rule reads.
        m_fixedNumbers = which == PositionCase::NumberNumber && m_startNumber.ok &&
                         m_endNumber.ok && m_startNumber.value >= 1 && m_endNumber.value >= 0;
        if (m_fixedNumbers)
            m_readBytes = std::size_t(m_startNumber.value) - 1 + std::size_t(m_endNumber.value);
    }

    // The most common line of all, cut in place: both numbers fixed and sound, and the bytes
    // they read ASCII. numberNumber() on such a line, step by step, without its questions: no
    // byte order mark (it is not ASCII), no failure. False for any other line.
    [[gnu::always_inline]] bool cutQuickly(std::string_view bytes) {
        if (!m_fixedNumbers)
            return false;
        const std::size_t read = std::min(bytes.size(), m_readBytes);
        bool ascii;
        if (bytes.size() >= 8 && m_readBytes <= 8) {
            // One load: the first eight bytes, of which those the rule reads are looked at.
            std::uint64_t word;
            std::memcpy(&word, bytes.data(), 8);
            const std::uint64_t kept =
                read == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * read)) - 1;
            ascii = (word & kept & 0x8080808080808080ull) == 0;
        } else {
            ascii = CodePage::isAscii(std::string_view(bytes.data(), read));
        }
        if (!ascii)
            return false;
        const auto E = std::size_t(m_endNumber.value);
        m_state.setE(m_endNumber.value);
        if (bytes.size() < E)
            return true;
        m_state.setS(m_startNumber.value);
        const auto from = std::size_t(m_startNumber.value) - 1;
        if (from < bytes.size() && E != 0)
            m_sink.add(std::string_view(bytes.data() + from, std::min(E, bytes.size() - from)));
        return true;
    }

    // `firstOfFile`: the line is the file's first, whose first position may hold the byte order
    // mark.
    void operator()(std::string_view bytes, bool firstOfFile) {
        if (!cutQuickly(bytes))
            cutSlowly(bytes, firstOfFile);
    }

    // A line cutQuickly() did not take.
    [[gnu::noinline]] void cutSlowly(std::string_view bytes, bool firstOfFile) {
        m_firstOfFile = firstOfFile;
        // Most lines are ASCII: there a byte is a unit, as it always was. Only the bytes the rule
        // reads need to be.
        const bool ascii =
            CodePage::isAscii(std::string_view(bytes.data(), std::min(bytes.size(), m_readBytes)));
        if (ascii) {
            UnitLine<char> line(bytes);
            cut(line);
            return;
        }
        Utf8Line line(bytes, m_pieceUnits);
        if (cut(line))
            return;
        // The bytes cannot answer for this line: its decoded text can. Repeating the steps is
        // harmless, as each step has already been reported once for this file.
        m_wide.clear();
        CodePage::decodeAppend(bytes, m_wide);
        (*this)(std::u16string_view(m_wide), firstOfFile);
    }

    void operator()(std::u16string_view units, bool firstOfFile) {
        m_firstOfFile = firstOfFile;
        UnitLine<char16_t> line(units);
        cut(line);
    }

private:
    // False when the line could not answer a search; nothing was appended then.
    template <class Line> bool cut(Line& line) {
        switch (m_case) {
        case PositionCase::NumberNumber:
            return numberNumber(line);
        case PositionCase::NumberMarker:
            return numberMarker(line);
        case PositionCase::MarkerNumber:
            return markerNumber(line);
        case PositionCase::MarkerMarker:
            return markerMarker(line);
        }
        return true;
    }

    // A row that begins at the first position of the file leaves out the byte order mark.
    template <class Row> void append(const Row& row, std::int64_t start) {
        if (start == 1 && m_firstOfFile)
            appendRow(m_sink, withoutMark(row));
        else
            appendRow(m_sink, row);
    }

    // The position just after the whole marker at `found`, or 1 when it is absent.
    std::int64_t after(const Needle& marker, std::int64_t found) const {
        return found > 0 ? found + marker.length() : 1;
    }

    // E is the length of the row, counted from S.
    template <class Line> bool numberNumber(Line& line) {
        const std::int64_t& S = m_state.S;
        const std::int64_t& E = m_state.E;
        if (m_endNumber.ok) {
            m_state.setE(m_endNumber.value);
            if (!line.holds(E))
                return true;
        } else {
            m_failures.fail(Step::TakeEndNumber, m_endNumber.error);
        }
        if (m_startNumber.ok)
            m_state.setS(m_startNumber.value);
        else
            m_failures.fail(Step::TakeStartNumber, m_startNumber.error);
        if (S < 1 || E < 0) {
            if (m_startNumber.ok)
                m_failures.fail(Step::TakeStartNumber, ErrorText::InvalidArgument);
            m_failures.fail(Step::AppendNumberNumber, ErrorText::InvalidArgument);
            return true;
        }
        const auto row = piece(line, S, E);
        // A start that did not convert fails the test of the piece, which then counts as passed.
        if (m_startNumber.ok && isEmpty(row))
            return true;
        append(row, S);
        return true;
    }

    // From S up to, not including, the end marker's first occurrence, which is searched from
    // position 1. L is the number of units before the marker.
    template <class Line> bool numberMarker(Line& line) {
        const std::int64_t& S = m_state.S;
        if (m_startNumber.ok)
            m_state.setS(m_startNumber.value);
        else
            m_failures.fail(Step::TakeStartBeforeMarker, m_startNumber.error);
        const auto found = line.find(m_endMarker, 1);
        if (!found)
            return false;
        const std::int64_t L = *found - 1;
        if (!(L > 0))
            return true;
        if (!(S <= L)) // at least one unit before the marker, from S on
            return true;
        if (S < 1) {
            m_failures.fail(Step::TestPieceBeforeMarker, ErrorText::InvalidArgument);
            m_failures.fail(Step::AppendNumberMarker, ErrorText::InvalidArgument);
            return true;
        }
        append(line.units(S - 1, L), S);
        return true;
    }

    // E units from just after the whole start marker.
    template <class Line> bool markerNumber(Line& line) {
        const std::int64_t& S = m_state.S;
        const std::int64_t& E = m_state.E;
        const auto found = line.find(m_startMarker, 1);
        if (!found)
            return false;
        m_state.setS(after(m_startMarker, *found));
        if (m_endNumber.ok)
            m_state.setE(m_endNumber.value);
        else
            m_failures.fail(Step::TakeEndAfterMarker, m_endNumber.error);
        if (!(S > 1)) // the marker is absent
            return true;
        if (E < 0) { // no piece has a negative length
            m_failures.fail(Step::TestPieceAfterMarker, ErrorText::InvalidArgument);
            m_failures.fail(Step::AppendMarkerNumber, ErrorText::InvalidArgument);
            return true;
        }
        const auto row = piece(line, S, E);
        if (isBlank(row))
            return true;
        append(row, S);
        return true;
    }

    // From just after the whole start marker up to the end marker, which is searched from there.
    template <class Line> bool markerMarker(Line& line) {
        const std::int64_t& S = m_state.S;
        const auto found = line.find(m_startMarker, 1);
        if (!found)
            return false;
        m_state.setS(after(m_startMarker, *found));
        if (!(S > 1))
            return true;
        const auto P = line.find(m_endMarker, S);
        if (!P)
            return false;
        if (!(*P > 0) || !(S < *P))
            return true;
        const auto row = line.units(S - 1, *P - 1);
        if (isBlank(row))
            return true;
        append(row, S);
        return true;
    }

    PositionCase m_case;
    CutState& m_state;
    Sink& m_sink;
    FileFailures m_failures;
    const WholeNumber m_startNumber;
    const WholeNumber m_endNumber;
    const Needle m_startMarker;
    const Needle m_endMarker;
    bool m_firstOfFile = false;
    // The bytes from a line's start that its rule may read; all of them unless known.
    std::size_t m_readBytes = std::string_view::npos;
    bool m_fixedNumbers = false;
    std::u16string m_wide;
    std::u16string m_pieceUnits;
};

using PositionCutter = PositionCutterOf<RowCollector>;

class DelimiterCutter {
public:
    DelimiterCutter(const QString& separator, RowCollector& sink)
        : m_separator(separator), m_sink(sink) {}

    // `firstOfFile`: the line is the file's first, whose first position may hold the byte order
    // mark.
    void operator()(std::string_view line, bool firstOfFile) {
        m_firstOfFile = firstOfFile;
        if (!m_separator.ascii && CodePage::isAscii(line))
            return; // the separator cannot occur
        // Fields go out as bytes only from a well-formed line; in any other line, and for a
        // separator that could match differently in the decoded line, the line is decoded.
        if (!m_separator.wellFormed ||
            (!CodePage::isAscii(line) && !CodePage::isWellFormed(line))) {
            m_wide.clear();
            CodePage::decodeAppend(line, m_wide);
            (*this)(std::u16string_view(m_wide), firstOfFile);
            return;
        }
        if (m_separator.bytes.size() == 1)
            cutAtByte(line, m_separator.bytes[0]);
        else
            cut(line, std::string_view(m_separator.bytes));
    }

    void operator()(std::u16string_view line, bool firstOfFile) {
        m_firstOfFile = firstOfFile;
        cut(line, std::u16string_view(m_separator.units));
    }

private:
    template <class Unit> void cut(View<Unit> line, View<Unit> separator) {
        // A line without the separator gives nothing.
        const std::int64_t first = findFrom(line, separator, 1);
        if (first == 0)
            return;
        if (separator.empty()) { // an empty separator cuts nothing: the whole line is the field
            appendRow(m_sink, trimSpaces(m_firstOfFile ? withoutMark(line) : line));
            return;
        }
        // Occurrences never overlap; empty fields give no row.
        const std::size_t from = std::size_t(first - 1);
        if (separator.size() == 1)
            cutAtUnit(line, from, separator[0]);
        else
            cutAtText(line, from, separator);
    }

    template <class Unit> void field(View<Unit> line, std::size_t start, std::size_t end) {
        if (end <= start)
            return;
        View<Unit> text(line.data() + start, end - start);
        if (start == 0 && m_firstOfFile)
            text = withoutMark(text);
        // Most fields have no space at either end.
        appendRow(m_sink, text.empty() || (text.front() != Unit(' ') && text.back() != Unit(' '))
                              ? text
                              : trimSpaces(text));
    }

    // Bytes, cut at one byte: the separators of a block of bytes are found at once, then the
    // fields between them taken in turn, with no guess per field of where the next one ends.
    void cutAtByte(std::string_view line, char separator) {
        const auto* data = reinterpret_cast<const unsigned char*>(line.data());
        const std::size_t size = line.size();
        std::size_t start = 0;
        // The fields that end at the separators `found` marks, bit i << shift for byte `at` + i.
        auto fieldsBefore = [&](auto found, std::size_t at, int shift) {
            for (; found; found &= found - 1) {
                const std::size_t end = at + std::size_t(std::countr_zero(found) >> shift);
                field(line, start, end);
                start = end + 1;
            }
        };
#if defined(__SSE2__)
        // Every x86-64 processor has SSE2: the separators of 64 bytes at once, as four blocks of
        // sixteen. After the whole groups, the last group ends with the line (or is the line's
        // first bytes again), its bytes already seen left out.
        if (size >= 16) {
            const __m128i pattern = _mm_set1_epi8(separator);
            auto separators = [&](std::size_t at) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
                return std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, pattern))));
            };
            std::size_t at = 0;
            for (; at + 64 <= size; at += 64)
                fieldsBefore(separators(at) | separators(at + 16) << 16 |
                                 separators(at + 32) << 32 | separators(at + 48) << 48,
                             at, 0);
            if (at < size) {
                const std::size_t base = size >= 64 ? size - 64 : 0;
                std::uint64_t found = 0;
                for (std::size_t block = 0; block < 64; block += 16) {
                    const std::size_t from = std::min(base + block, size - 16);
                    found |= separators(from) << (from - base);
                }
                fieldsBefore(found >> (at - base), at, 0);
            }
            if (start != 0) // a line without the separator gives nothing
                field(line, start, size);
            return;
        }
#endif
        const std::uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(separator);
        for (std::size_t at = 0; at < size; at += 8) {
            const std::size_t available = size - at;
            const std::uint64_t x = CodePage::byteLanes(data + at, available) ^ pattern;
            std::uint64_t found = CodePage::zeroLanes(x & 0x7F7F7F7F7F7F7F7Full) & ~x;
            if (available < 8)
                found &= (std::uint64_t(1) << (8 * available)) - 1;
            fieldsBefore(found, at, 3);
        }
        if (start != 0) // a line without the separator gives nothing
            field(line, start, size);
    }

    // The position of the next `separator` at or after `at`, or `size`.
    template <class Unit>
    static std::size_t nextUnit(const Unit* data, std::size_t at, std::size_t size,
                                Unit separator) {
        while (at < size && data[at] != separator)
            ++at;
        return at;
    }

    // Fields are short: a plain scan beats a library search call per field.
    template <class Unit> void cutAtUnit(View<Unit> line, std::size_t at, Unit separator) {
        const Unit* const data = line.data();
        const std::size_t size = line.size();
        std::size_t start = 0;
        for (;;) {
            field(line, start, at);
            start = at + 1;
            at = nextUnit(data, start, size, separator);
            if (at == size)
                break;
        }
        field(line, start, size);
    }

    template <class Unit> void cutAtText(View<Unit> line, std::size_t at, View<Unit> separator) {
        std::size_t start = 0;
        while (at != View<Unit>::npos) {
            field(line, start, at);
            start = at + separator.size();
            at = line.find(separator, start);
        }
        field(line, start, line.size());
    }

    Needle m_separator;
    RowCollector& m_sink;
    bool m_firstOfFile = false;
    std::u16string m_wide;
};

// The separator of the snapshot's choice; with no choice, the one in effect stays.
void setSeparator(const ExtractionSettings& settings, ExtractionRunState& state) {
    if (settings.delimiter) {
        switch (*settings.delimiter) {
        case DelimiterChoice::Space:
            state.separator = QStringLiteral(" ");
            break;
        case DelimiterChoice::CommaSpace:
            state.separator = QStringLiteral(", ");
            break;
        case DelimiterChoice::Comma:
            state.separator = QStringLiteral(",");
            break;
        case DelimiterChoice::Tab:
            state.separator = QStringLiteral("\t");
            break;
        case DelimiterChoice::Other:
            state.separator = settings.otherDelimiter;
            break;
        }
    }
}

// The case of the snapshot's two rules, or nothing when either is not chosen.
std::optional<PositionCase> positionCase(const ExtractionSettings& settings) {
    if (!settings.startRule || !settings.endRule)
        return std::nullopt;
    const bool startNumber = *settings.startRule == EndpointRule::Number;
    const bool endNumber = *settings.endRule == EndpointRule::Number;
    return startNumber ? (endNumber ? PositionCase::NumberNumber : PositionCase::NumberMarker)
                       : (endNumber ? PositionCase::MarkerNumber : PositionCase::MarkerMarker);
}

int readStepOf(PositionCase which) {
    switch (which) {
    case PositionCase::NumberNumber:
        return Step::ReadForNumberNumber;
    case PositionCase::NumberMarker:
        return Step::ReadForNumberMarker;
    case PositionCase::MarkerNumber:
        return Step::ReadForMarkerNumber;
    case PositionCase::MarkerMarker:
        return Step::ReadForMarkerMarker;
    }
    return Step::ReadForNumberNumber;
}

// A cell a column's cutter found, as a view that lives until that cutter cuts its next line.
struct CellCapture {
    const void* text = nullptr;
    std::size_t length = 0;
    bool units = false;

    void add(std::string_view bytes) {
        text = bytes.data();
        length = bytes.size();
        units = false;
    }
    void add(std::u16string_view found) {
        text = found.data();
        length = found.size();
        units = true;
    }
    void clear() { length = 0; }
};

// The fields of a line cut at a separator, for a table: numbered from 1, empty ones counted, each
// trimmed of spaces (none in a line without the separator); with `quoted`, a field that begins with
// a double quote runs to the quote that closes it, the separator inside included, "" inside
// standing for one quote (an unclosed quote runs to the end of the line).
template <class Unit> class LineFields {
public:
    // Cuts `line` at `separator` as far as field `most` (0: every field).
    void cut(View<Unit> line, View<Unit> separator, bool quoted, std::int64_t most) {
        m_count = 0;
        m_unquoted.clear();
        // As when each field becomes a row, a line without the separator has no fields. Unquoted,
        // the first field's end tells; a quoted field may hide it.
        if (quoted && !separator.empty() && find(line, separator, 0) == View<Unit>::npos)
            return;
        if (quoted)
            m_unquoted.reserve(line.size()); // a field unquoted is never longer: no view moves
        std::size_t start = 0;
        for (;;) {
            if (most != 0 && std::int64_t(m_count) == most)
                return;
            if (quoted) {
                std::size_t at = start;
                while (at < line.size() && line[at] == Unit(' '))
                    ++at;
                if (at < line.size() && line[at] == Unit('"')) {
                    start = quotedField(line, separator, at);
                    if (start == View<Unit>::npos)
                        return;
                    continue;
                }
            }
            const std::size_t end =
                separator.empty() ? View<Unit>::npos : find(line, separator, start);
            if (end == View<Unit>::npos) {
                if (m_count != 0 || quoted || separator.empty())
                    push({line.data() + start, line.size() - start, false});
                return;
            }
            push({line.data() + start, end - start, false});
            start = end + separator.size();
        }
    }

    std::int64_t count() const { return std::int64_t(m_count); }
    // Field `n` (from 1), trimmed; empty when the line has fewer.
    View<Unit> field(std::int64_t n) const {
        if (n < 1 || n > count())
            return {};
        const Field& f = m_fields[std::size_t(n - 1)];
        const View<Unit> text(f.quoted ? m_unquoted.data() + f.offset : f.begin, f.length);
        return f.quoted ? text : trimSpaces(text);
    }

private:
    struct Field {
        const Unit* begin; // unquoted: where it stands in the line
        std::size_t length;
        bool quoted;
        std::size_t offset = 0; // quoted: where it stands in m_unquoted
    };

    // The field whose opening quote is at `quote`; where the next field begins, or npos at the
    // line's end.
    std::size_t quotedField(View<Unit> line, View<Unit> separator, std::size_t quote) {
        const std::size_t offset = m_unquoted.size();
        std::size_t at = quote + 1;
        for (;;) {
            const std::size_t close = line.find(Unit('"'), at);
            if (close == View<Unit>::npos) { // unclosed: the rest of the line
                m_unquoted.append(line.substr(at));
                at = line.size();
                break;
            }
            m_unquoted.append(line.substr(at, close - at));
            if (close + 1 < line.size() && line[close + 1] == Unit('"')) {
                m_unquoted.push_back(Unit('"'));
                at = close + 2;
                continue;
            }
            at = close + 1;
            break;
        }
        // What follows the closing quote up to the separator belongs to the field, without its
        // trailing spaces.
        std::size_t end = separator.empty()       ? View<Unit>::npos
                          : separator.size() == 1 ? line.find(separator[0], at)
                                                  : line.find(separator, at);
        const std::size_t restEnd = end == View<Unit>::npos ? line.size() : end;
        View<Unit> rest = line.substr(std::min(at, restEnd), restEnd - std::min(at, restEnd));
        while (!rest.empty() && rest.back() == Unit(' '))
            rest.remove_suffix(1);
        m_unquoted.append(rest);
        push({nullptr, m_unquoted.size() - offset, true, offset});
        return end == View<Unit>::npos ? View<Unit>::npos : end + separator.size();
    }

    // Fields are mostly short: a few bytes looked at here cost less than a call to the library's
    // search, which takes over for a long one.
    [[gnu::always_inline]] static std::size_t find(View<Unit> line, View<Unit> separator,
                                                   std::size_t from) {
        if (separator.size() != 1)
            return line.find(separator, from);
        const Unit c = separator[0];
        const std::size_t near = std::min(line.size(), from + 16);
        for (std::size_t at = from; at < near; ++at)
            if (line[at] == c)
                return at;
        return near == line.size() ? View<Unit>::npos : line.find(c, near);
    }
    // Fields are kept in room that only grows: a line costs no allocation.
    [[gnu::always_inline]] void push(const Field& field) {
        if (m_count == m_fields.size()) [[unlikely]]
            m_fields.resize(std::max<std::size_t>(16, 2 * m_fields.size()));
        m_fields[m_count++] = field;
    }

    std::vector<Field> m_fields;
    std::size_t m_count = 0;
    std::basic_string<Unit> m_unquoted;
};

// Cuts each line into one row of cells, a cell (or, by delimiter, a cell per field kept) for each
// column of the table; a line gives its row when some cell is not empty.
class TableCutter {
public:
    TableCutter(const FilePlan& plan, CutState& firstState, RowCollector& rows,
                FailedSteps& failures)
        : m_rows(rows) {
        const std::vector<ExtractionSettings> columns = tableColumns(plan.settings);
        m_columns.reserve(columns.size());
        bool firstPosition = true;
        for (const ExtractionSettings& settings : columns) {
            auto column = std::make_unique<Column>();
            if (settings.method == ExtractionMethod::ByPosition) {
                const auto which = positionCase(settings);
                if (!which)
                    continue;
                // The first position column carries the start and end values on to the next
                // file, as a one-column run does.
                column->ownState.S = plan.S;
                column->ownState.E = plan.E;
                CutState& state = firstPosition ? firstState : column->ownState;
                firstPosition = false;
                column->position.emplace(*which, settings, state, column->cell, failures);
            } else if (settings.method == ExtractionMethod::ByDelimiter) {
                ExtractionRunState separator;
                separator.separator = plan.separator;
                setSeparator(settings, separator);
                column->separator.emplace(separator.separator);
                column->quoted = settings.quoted;
                const auto ranges = parseFieldList(settings.keepFields);
                column->ranges = ranges ? *ranges : std::vector<FieldRange>{{1, 0}};
                // The line is cut only as far as the last field kept.
                bool open = false;
                for (const FieldRange& range : column->ranges) {
                    open |= range.last == 0;
                    column->most = std::max(column->most, range.last);
                }
                if (open)
                    column->most = 0;
                m_decodeAll |= !column->separator->wellFormed;
            } else {
                continue;
            }
            m_columns.push_back(std::move(column));
        }
    }

    void operator()(std::string_view line, bool firstOfFile) {
        // Fields go out as bytes only from a well-formed line; any other line is decoded first.
        if (m_decodeAll || (!CodePage::isAscii(line) && !CodePage::isWellFormed(line))) {
            m_wide.clear();
            CodePage::decodeAppend(line, m_wide);
            (*this)(std::u16string_view(m_wide), firstOfFile);
            return;
        }
        cut(line, firstOfFile);
    }
    void operator()(std::u16string_view line, bool firstOfFile) { cut(line, firstOfFile); }

private:
    struct Column {
        std::optional<PositionCutterOf<CellCapture>> position;
        CellCapture cell;
        CutState ownState;
        std::optional<Needle> separator;
        bool quoted = false;
        std::vector<FieldRange> ranges;
        std::int64_t most = 0; // the last field any range reads; 0: every field
        LineFields<char> bytes;
        LineFields<char16_t> units;
    };
    using Cell = CellCapture;

    template <class Unit> void cut(View<Unit> line, bool firstOfFile) {
        m_cellCount = 0;
        bool filled = false;
        const View<Unit> fieldsLine = firstOfFile ? withoutMark(line) : line;
        for (const auto& column : m_columns) {
            if (column->position) {
                column->cell.clear();
                (*column->position)(line, firstOfFile);
                pushCell(column->cell);
                filled |= column->cell.length != 0;
                continue;
            }
            auto& fields = fieldsOf<Unit>(*column);
            const Needle& separator = *column->separator;
            View<Unit> at;
            if constexpr (sizeof(Unit) == 1)
                at = View<Unit>(separator.bytes);
            else
                at = View<Unit>(separator.units);
            fields.cut(fieldsLine, at, column->quoted, column->most);
            for (const FieldRange& range : column->ranges) {
                const std::int64_t last = range.last == 0 ? fields.count() : range.last;
                for (std::int64_t n = range.first; n <= last; ++n) {
                    const View<Unit> text = fields.field(n);
                    pushCell({text.data(), text.size(), sizeof(Unit) == 2});
                    filled |= !text.empty();
                }
            }
        }
        if (!filled)
            return;
        for (std::size_t i = 0; i < m_cellCount; ++i) {
            const Cell& cell = m_cells[i];
            const bool continued = i + 1 < m_cellCount;
            if (cell.units)
                m_rows.addCell(
                    std::u16string_view(static_cast<const char16_t*>(cell.text), cell.length),
                    continued);
            else
                m_rows.addCell(std::string_view(static_cast<const char*>(cell.text), cell.length),
                               continued);
        }
    }

    template <class Unit> auto& fieldsOf(Column& column) {
        if constexpr (sizeof(Unit) == 1)
            return column.bytes;
        else
            return column.units;
    }

    RowCollector& m_rows;
    std::vector<std::unique_ptr<Column>> m_columns;
    [[gnu::always_inline]] void pushCell(const Cell& cell) {
        if (m_cellCount == m_cells.size()) [[unlikely]]
            m_cells.resize(std::max<std::size_t>(16, 2 * m_cells.size()));
        m_cells[m_cellCount++] = cell;
    }

    std::vector<Cell> m_cells; // room that only grows; the line's cells are the first m_cellCount
    std::size_t m_cellCount = 0;
    std::u16string m_wide;
    bool m_decodeAll = false;
};

// The cutter of a plan: by position or by delimiter, or none for a plan that cuts nothing.
struct PlanCutter {
    PlanCutter(const FilePlan& plan, RowCollector& sink, FailedSteps& failures)
        : skipLines(plan.settings.skipLines) {
        state.S = plan.S;
        state.E = plan.E;
        if (cutsTable(plan.settings)) {
            table.emplace(plan, state, sink, failures);
        } else if (plan.settings.method == ExtractionMethod::ByPosition) {
            if (const auto which = positionCase(plan.settings))
                position.emplace(*which, plan.settings, state, sink, failures);
        } else if (plan.settings.method == ExtractionMethod::ByDelimiter) {
            delimiter.emplace(plan.separator, sink);
        }
    }
    std::int64_t skipLines;
    template <class Line> void cut(Line line, bool firstOfFile) {
        if (table)
            (*table)(line, firstOfFile);
        else if (position)
            (*position)(line, firstOfFile);
        else if (delimiter)
            (*delimiter)(line, firstOfFile);
    }

    CutState state;
    std::optional<PositionCutter> position;
    std::optional<DelimiterCutter> delimiter;
    std::optional<TableCutter> table;
};

} // namespace

std::optional<FilePlan> planFile(const ExtractionSettings& snapshot, ExtractionRunState& state) {
    FilePlan plan;
    plan.settings = snapshot;
    if (!snapshot.columns.empty() && cutsTable(snapshot)) {
        // Each column of a set names its own separator; one without a choice takes the one in
        // effect. Values that do not convert are taken as the line finds them.
        plan.separator = state.separator;
        plan.readStep = Step::ReadForDelimiter;
        for (const ExtractionSettings& column : snapshot.columns) {
            if (column.method == ExtractionMethod::ByPosition) {
                if (const auto which = positionCase(column)) {
                    plan.readStep = readStepOf(*which);
                    break;
                }
            }
        }
        return plan;
    }
    switch (snapshot.method) {
    case ExtractionMethod::NoMethod:
        return std::nullopt;
    case ExtractionMethod::ByDelimiter:
        setSeparator(snapshot, state);
        plan.separator = state.separator;
        plan.readStep = Step::ReadForDelimiter;
        return plan;
    case ExtractionMethod::ByPosition:
        break;
    }
    const auto which = positionCase(snapshot);
    if (!which)
        return std::nullopt; // the file is not read
    plan.readStep = readStepOf(*which);
    // A number that does not convert leaves the value where the files before put it; every
    // other value a line reads, the line set first.
    const bool startNumber =
        *which == PositionCase::NumberNumber || *which == PositionCase::NumberMarker;
    const bool endNumber =
        *which == PositionCase::NumberNumber || *which == PositionCase::MarkerNumber;
    if (startNumber && !wholeValue(snapshot.startNumber).ok) {
        plan.S = state.S;
        plan.readsState = true;
    }
    if (endNumber && !wholeValue(snapshot.endNumber).ok) {
        plan.E = state.E;
        plan.readsState = true;
    }
    return plan;
}

void carryState(const CutState& left, ExtractionRunState& state) {
    if (left.setsS)
        state.S = left.S;
    if (left.setsE)
        state.E = left.E;
}

void CutState::follow(const CutState& later) {
    if (later.setsS)
        setS(later.S);
    if (later.setsE)
        setE(later.E);
}

namespace {

// The lines of a region, numbered, to the plan's cutter; the rows it finds stay views into the
// reader's buffer until the buffer moves on.
template <class Cutter> struct NumberedLines {
    Cutter& cutter;
    RowCollector& rows;
    std::int64_t& lines;
    bool firstOfFile;
    std::int64_t skip; // the lines at the region's start that give nothing

    // A line the cutter takes quickly is taken inside the loop that finds the line ends; the
    // rest go to the cutter's slow call, which stays out of that loop.
    template <class Line>
    requires requires(Cutter& c, Line l) { c.cutQuickly(l); }
    [[gnu::always_inline]] void operator()(Line line) {
        if (numbered() && !cutter.cutQuickly(line))
            cutter.cutSlowly(line, firstOfFile && lines == 1);
    }
    template <class Line> void operator()(Line line) {
        if (numbered())
            cutter(line, firstOfFile && lines == 1);
    }
    // Counts the line; false for one of the lines skipped at the region's start.
    [[gnu::always_inline]] bool numbered() {
        if (++lines <= skip)
            return false;
        rows.setLine(lines);
        return true;
    }
    void lend(const void* buffer, std::size_t bytes) { rows.setStable(buffer, bytes); }
    void takeBack() {
        rows.flush();
        rows.setStable(nullptr, 0);
    }
};

} // namespace

RegionCut cutRegion(ByteSource& source, SourceKind kind, const SourceRegion& region,
                    const FilePlan& plan, RowCollector& rows, FailedSteps& failures,
                    SourceReader& reader, const std::function<void(std::size_t)>& onChunk,
                    std::size_t chunkBytes, std::size_t readBytes) {
    PlanCutter cutter(plan, rows, failures);
    RegionCut result;
    // Each row carries the number of its line in the region (a line handed out again decoded is
    // still one line).
    auto chunkDone = [&](std::size_t bytes) {
        if (onChunk)
            onChunk(bytes);
    };
    auto readWith = [&](auto& method) {
        NumberedLines<std::remove_reference_t<decltype(method)>> numbered{
            method, rows, result.lines, region.begin == 0,
            region.begin == 0 ? plan.settings.skipLines : 0};
        return reader.read(source, kind, region, numbered, chunkDone, chunkBytes, readBytes);
    };
    // A plan that cuts nothing still reads the file: its failures and its lines count.
    auto nothing = [](auto, bool) {};
    try {
        if (cutter.table)
            result.read = readWith(*cutter.table);
        else if (cutter.position)
            result.read = readWith(*cutter.position);
        else if (cutter.delimiter)
            result.read = readWith(*cutter.delimiter);
        else
            result.read = readWith(nothing);
    } catch (const StepFailure& failure) {
        result.failure = failure.description;
    } catch (const std::bad_alloc&) {
        result.failure = ErrorText::OutOfMemory;
    }
    rows.flush();
    rows.setStable(nullptr, 0);
    result.state = cutter.state;
    return result;
}

namespace {

// Rows cut on the calling thread go to their receiver block by block; a failed step is reported
// once the rows before it are there.
class DirectDelivery : public BlockOwner, public FailedSteps {
public:
    DirectDelivery(RowSink& sink, CommandRun& run, const QString& path)
        : m_sink(sink), m_run(run), m_encoder(sink.makeEncoder()),
          m_rows(std::make_unique<RowCollector>(*m_encoder, *this)) {
        m_encoder->beginPiece(path, true);
    }
    RowCollector& rows() { return *m_rows; }

    EncodedRows& block() override { return m_block; }
    void blockFull() override {
        deliver();
        m_rows->blockChanged();
    }
    void fail(int step, const QString& description) override {
        deliver();
        m_run.fail(step, description);
    }
    void deliver() {
        m_rows->settle();
        if (m_block.rows != 0)
            m_sink.appendBlock(m_block, 0);
        m_block.clear();
    }

private:
    RowSink& m_sink;
    CommandRun& m_run;
    std::unique_ptr<RowEncoder> m_encoder;
    EncodedRows m_block;
    std::unique_ptr<RowCollector> m_rows;
};

void cutWholeFile(const QString& path, const std::optional<FilePlan>& plan,
                  ExtractionRunState& state, RowSink& sink, CommandRun& run,
                  std::size_t chunkBytes) {
    if (!plan)
        return;
    try {
        const std::unique_ptr<ByteSource> source =
            CharacterSet::converted(plainFiles().open(path), plan->settings.characterSet);
        if (!source)
            return;
        DirectDelivery delivery(sink, run, path);
        SourceReader reader;
        const RegionCut cut =
            cutRegion(*source, SourceKind::Missing, SourceRegion{}, *plan, delivery.rows(),
                      delivery, reader, {}, chunkBytes, chunkBytes);
        delivery.deliver();
        carryState(cut.state, state);
        if (cut.failure)
            run.fail(plan->readStep, *cut.failure);
    } catch (const StepFailure& failure) {
        run.fail(plan->readStep, failure.description);
    } catch (const std::bad_alloc&) {
        run.fail(plan->readStep, ErrorText::OutOfMemory);
    }
}

} // namespace

void extractByPosition(const QString& path, const ExtractionSettings& settings,
                       ExtractionRunState& state, RowSink& sink, CommandRun& run,
                       std::size_t chunkBytes) {
    ExtractionSettings positioned = settings;
    positioned.method = ExtractionMethod::ByPosition;
    cutWholeFile(path, planFile(positioned, state), state, sink, run, chunkBytes);
}

void extractByDelimiter(const QString& path, const ExtractionSettings& settings,
                        ExtractionRunState& state, RowSink& sink, CommandRun& run,
                        std::size_t chunkBytes) {
    ExtractionSettings delimited = settings;
    delimited.method = ExtractionMethod::ByDelimiter;
    cutWholeFile(path, planFile(delimited, state), state, sink, run, chunkBytes);
}

struct SnapshotCutter::Impl {
    Impl(const ExtractionSettings& settings, RowSink& sink, CommandRun& run)
        : delivery(sink, run, QString()) {
        ExtractionRunState state;
        if (auto plan = planFile(settings, state)) {
            // The preview cuts from the run's start: no value comes from a file before.
            cutter.emplace(*plan, delivery.rows(), delivery);
        }
    }
    template <class Line> void cut(Line line) {
        if (!cutter || ++lines <= cutter->skipLines)
            return;
        delivery.rows().setLine(lines);
        cutter->cut(line, lines == 1);
        delivery.deliver();
    }
    DirectDelivery delivery;
    std::optional<PlanCutter> cutter;
    std::int64_t lines = 0;
};

SnapshotCutter::SnapshotCutter(const ExtractionSettings& settings, RowSink& sink, CommandRun& run)
    : m_impl(std::make_unique<Impl>(settings, sink, run)) {}

SnapshotCutter::~SnapshotCutter() = default;

void SnapshotCutter::cut(std::string_view bytes) {
    m_impl->cut(bytes);
}

void SnapshotCutter::cut(std::u16string_view units) {
    m_impl->cut(units);
}
