#include "extract/LineExtraction.h"

#include "extract/CodePage.h"
#include "extract/RowSink.h"
#include "extract/WholeNumber.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

#include <bit>
#include <bitset>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

template <class Unit> void appendRow(RowSink& sink, View<Unit> row) {
    if constexpr (sizeof(Unit) == 1)
        sink.appendUtf8Row(row);
    else
        sink.appendUtf16Row(row);
}
void appendRow(RowSink& sink, const Utf8Piece& row) {
    if (row.decoded)
        sink.appendUtf16Row(row.units);
    else
        sink.appendUtf8Row(row.bytes);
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

// Reports through the run, remembering per file which steps already failed, so a step that fails
// on every line costs a bit test rather than a lookup. Within one file a step always fails with
// the same description.
class FileFailures {
public:
    explicit FileFailures(CommandRun& run) : m_run(run) {}
    void fail(int step, const QString& description) {
        const auto slot = std::size_t(step / 2);
        if (m_seen.test(slot))
            return;
        m_seen.set(slot);
        m_run.fail(step, description);
    }

private:
    CommandRun& m_run;
    std::bitset<256> m_seen;
};

template <class Cutter>
void readAndCut(const QString& path, int readStep, Cutter& cutter, RowSink& sink, CommandRun& run,
                std::size_t chunkBytes, const ChunkDone& onChunk) {
    // Each row carries the number of the line it was cut from (a line handed out again decoded
    // is still one line).
    std::int64_t lineNumber = 0;
    auto numbered = [&](auto line) {
        sink.setSourceLine(++lineNumber);
        cutter(line);
    };
    try {
        if (onChunk)
            readSourceLines(path, numbered, chunkBytes, onChunk);
        else
            readSourceLines(path, numbered, chunkBytes);
    } catch (const StepFailure& failure) {
        run.fail(readStep, failure.description);
    } catch (const std::bad_alloc&) {
        run.fail(readStep, ErrorText::OutOfMemory);
    }
}

enum class PositionCase { NumberNumber, NumberMarker, MarkerNumber, MarkerMarker };

// Piece (s, n): up to n units from position s on (s >= 1, n >= 0 checked by the caller).
template <class Line> auto piece(Line& line, std::int64_t s, std::int64_t n) {
    return line.units(s - 1, s - 1 + n);
}

class PositionCutter {
public:
    PositionCutter(PositionCase which, const ExtractionSettings& settings,
                   ExtractionRunState& state, RowSink& sink, CommandRun& run)
        : m_case(which), m_state(state), m_sink(sink), m_failures(run),
          m_startNumber(wholeValue(settings.startNumber)),
          m_endNumber(wholeValue(settings.endNumber)), m_startMarker(settings.startMarker),
          m_endMarker(settings.endMarker) {}

    void operator()(std::string_view bytes) {
        // Most lines are ASCII: there a byte is a unit, as it always was.
        if (CodePage::isAscii(bytes)) {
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
        (*this)(std::u16string_view(m_wide));
    }

    void operator()(std::u16string_view units) {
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

    template <class Row> void append(const Row& row) { appendRow(m_sink, row); }

    // The position just after the whole marker at `found`, or 1 when it is absent.
    std::int64_t after(const Needle& marker, std::int64_t found) const {
        return found > 0 ? found + marker.length() : 1;
    }

    // Steps 166 to 174. E is the length of the row, counted from S.
    template <class Line> bool numberNumber(Line& line) {
        auto& S = m_state.S;
        auto& E = m_state.E;
        if (m_endNumber.ok) { // 168
            E = m_endNumber.value;
            if (!line.holds(E))
                return true;
        } else {
            m_failures.fail(168, m_endNumber.error);
        }
        if (m_startNumber.ok) // 170
            S = m_startNumber.value;
        else
            m_failures.fail(170, m_startNumber.error);
        if (S < 1 || E < 0) { // 170, 172
            if (m_startNumber.ok)
                m_failures.fail(170, ErrorText::InvalidArgument);
            m_failures.fail(172, ErrorText::InvalidArgument);
            return true;
        }
        const auto row = piece(line, S, E);
        if (m_startNumber.ok && isEmpty(row)) // 170; a failed step lets the next one run
            return true;
        append(row); // 172
        return true;
    }

    // Steps 186 to 200: from S up to, not including, the end marker's first occurrence, which is
    // searched from position 1. L is the number of units before the marker.
    template <class Line> bool numberMarker(Line& line) {
        auto& S = m_state.S;
        if (m_startNumber.ok) // 188
            S = m_startNumber.value;
        else
            m_failures.fail(188, m_startNumber.error);
        const auto found = line.find(m_endMarker, 1); // 190
        if (!found)
            return false;
        const std::int64_t L = *found - 1;
        if (!(L > 0)) // 192
            return true;
        if (!(S <= L)) // 194: at least one unit before the marker, from S on
            return true;
        if (S < 1) { // 196, 198
            m_failures.fail(196, ErrorText::InvalidArgument);
            m_failures.fail(198, ErrorText::InvalidArgument);
            return true;
        }
        append(line.units(S - 1, L));
        return true;
    }

    // Steps 214 to 228: E units from just after the whole start marker.
    template <class Line> bool markerNumber(Line& line) {
        auto& S = m_state.S;
        auto& E = m_state.E;
        const auto found = line.find(m_startMarker, 1); // 216
        if (!found)
            return false;
        S = after(m_startMarker, *found);
        if (m_endNumber.ok) // 218
            E = m_endNumber.value;
        else
            m_failures.fail(218, m_endNumber.error);
        if (!(S > 1)) // 220: the marker is absent
            return true;
        if (E < 0) { // 224, 226: no piece has a negative length
            m_failures.fail(224, ErrorText::InvalidArgument);
            m_failures.fail(226, ErrorText::InvalidArgument);
            return true;
        }
        const auto row = piece(line, S, E);
        if (isBlank(row)) // 224
            return true;
        append(row); // 226
        return true;
    }

    // Steps 240 to 256: from just after the whole start marker up to the end marker, which is
    // searched from there.
    template <class Line> bool markerMarker(Line& line) {
        auto& S = m_state.S;
        const auto found = line.find(m_startMarker, 1); // 242
        if (!found)
            return false;
        S = after(m_startMarker, *found);
        if (!(S > 1)) // 244
            return true;
        const auto P = line.find(m_endMarker, S); // 246
        if (!P)
            return false;
        if (!(*P > 0) || !(S < *P)) // 248, 250
            return true;
        const auto row = line.units(S - 1, *P - 1);
        if (isBlank(row)) // 252
            return true;
        append(row); // 254
        return true;
    }

    PositionCase m_case;
    ExtractionRunState& m_state;
    RowSink& m_sink;
    FileFailures m_failures;
    const WholeNumber m_startNumber;
    const WholeNumber m_endNumber;
    const Needle m_startMarker;
    const Needle m_endMarker;
    std::u16string m_wide;
    std::u16string m_pieceUnits;
};

class DelimiterCutter {
public:
    DelimiterCutter(const QString& separator, RowSink& sink)
        : m_separator(separator), m_sink(sink) {}

    void operator()(std::string_view line) {
        if (!m_separator.ascii && CodePage::isAscii(line))
            return; // the separator cannot occur
        // Fields go out as bytes only from a well-formed line; in any other line, and for a
        // separator that could match differently in the decoded line, the line is decoded.
        if (!m_separator.wellFormed || !CodePage::isWellFormed(line)) {
            m_wide.clear();
            CodePage::decodeAppend(line, m_wide);
            (*this)(std::u16string_view(m_wide));
            return;
        }
        if (m_separator.bytes.size() == 1)
            cutAtByte(line, m_separator.bytes[0]);
        else
            cut(line, std::string_view(m_separator.bytes));
    }

    void operator()(std::u16string_view line) { cut(line, std::u16string_view(m_separator.units)); }

private:
    template <class Unit> void cut(View<Unit> line, View<Unit> separator) {
        const std::int64_t first = findFrom(line, separator, 1); // 290
        if (first == 0)
            return;
        if (separator.empty()) { // an empty separator cuts nothing: the whole line is the field
            appendRow(m_sink, trimSpaces(line));
            return;
        }
        // 292 to 300: occurrences never overlap; empty fields give no row.
        const std::size_t from = std::size_t(first - 1);
        if (separator.size() == 1)
            cutAtUnit(line, from, separator[0]);
        else
            cutAtText(line, from, separator);
    }

    template <class Unit> void field(View<Unit> line, std::size_t start, std::size_t end) {
        if (end <= start)
            return;
        const View<Unit> text = line.substr(start, end - start);
        // Most fields have no space at either end.
        appendRow(m_sink,
                  text.front() != Unit(' ') && text.back() != Unit(' ') ? text : trimSpaces(text));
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
            if (start != 0) // a line without the separator gives nothing (290)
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
        if (start != 0) // a line without the separator gives nothing (290)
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
    RowSink& m_sink;
    std::u16string m_wide;
};

// Steps 260 to 278: the separator of the snapshot's choice; with no choice, the one in effect
// stays.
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

} // namespace

void extractByPosition(const QString& path, const ExtractionSettings& settings,
                       ExtractionRunState& state, RowSink& sink, CommandRun& run,
                       std::size_t chunkBytes, const ChunkDone& onChunk) {
    const auto which = positionCase(settings);
    if (!which)
        return; // the file is not read
    static constexpr int readStep[] = {158, 178, 206, 232};
    PositionCutter cutter(*which, settings, state, sink, run);
    readAndCut(path, readStep[int(*which)], cutter, sink, run, chunkBytes, onChunk);
}

void extractByDelimiter(const QString& path, const ExtractionSettings& settings,
                        ExtractionRunState& state, RowSink& sink, CommandRun& run,
                        std::size_t chunkBytes, const ChunkDone& onChunk) {
    setSeparator(settings, state);
    DelimiterCutter cutter(state.separator, sink);
    readAndCut(path, 280, cutter, sink, run, chunkBytes, onChunk);
}

struct SnapshotCutter::Impl {
    Impl(const ExtractionSettings& settings, RowSink& sink, CommandRun& run) {
        if (settings.method == ExtractionMethod::ByPosition) {
            if (const auto which = positionCase(settings))
                position.emplace(*which, settings, state, sink, run);
        } else if (settings.method == ExtractionMethod::ByDelimiter) {
            setSeparator(settings, state);
            delimiter.emplace(state.separator, sink);
        }
    }
    template <class Line> void cut(Line line) {
        if (position)
            (*position)(line);
        else if (delimiter)
            (*delimiter)(line);
    }

    ExtractionRunState state;
    std::optional<PositionCutter> position;
    std::optional<DelimiterCutter> delimiter;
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
