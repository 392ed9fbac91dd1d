// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The system code page: how the bytes of a file that is not UTF-16 become characters, and how
// characters become the bytes of every text file the program writes. Here the system code page is
// UTF-8. Each well-formed UTF-8 sequence is one character; each byte outside a well-formed
// sequence stands alone for its Windows-1252 character (0x81, 0x8D, 0x8F, 0x90 and 0x9D for the C1
// controls of the same value), so files written by older Windows programs still read as their
// authors meant, and nothing is ever dropped. Output is well-formed UTF-8 without a byte order
// mark. A build for a system with another code page replaces this module and nothing else.
namespace CodePage {

// ---- Reading ----------------------------------------------------------------------------------

namespace detail {

// For each byte as the first of a multi-byte sequence: the sequence's length (0 when none begins
// with it) and the range its second byte must lie in, which rules out overlong forms, encoded
// surrogates and anything past U+10FFFF.
struct LeadByte {
    std::uint8_t length = 0, low = 0, high = 0;
};
constexpr std::array<LeadByte, 256> leadBytes() {
    std::array<LeadByte, 256> table{};
    for (int b = 0xC2; b <= 0xDF; ++b)
        table[b] = {2, 0x80, 0xBF};
    for (int b = 0xE0; b <= 0xEF; ++b)
        table[b] = {3, 0x80, 0xBF};
    table[0xE0] = {3, 0xA0, 0xBF};
    table[0xED] = {3, 0x80, 0x9F};
    for (int b = 0xF0; b <= 0xF4; ++b)
        table[b] = {4, 0x80, 0xBF};
    table[0xF0] = {4, 0x90, 0xBF};
    table[0xF4] = {4, 0x80, 0x8F};
    return table;
}
inline constexpr std::array<LeadByte, 256> LeadBytes = leadBytes();

} // namespace detail

// The length (2 to 4) of the well-formed multi-byte sequence that begins at `p`, or 0 when the byte
// at `p` is not the start of one (then it is a character of its own). `p` < `end`, *p >= 0x80.
inline int multiByteLength(const unsigned char* p, const unsigned char* end) {
    const detail::LeadByte lead = detail::LeadBytes[p[0]];
    if (lead.length == 0 || end - p < lead.length || p[1] < lead.low || p[1] > lead.high)
        return 0;
    if (lead.length >= 3 && (p[2] & 0xC0) != 0x80)
        return 0;
    if (lead.length == 4 && (p[3] & 0xC0) != 0x80)
        return 0;
    return lead.length;
}

// Up to eight bytes from `p` as lanes, byte i in bits 8i to 8i + 7, zeros after the last.
inline std::uint64_t byteLanes(const unsigned char* p, std::size_t available) {
    std::uint64_t w = 0;
    if (available >= 8)
        std::memcpy(&w, p, 8); // one load: a copy of variable length would go through memory
    else
        std::memcpy(&w, p, available);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i)
            swapped |= ((w >> (8 * i)) & 0xFF) << (56 - 8 * i);
        w = swapped;
    }
    return w;
}

// The lanes (as their high bit) whose byte, masked to its low seven bits, is zero.
inline std::uint64_t zeroLanes(std::uint64_t masked) {
    return ~(masked + 0x7F7F7F7F7F7F7F7Full) & 0x8080808080808080ull;
}

// True when none of the eight bytes at `p` has its high bit set.
inline bool eightAscii(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return (word & 0x8080808080808080ull) == 0;
}

// True when every byte is ASCII, eight bytes at a time. Rows are mostly short: below eight bytes
// a few overlapping loads, no loop.
inline bool isAscii(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n >= 8) {
        std::uint64_t any = 0;
        std::size_t at = 0;
        auto word = [p](std::size_t from) {
            std::uint64_t w;
            std::memcpy(&w, p + from, 8);
            return w;
        };
        for (; at + 32 <= n; at += 32)
            if ((word(at) | word(at + 8) | word(at + 16) | word(at + 24)) & 0x8080808080808080ull)
                return false;
        for (; at + 8 <= n; at += 8)
            any |= word(at);
        return ((any | word(n - 8)) & 0x8080808080808080ull) == 0;
    }
    if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        return ((a | b) & 0x80808080u) == 0;
    }
    unsigned all = 0;
    for (std::size_t i = 0; i < n; ++i)
        all |= p[i];
    return all < 0x80;
}

// The character a byte outside any well-formed sequence stands for (never an ASCII byte).
char16_t strayCharacter(unsigned char byte);

// The UTF-16 code units of `bytes`, appended to `out`.
void decodeAppend(std::string_view bytes, std::u16string& out);
QString decode(std::string_view bytes);

enum class Shape { Ascii, WellFormed, IllFormed };
// Whether `bytes` hold only ASCII, only well-formed UTF-8, or some byte that stands alone.
Shape shapeOf(std::string_view bytes);
// True when no byte stands alone (ASCII included). Runs the fastest validator this processor
// offers, chosen once.
bool isWellFormed(std::string_view bytes);

// The validators behind isWellFormed, which must all give the same answers: eight bytes at a
// time on any processor, 16 or 32 at a time with the vector instructions of x86-64 processors
// that have them.
enum class Validator { Portable, Ssse3, Avx2 };
// True when this build on this processor can run `validator`.
bool canValidateWith(Validator validator);
// isWellFormed by one validator; the portable one stands in for one canValidateWith refuses.
bool isWellFormedWith(Validator validator, std::string_view bytes);

// ---- Writing ----------------------------------------------------------------------------------

// The most bytes the output form of one UTF-16 code unit takes.
inline constexpr std::size_t MaxOutputPerUnit = 3;

// The output bytes of UTF-16 code units, written to `out`, which has room for
// MaxOutputPerUnit * units.size(); the number of bytes written. A lone surrogate becomes U+FFFD.
std::size_t encodeUnits(std::u16string_view units, char* out);
QByteArray encode(QStringView text);

// The number of UTF-16 code units of well-formed UTF-8.
std::size_t utf16Length(std::string_view wellFormed);

} // namespace CodePage
