#include "extract/LineExtraction.h"

#include "extract/CodePage.h"
#include "extract/RowSink.h"
#include "extract/WholeNumber.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

#include <bit>
#include <bitset>
#include <cstring>
#include <string>

namespace {

template <class Unit> using View = std::basic_string_view<Unit>;

// A marker or separator in the units of one kind of input. In single-byte input a text holding a
// character outside the code page cannot occur, so it never matches.
template <class Unit> struct Needle {
    bool matchable = true;
    std::basic_string<Unit> units;
};

struct Needles {
    Needle<char> bytes;
    Needle<char16_t> utf16;

    explicit Needles(const QString& text) {
        if (auto encoded = CodePage::encodeToStd(text))
            bytes.units = std::move(*encoded);
        else
            bytes.matchable = false;
        utf16.units = text.toStdU16String();
    }

    template <class Unit> const Needle<Unit>& in() const {
        if constexpr (sizeof(Unit) == 1)
            return bytes;
        else
            return utf16;
    }
};

// The 1-based position of the first occurrence at or after `start`, or 0.
template <class Unit>
std::int64_t findFrom(View<Unit> line, const Needle<Unit>& needle, std::int64_t start) {
    const auto length = std::int64_t(line.size());
    if (length == 0 || !needle.matchable)
        return 0;
    if (needle.units.empty())
        return start <= length ? start : 0;
    if (start > length)
        return 0;
    const auto from = std::size_t(start - 1);
    const std::size_t at = needle.units.size() == 1
                               ? line.find(needle.units[0], from)
                               : line.find(View<Unit>(needle.units), from);
    return at == View<Unit>::npos ? 0 : std::int64_t(at) + 1;
}

// Up to n units from position s on (s >= 1, n >= 0 checked by the caller).
template <class Unit> View<Unit> piece(View<Unit> line, std::int64_t s, std::int64_t n) {
    if (s - 1 >= std::int64_t(line.size()))
        return {};
    return line.substr(std::size_t(s - 1), std::size_t(n));
}

template <class Unit> View<Unit> trimSpaces(View<Unit> text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == Unit(' '))
        ++b;
    while (e > b && text[e - 1] == Unit(' '))
        --e;
    return text.substr(b, e - b);
}

