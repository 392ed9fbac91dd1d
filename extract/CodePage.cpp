// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/CodePage.h"

#include <array>
#include <atomic>
#include <bit>

// The vector validators: x86-64 only, built for instruction sets beyond the baseline and run only
// on processors that report them.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TESSALY_X86_VALIDATORS 1
#include <immintrin.h>
#endif

namespace {

using Bytes = const unsigned char*;

Bytes begin(std::string_view bytes) {
    return reinterpret_cast<Bytes>(bytes.data());
}

// The code point of the well-formed sequence of `length` bytes at `p`.
char32_t codePoint(Bytes p, int length) {
    switch (length) {
    case 2:
        return (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    case 3:
        return (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    default:
        return (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
               (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    }
}

std::size_t putUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

namespace CodePage {

char16_t strayCharacter(unsigned char byte) {
    // 0x80..0x9F of Windows-1252; 0x81, 0x8D, 0x8F, 0x90 and 0x9D stay the C1 controls.
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return byte >= 0x80 && byte <= 0x9F ? high[byte - 0x80] : char16_t(byte);
}

void decodeAppend(std::string_view bytes, std::u16string& out) {
    Bytes p = begin(bytes);
    Bytes const end = p + bytes.size();
    out.reserve(out.size() + bytes.size());
    while (p != end) {
        if (*p < 0x80) {
            out.push_back(char16_t(*p++));
            continue;
        }
        const int length = multiByteLength(p, end);
        if (length == 0) {
            out.push_back(strayCharacter(*p++));
            continue;
        }
        const char32_t c = codePoint(p, length);
        p += length;
        if (c < 0x10000) {
            out.push_back(char16_t(c));
        } else {
            out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
}

QString decode(std::string_view bytes) {
    std::u16string units;
    decodeAppend(bytes, units);
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
}

namespace {

constexpr std::uint64_t Highs = 0x8080808080808080ull;

} // namespace

namespace {

bool isWellFormedPortable(std::string_view bytes) {
    // Eight bytes at a time, without a branch per character: each byte's class (ASCII,
    // continuation, lead of two, three or four bytes) comes from its high bits; the
    // continuations the leads call for, in this window or carried into the next, must be exactly
    // the continuations there are; and the leads whose second byte has a narrower range (E0, ED,
    // F0, F4) are checked against it. The windows follow each other at a fixed step, so that one
    // need not wait for the one before. Bytes past the end read as zeros, which no lead accepts
    // as a continuation.
    Bytes const p = begin(bytes);
    const std::size_t size = bytes.size();
    std::uint64_t carried = 0; // continuations wanted in the first lanes of the next window
    std::uint64_t w = byteLanes(p, size);
    for (std::size_t at = 0; at < size; at += 8) {
        const std::uint64_t following = at + 8 < size ? byteLanes(p + at + 8, size - at - 8) : 0;
        if (((w & Highs) | carried) == 0) {
            w = following;
            continue;
        }
        const std::uint64_t s1 = w << 1, s2 = w << 2, s3 = w << 3, s4 = w << 4;
        const std::uint64_t cont = w & ~s1 & Highs;                 // 10xxxxxx
        const std::uint64_t lead2 = w & s1 & ~s2 & Highs;           // 110xxxxx
        const std::uint64_t lead3 = w & s1 & s2 & ~s3 & Highs;      // 1110xxxx
        const std::uint64_t lead4 = w & s1 & s2 & s3 & ~s4 & Highs; // 11110xxx
        const std::uint64_t never = w & s1 & s2 & s3 & s4 & Highs;  // 11111xxx
        const std::uint64_t leads = lead2 | lead3 | lead4, longer = lead3 | lead4;
        const std::uint64_t wanted = leads << 8 | longer << 16 | lead4 << 24 | carried;
        if (wanted ^ cont)
            return false;
        carried = leads >> 56 | longer >> 48 | lead4 >> 40;

        // Each lane's next byte, for the narrower ranges of a lead's second byte.
        const std::uint64_t next = w >> 8 | following << 56;
        const std::uint64_t nibble = w & 0x0F0F0F0F0F0F0F0Full;
        const std::uint64_t nextBits54 = zeroLanes(next & 0x3030303030303030ull); // 80..8F
        const std::uint64_t wrong =
            (lead2 & zeroLanes(w & 0x1E1E1E1E1E1E1E1Eull)) |                    // C0, C1
            (lead3 & zeroLanes(nibble) & ~(next << 2)) |                        // E0 80..9F
            (lead3 & zeroLanes(nibble ^ 0x0D0D0D0D0D0D0D0Dull) & (next << 2)) | // ED A0..BF
            (lead4 & zeroLanes(w & 0x0707070707070707ull) & nextBits54) |       // F0 80..8F
            (lead4 & zeroLanes(nibble ^ 0x0404040404040404ull) & ~nextBits54) | // F4 90..BF
            (lead4 & (w << 5) & ~zeroLanes(w & 0x0303030303030303ull)) |        // F5..F7
            never;
        if (wrong)
            return false;
        w = following;
    }
    return carried == 0;
}

} // namespace

#ifdef TESSALY_X86_VALIDATORS

namespace {

// Sixteen or 32 bytes at a time, each byte checked against the three before it. Three table
// lookups (the high and low half of the byte before, the high half of this byte) each give the
// kinds of fault that pair might be; a kind all three give is a fault. Bytes that must be the
// third or fourth of a sequence are found apart, from the lead two or three bytes back: exactly
// those may follow a continuation. A block of ASCII only needs no lookup, just no sequence left
// open before it.
constexpr std::uint8_t TooShort = 1 << 0;         // a lead, then ASCII or a lead
constexpr std::uint8_t TooLong = 1 << 1;          // ASCII, then a continuation
constexpr std::uint8_t Overlong3 = 1 << 2;        // E0 80..9F
constexpr std::uint8_t TooLarge = 1 << 3;         // F4..FF 90..BF
constexpr std::uint8_t Surrogate = 1 << 4;        // ED A0..BF
constexpr std::uint8_t Overlong2 = 1 << 5;        // C0 or C1, then a continuation
constexpr std::uint8_t TooLarge1000 = 1 << 6;     // F5..FF 80..8F
constexpr std::uint8_t Overlong4 = 1 << 6;        // F0 80..8F
constexpr std::uint8_t TwoContinuations = 1 << 7; // right only as a third or fourth byte
constexpr std::uint8_t AnyLow = TooShort | TooLong | TwoContinuations;
constexpr std::uint8_t Large = TooLarge | TooLarge1000;

using Table = std::array<std::uint8_t, 16>;

// By the high half of the first byte of a pair.
constexpr Table byHighOfFirst() {
    Table t{};
    for (int high = 0x0; high <= 0x7; ++high)
        t[high] = TooLong; // ASCII
    for (int high = 0x8; high <= 0xB; ++high)
        t[high] = TwoContinuations;
    t[0xC] = TooShort | Overlong2;
    t[0xD] = TooShort;
    t[0xE] = TooShort | Overlong3 | Surrogate;
    t[0xF] = TooShort | Large | Overlong4;
    return t;
}

// By the low half of the first byte.
constexpr Table byLowOfFirst() {
    Table t{};
    for (int low = 0x0; low <= 0xF; ++low)
        t[low] = AnyLow | (low >= 0x4 ? TooLarge : 0) | (low >= 0x5 ? TooLarge1000 : 0);
    t[0x0] |= Overlong2 | Overlong3 | Overlong4;
    t[0x1] |= Overlong2;
    t[0xD] |= Surrogate;
    return t;
}

// By the high half of the second byte.
constexpr Table byHighOfSecond() {
    Table t{};
    for (int high = 0x0; high <= 0xF; ++high)
        t[high] = TooShort; // ASCII and leads
    t[0x8] = TooLong | TwoContinuations | Overlong2 | Overlong3 | Overlong4 | TooLarge1000;
    t[0x9] = TooLong | TwoContinuations | Overlong2 | Overlong3 | TooLarge;
    t[0xA] = TooLong | TwoContinuations | Overlong2 | Surrogate | TooLarge;
    t[0xB] = t[0xA];
    return t;
}

alignas(16) constexpr Table ByHighOfFirst = byHighOfFirst();
alignas(16) constexpr Table ByLowOfFirst = byLowOfFirst();
alignas(16) constexpr Table ByHighOfSecond = byHighOfSecond();

// The largest byte allowed in the last three places of a block without a sequence running on
// into the next: a four-byte lead three places from the end, a three-byte lead two, any lead one.
constexpr std::uint8_t lastAllowed(std::size_t place, std::size_t width) {
    return place == width - 3 ? 0xEF : place == width - 2 ? 0xDF : place == width - 1 ? 0xBF : 0xFF;
}

// From LastOf32 + n on, 32 bytes that mark the last n (n <= 32); from LastOf32 + 16 + n on, 16
// bytes that mark the last n (n <= 16).
alignas(64) constexpr std::array<char, 64> LastOf32 = [] {
    std::array<char, 64> marks{};
    for (std::size_t i = 32; i < 64; ++i)
        marks[i] = char(0xFF);
    return marks;
}();

#define TESSALY_SSSE3 __attribute__((target("ssse3")))
#define TESSALY_AVX2 __attribute__((target("avx2")))

struct Ssse3State {
    __m128i previous, open, fault;
};

// The byte `n` places back from each byte of `in`, reaching into `previous` for the first.
template <int n> TESSALY_SSSE3 inline __m128i back(__m128i in, __m128i previous) {
    return _mm_alignr_epi8(in, previous, 16 - n);
}

TESSALY_SSSE3 inline __m128i table128(const Table& table) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(table.data()));
}

// Adds the faults of `in` to the state, only in the bytes `keep` marks (0xFF).
TESSALY_SSSE3 inline void checkBlock(__m128i in, Ssse3State& state, __m128i keep) {
    if (_mm_movemask_epi8(in) == 0) {
        state.fault = _mm_or_si128(state.fault, state.open);
        state.open = _mm_setzero_si128();
        state.previous = in;
        return;
    }
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i before1 = back<1>(in, state.previous);
    const __m128i highOfFirst = _mm_and_si128(_mm_srli_epi16(before1, 4), nibble);
    const __m128i lowOfFirst = _mm_and_si128(before1, nibble);
    const __m128i highOfSecond = _mm_and_si128(_mm_srli_epi16(in, 4), nibble);
    const __m128i pairFaults =
        _mm_and_si128(_mm_and_si128(_mm_shuffle_epi8(table128(ByHighOfFirst), highOfFirst),
                                    _mm_shuffle_epi8(table128(ByLowOfFirst), lowOfFirst)),
                      _mm_shuffle_epi8(table128(ByHighOfSecond), highOfSecond));
    const __m128i third =
        _mm_subs_epu8(back<2>(in, state.previous), _mm_set1_epi8(char(0xE0 - 0x80)));
    const __m128i fourth =
        _mm_subs_epu8(back<3>(in, state.previous), _mm_set1_epi8(char(0xF0 - 0x80)));
    const __m128i wanted = _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(char(0x80)));
    state.fault = _mm_or_si128(state.fault, _mm_and_si128(_mm_xor_si128(wanted, pairFaults), keep));
    static constexpr auto last = [] {
        std::array<std::uint8_t, 16> bytes{};
        for (std::size_t i = 0; i < 16; ++i)
            bytes[i] = lastAllowed(i, 16);
        return bytes;
    }();
    state.open = _mm_subs_epu8(in, _mm_loadu_si128(reinterpret_cast<const __m128i*>(last.data())));
    state.previous = in;
}

TESSALY_SSSE3 bool isWellFormedSsse3(std::string_view bytes) {
    const char* const p = bytes.data();
    const std::size_t size = bytes.size();
    const __m128i all = _mm_set1_epi8(char(0xFF));
    Ssse3State state{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16)
        checkBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), state, all);
    if (const std::size_t rest = size - at; rest != 0) {
        if (at != 0 && rest <= 16 - 3) {
            // The block that ends with the rest: the three bytes before each new one lie in it.
            const __m128i keep =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(LastOf32.data() + 16 + rest));
            state.previous = _mm_setzero_si128();
            checkBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + size - 16)), state,
                       keep);
        } else {
            // The rest followed by zeros: ASCII, which closes no open sequence.
            alignas(16) char block[16] = {};
            std::memcpy(block, p + at, rest);
            checkBlock(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), state, all);
        }
    }
    const __m128i fault = _mm_or_si128(state.fault, state.open);
    return _mm_movemask_epi8(_mm_cmpeq_epi8(fault, _mm_setzero_si128())) == 0xFFFF;
}

