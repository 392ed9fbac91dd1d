#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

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

// The length (2 to 4) of the well-formed multi-byte sequence that begins at `p`, or 0 when the byte
// at `p` is not the start of one (then it is a character of its own). `p` < `end`, *p >= 0x80.
inline int multiByteLength(const unsigned char* p, const unsigned char* end) {
    const unsigned lead = p[0];
    const std::ptrdiff_t left = end - p;
    auto continuation = [](unsigned b) { return (b & 0xC0u) == 0x80u; };
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && continuation(p[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3)
            return 0;
        const unsigned second = p[1];
        // No overlong forms (E0 80..9F) and no encoded surrogates (ED A0..BF).
        const bool secondOk = lead == 0xE0   ? (second >= 0xA0 && second <= 0xBF)
                              : lead == 0xED ? (second >= 0x80 && second <= 0x9F)
                                             : continuation(second);
        return secondOk && continuation(p[2]) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4)
            return 0;
        const unsigned second = p[1];
        // No overlong forms (F0 80..8F) and nothing past U+10FFFF (F4 90..BF).
        const bool secondOk = lead == 0xF0   ? (second >= 0x90 && second <= 0xBF)
                              : lead == 0xF4 ? (second >= 0x80 && second <= 0x8F)
                                             : continuation(second);
        return secondOk && continuation(p[2]) && continuation(p[3]) ? 4 : 0;
    }
    return 0; // a continuation byte, C0, C1 or F5..FF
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

// ---- Writing ----------------------------------------------------------------------------------

// The most bytes the output form of one input byte or one UTF-16 code unit takes.
inline constexpr std::size_t MaxOutputPerUnit = 3;

// The output bytes of text read from `bytes` (each byte that stands alone as the UTF-8 form of its
// character), written to `out`, which has room for MaxOutputPerUnit * bytes.size(). Returns the
// number of bytes written. Well-formed UTF-8 comes out unchanged.
std::size_t encodeBytes(std::string_view bytes, char* out);
// The same for UTF-16 code units; a lone surrogate becomes U+FFFD.
std::size_t encodeUnits(std::u16string_view units, char* out);
QByteArray encode(QStringView text);

// The number of UTF-16 code units of well-formed UTF-8.
std::size_t utf16Length(std::string_view wellFormed);

} // namespace CodePage