template <class Unit> void appendRow(RowSink& sink, View<Unit> row) {
    if constexpr (sizeof(Unit) == 1)
        sink.appendCodePageRow(row);
    else
        sink.appendUtf16Row(row);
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
void readAndCut(const QString& path, int readStep, Cutter& cutter, CommandRun& run,
                std::size_t chunkBytes) {
    try {
        readSourceLines(path, cutter, chunkBytes);
    } catch (const StepFailure& failure) {
        run.fail(readStep, failure.description);
    } catch (const std::bad_alloc&) {
        run.fail(readStep, ErrorText::OutOfMemory);
    }
}

enum class PositionCase { NumberNumber, NumberMarker, MarkerNumber, MarkerMarker };

class PositionCutter {
public:
    PositionCutter(PositionCase which, const ExtractionSettings& settings,
                   ExtractionRunState& state, RowSink& sink, CommandRun& run)
        : m_case(which), m_state(state), m_sink(sink), m_failures(run),
          m_startNumber(wholeValue(settings.startNumber)),
          m_endNumber(wholeValue(settings.endNumber)), m_startMarker(settings.startMarker),
          m_endMarker(settings.endMarker) {}

    template <class Unit> void operator()(View<Unit> line) {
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
    }

private:
    // Steps 166 to 174. E is the length of the row, counted from S.
    template <class Unit> void numberNumber(View<Unit> line) {
        auto& S = m_state.S;
        auto& E = m_state.E;
        if (m_endNumber.ok) { // 168
            E = m_endNumber.value;
            if (std::int64_t(line.size()) < E)
                return;
        } else {
            m_failures.fail(168, m_endNumber.error);
        }
        if (m_startNumber.ok) { // 170
            S = m_startNumber.value;
            if (S < 1 || E < 0)
                m_failures.fail(170, ErrorText::InvalidArgument);
            else if (piece(line, S, E).empty())
                return;
        } else {
            m_failures.fail(170, m_startNumber.error);
        }
        if (S < 1 || E < 0) // 172
            m_failures.fail(172, ErrorText::InvalidArgument);
        else
            appendRow(m_sink, piece(line, S, E));
    }

    // Steps 186 to 200. The end marker is searched from position 1, and L serves as the length.
    template <class Unit> void numberMarker(View<Unit> line) {
        auto& S = m_state.S;
        if (m_startNumber.ok) // 188
            S = m_startNumber.value;
        else
            m_failures.fail(188, m_startNumber.error);
        const std::int64_t L = findFrom(line, m_endMarker.in<Unit>(), 1) - 1; // 190
        if (!(L > 0))                                                         // 192
            return;
        if (!(S < L)) // 194
            return;
        if (S < 1) // 196
            m_failures.fail(196, ErrorText::InvalidArgument);
        else if (piece(line, S, L).empty())
            return;
        if (S < 1) // 198
            m_failures.fail(198, ErrorText::InvalidArgument);
        else
            appendRow(m_sink, piece(line, S, L));
    }

    // Steps 214 to 228. S is one after the marker's first unit; E is a length compared with S.
    template <class Unit> void markerNumber(View<Unit> line) {
        auto& S = m_state.S;
        auto& E = m_state.E;
        S = findFrom(line, m_startMarker.in<Unit>(), 1) + 1; // 216
        if (m_endNumber.ok)                                  // 218
            E = m_endNumber.value;
        else
            m_failures.fail(218, m_endNumber.error);
        if (!(S > 1) || !(S < E)) // 220, 222
            return;
        const View<Unit> row = piece(line, S, E);
        if (trimSpaces(row).empty()) // 224
            return;
        appendRow(m_sink, row); // 226
    }

    // Steps 240 to 256: from one after the start marker's first unit up to the end marker.
    template <class Unit> void markerMarker(View<Unit> line) {
        auto& S = m_state.S;
        S = findFrom(line, m_startMarker.in<Unit>(), 1) + 1; // 242
        if (!(S > 1))                                        // 244
            return;
        const std::int64_t P = findFrom(line, m_endMarker.in<Unit>(), S); // 246
        if (!(P > 0) || !(S < P))                                        // 248, 250
            return;
        const View<Unit> row = piece(line, S, P - S);
        if (trimSpaces(row).empty()) // 252
            return;
        appendRow(m_sink, row); // 254
    }

    PositionCase m_case;
    ExtractionRunState& m_state;
    RowSink& m_sink;
    FileFailures m_failures;
    const WholeNumber m_startNumber;
    const WholeNumber m_endNumber;
    const Needles m_startMarker;
    const Needles m_endMarker;
};

class DelimiterCutter {
public:
    DelimiterCutter(const QString& separator, RowSink& sink) : m_separator(separator), m_sink(sink) {}

    template <class Unit> void operator()(View<Unit> line) {
        const Needle<Unit>& sep = m_separator.in<Unit>();
        const std::int64_t first = findFrom(line, sep, 1); // 290
        if (first == 0)
            return;
        if (sep.units.empty()) { // an empty separator cuts nothing: the whole line is the field
            appendRow(m_sink, trimSpaces(line));
            return;
        }
        // 292 to 300: occurrences never overlap; empty fields give no row.
        const std::size_t from = std::size_t(first - 1);
        if (sep.units.size() == 1)
            cutAtUnit(line, from, sep.units[0]);
        else
            cutAtText(line, from, View<Unit>(sep.units));
    }

private:
    template <class Unit> void field(View<Unit> line, std::size_t start, std::size_t end) {
        if (end > start)
            appendRow(m_sink, trimSpaces(line.substr(start, end - start)));
    }

    // The position of the next `separator` at or after `at`, or `size`. Fields are short, so a
    // library search call per field costs more than the search; bytes are tested eight at a time.
    template <class Unit>
    static std::size_t nextUnit(const Unit* data, std::size_t at, std::size_t size, Unit separator) {
        if constexpr (sizeof(Unit) == 1) {
            constexpr std::uint64_t ones = 0x0101010101010101ull;
            constexpr std::uint64_t highs = 0x8080808080808080ull;
            const std::uint64_t pattern = ones * static_cast<unsigned char>(separator);
            for (; at + 8 <= size; at += 8) {
                std::uint64_t word;
                std::memcpy(&word, data + at, 8);
                const std::uint64_t x = word ^ pattern; // a zero byte where the separator is
                const std::uint64_t found = (x - ones) & ~x & highs;
                if (found) {
                    if constexpr (std::endian::native == std::endian::little)
                        return at + std::size_t(std::countr_zero(found) / 8);
                    else
                        return at + std::size_t(std::countl_zero(found) / 8);
                }
            }
        }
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

    Needles m_separator;
    RowSink& m_sink;
};

} // namespace

void extractByPosition(const QString& path, const ExtractionSettings& settings,
                       ExtractionRunState& state, RowSink& sink, CommandRun& run,
                       std::size_t chunkBytes) {
    if (!settings.startRule || !settings.endRule)
        return; // the file is not read
    const bool startNumber = *settings.startRule == EndpointRule::Number;
    const bool endNumber = *settings.endRule == EndpointRule::Number;
    const PositionCase which = startNumber ? (endNumber ? PositionCase::NumberNumber
                                                        : PositionCase::NumberMarker)
                                           : (endNumber ? PositionCase::MarkerNumber
                                                        : PositionCase::MarkerMarker);
    static constexpr int readStep[] = {158, 178, 206, 232};
    PositionCutter cutter(which, settings, state, sink, run);
    readAndCut(path, readStep[int(which)], cutter, run, chunkBytes);
}

void extractByDelimiter(const QString& path, const ExtractionSettings& settings,
                        ExtractionRunState& state, RowSink& sink, CommandRun& run,
                        std::size_t chunkBytes) {
    if (settings.delimiter) { // 260 to 278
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
    DelimiterCutter cutter(state.separator, sink);
    readAndCut(path, 280, cutter, run, chunkBytes);
}
