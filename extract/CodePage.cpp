#include "extract/CodePage.h"

#include <bit>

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

bool isWellFormed(std::string_view bytes) {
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
