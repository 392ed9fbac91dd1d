// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/WholeNumber.h"

#include "support/ErrorText.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

QStringView trimBlanks(QStringView text) {
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.sliced(b, e - b);
}

std::optional<double> readWith(QLocale locale, QStringView text) {
    // Thousands separators would make "1,5" mean fifteen in one locale and one and a half in
    // the next; only plain decimals (with sign, fraction and exponent) are numbers here.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> parseNumber(QStringView text) {
    const QStringView t = trimBlanks(text);
    if (t.isEmpty())
        return std::nullopt;
    // Plain digits are the same number in every locale: no locale need be asked (a run asks
    // for every file).
    if (t.size() <= 9) {
        double plain = 0;
        bool digits = true;
        for (const QChar c : t) {
            digits = digits && c >= u'0' && c <= u'9';
            plain = plain * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return plain;
    }
    if (auto v = readWith(QLocale(), t))
        return v;
    return readWith(QLocale::c(), t);
}

WholeNumber wholeValue(QStringView text) {
    WholeNumber out;
    const auto number = parseNumber(text);
    if (!number) {
        out.error = ErrorText::TypeMismatch;
        return out;
    }
    // The default rounding mode takes an exact half to the even neighbour: 2.5 gives 2, 3.5
    // gives 4.
    const double rounded = std::nearbyint(*number);
    if (rounded < double(std::numeric_limits<std::int32_t>::min()) ||
        rounded > double(std::numeric_limits<std::int32_t>::max())) {
        out.error = ErrorText::Overflow;
        return out;
    }
    out.ok = true;
    out.value = static_cast<std::int32_t>(rounded);
    return out;
}
