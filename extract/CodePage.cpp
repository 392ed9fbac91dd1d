#include "extract/CodePage.h"

#include <array>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

struct Tables {
    std::array<char16_t, 256> toUnit{};
    // Reverse map for the code units that are not bytes themselves (0x80..0x9F of 1252 and
    // anything a Windows ANSI page maps elsewhere).
    std::array<std::int16_t, 65536> toByte{};

    Tables() {
        toByte.fill(-1);
        for (int b = 0; b < 256; ++b)
            toUnit[b] = static_cast<char16_t>(b);
#ifdef Q_OS_WIN
        CPINFO info{};
        if (GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1) {
            for (int b = 0; b < 256; ++b) {
                const char in = static_cast<char>(b);
                wchar_t out = 0;
                if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) == 1)
                    toUnit[b] = static_cast<char16_t>(out);
            }
        } else {
            applyWindows1252();
        }
#else
        applyWindows1252();
#endif
        for (int b = 255; b >= 0; --b)
            toByte[toUnit[b]] = static_cast<std::int16_t>(b);
    }

    void applyWindows1252() {
        // 0x80..0x9F; 0x81, 0x8D, 0x8F, 0x90 and 0x9D stay the C1 controls of the same value.
        static constexpr char16_t high[32] = {
            0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
        for (int i = 0; i < 32; ++i)
            toUnit[0x80 + i] = high[i];
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

} // namespace

namespace CodePage {

char16_t decode(std::uint8_t byte) { return tables().toUnit[byte]; }

std::optional<std::uint8_t> encode(char16_t unit) {
    const auto b = tables().toByte[unit];
    if (b < 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(b);
}

QString decode(std::string_view bytes) {
    const auto& t = tables();
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    auto* dst = reinterpret_cast<char16_t*>(out.data());
    for (const char c : bytes)
        *dst++ = t.toUnit[static_cast<std::uint8_t>(c)];
    return out;
}

template <class Out> static std::optional<Out> encodeAs(QStringView text) {
    const auto& t = tables();
    Out out;
    out.resize(static_cast<decltype(out.size())>(text.size()));
    auto* dst = out.data();
    for (const QChar c : text) {
        const auto b = t.toByte[c.unicode()];
        if (b < 0)
            return std::nullopt;
        *dst++ = static_cast<char>(b);
    }
    return out;
}

std::optional<QByteArray> encode(QStringView text) { return encodeAs<QByteArray>(text); }

std::optional<std::string> encodeToStd(QStringView text) { return encodeAs<std::string>(text); }

bool fits(std::u16string_view units) {
    const auto& t = tables();
    for (const char16_t u : units)
        if (t.toByte[u] < 0)
            return false;
    return true;
}

} // namespace CodePage