struct Avx2State {
    __m256i previous, open, fault;
};

template <int n> TESSALY_AVX2 inline __m256i back(__m256i in, __m256i previous) {
    // Byte alignment works within each 128-bit half: the half before each half of `in` first.
    const __m256i halfBefore = _mm256_permute2x128_si256(previous, in, 0x21);
    return _mm256_alignr_epi8(in, halfBefore, 16 - n);
}

TESSALY_AVX2 inline __m256i table256(const Table& table) {
    return _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(table.data())));
}

TESSALY_AVX2 inline void checkBlock(__m256i in, Avx2State& state, __m256i keep) {
    if (_mm256_movemask_epi8(in) == 0) {
        state.fault = _mm256_or_si256(state.fault, state.open);
        state.open = _mm256_setzero_si256();
        state.previous = in;
        return;
    }
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i before1 = back<1>(in, state.previous);
    const __m256i highOfFirst = _mm256_and_si256(_mm256_srli_epi16(before1, 4), nibble);
    const __m256i lowOfFirst = _mm256_and_si256(before1, nibble);
    const __m256i highOfSecond = _mm256_and_si256(_mm256_srli_epi16(in, 4), nibble);
    const __m256i pairFaults =
        _mm256_and_si256(_mm256_and_si256(_mm256_shuffle_epi8(table256(ByHighOfFirst), highOfFirst),
                                          _mm256_shuffle_epi8(table256(ByLowOfFirst), lowOfFirst)),
                         _mm256_shuffle_epi8(table256(ByHighOfSecond), highOfSecond));
    const __m256i third =
        _mm256_subs_epu8(back<2>(in, state.previous), _mm256_set1_epi8(char(0xE0 - 0x80)));
    const __m256i fourth =
        _mm256_subs_epu8(back<3>(in, state.previous), _mm256_set1_epi8(char(0xF0 - 0x80)));
    const __m256i wanted =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
    state.fault =
        _mm256_or_si256(state.fault, _mm256_and_si256(_mm256_xor_si256(wanted, pairFaults), keep));
    static constexpr auto last = [] {
        std::array<std::uint8_t, 32> bytes{};
        for (std::size_t i = 0; i < 32; ++i)
            bytes[i] = lastAllowed(i, 32);
        return bytes;
    }();
    state.open =
        _mm256_subs_epu8(in, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last.data())));
    state.previous = in;
}

