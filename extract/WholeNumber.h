// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// The number recognition shared by the numeric check of the number boxes and the extraction:
// the whole text, blanks around it allowed, read as a decimal number in the user's locale (or in
// the C locale), with an optional sign, decimal part and exponent. Nothing when it is no number.
std::optional<double> parseNumber(QStringView text);

// The whole value of a number text: rounded to the nearest whole number, an exact half to the even
// neighbour, as a signed 32-bit number. A text that is no number fails with "Type mismatch", one
// outside the 32-bit range with "Overflow".
struct WholeNumber {
    bool ok = false;
    std::int32_t value = 0;
    QString error; // the description when !ok
};
WholeNumber wholeValue(QStringView text);