TESSALY_AVX2 bool isWellFormedAvx2(std::string_view bytes) {
    const char* const p = bytes.data();
    const std::size_t size = bytes.size();
    const __m256i all = _mm256_set1_epi8(char(0xFF));
    Avx2State state{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    std::size_t at = 0;
    for (; at + 32 <= size; at += 32)
        checkBlock(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at)), state, all);
    if (const std::size_t rest = size - at; rest != 0) {
        if (at != 0 && rest <= 32 - 3) { // as for SSSE3
            const __m256i keep =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(LastOf32.data() + rest));
            state.previous = _mm256_setzero_si256();
            checkBlock(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + size - 32)), state,
                       keep);
        } else { // as for SSSE3
            alignas(32) char block[32] = {};
            std::memcpy(block, p + at, rest);
            checkBlock(_mm256_load_si256(reinterpret_cast<const __m256i*>(block)), state, all);
        }
    }
    const __m256i fault = _mm256_or_si256(state.fault, state.open);
    return _mm256_testz_si256(fault, fault) != 0;
}

#undef TESSALY_SSSE3
#undef TESSALY_AVX2

} // namespace

#endif

namespace {

using Check = bool (*)(std::string_view);

Check checkFor(Validator validator) {
#ifdef TESSALY_X86_VALIDATORS
    if (validator == Validator::Avx2)
        return isWellFormedAvx2;
    if (validator == Validator::Ssse3)
        return isWellFormedSsse3;
#endif
    (void)validator;
    return isWellFormedPortable;
}

bool chooseAndCheck(std::string_view bytes);

// The validator for this processor, chosen at the first call: every thread chooses the same.
std::atomic<Check> chosenCheck{chooseAndCheck};

bool chooseAndCheck(std::string_view bytes) {
    Validator fastest = Validator::Portable;
    for (const Validator v : {Validator::Ssse3, Validator::Avx2})
        if (canValidateWith(v))
            fastest = v;
    const Check check = checkFor(fastest);
    chosenCheck.store(check, std::memory_order_relaxed);
    return check(bytes);
}

} // namespace

bool canValidateWith(Validator validator) {
    switch (validator) {
    case Validator::Portable:
        return true;
#ifdef TESSALY_X86_VALIDATORS
    case Validator::Ssse3:
        __builtin_cpu_init(); // it may be asked before the run-time library has set itself up
        return __builtin_cpu_supports("ssse3");
    case Validator::Avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#else
    case Validator::Ssse3:
    case Validator::Avx2:
        return false;
#endif
    }
    return false;
}

bool isWellFormedWith(Validator validator, std::string_view bytes) {
    // One this processor cannot run gives way to the portable one rather than crash.
    return checkFor(canValidateWith(validator) ? validator : Validator::Portable)(bytes);
}

bool isWellFormed(std::string_view bytes) {
    return chosenCheck.load(std::memory_order_relaxed)(bytes);
}

Shape shapeOf(std::string_view bytes) {
    if (isAscii(bytes))
        return Shape::Ascii;
    return isWellFormed(bytes) ? Shape::WellFormed : Shape::IllFormed;
}

std::size_t encodeUnits(std::u16string_view units, char* out) {
    char* const start = out;
    const std::size_t n = units.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = units[i];
        if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(units[i + 1])) {
            out += putUtf8(
                0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00), out);
            ++i;
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            out += putUtf8(0xFFFD, out);
        } else {
            out += putUtf8(u, out);
        }
    }
    return std::size_t(out - start);
}

QByteArray encode(QStringView text) {
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    std::size_t(text.size()));
    QByteArray out(qsizetype(units.size() * MaxOutputPerUnit), Qt::Uninitialized);
    out.truncate(qsizetype(encodeUnits(units, out.data())));
    return out;
}

std::size_t utf16Length(std::string_view wellFormed) {
    // Every byte but a continuation byte starts a character; four-byte characters count twice.
    std::size_t units = 0;
    for (const char c : wellFormed) {
        const auto b = static_cast<unsigned char>(c);
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0;
    }
    return units;
}

} // namespace CodePage
