#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The single-byte code page text files are read and written in: the system's ANSI code page on
// Windows, Windows-1252 elsewhere. Every byte decodes to one UTF-16 code unit and encodes back
// to itself (the five bytes Windows-1252 leaves undefined map to the C1 controls of the same
// value), so any file passes byte for byte through extraction and saving.
namespace CodePage {

char16_t decode(std::uint8_t byte);
// The byte for a code unit, or nothing when the code page has no such character.
std::optional<std::uint8_t> encode(char16_t unit);

QString decode(std::string_view bytes);
// Whole text, or nothing when some character does not fit the code page.
std::optional<QByteArray> encode(QStringView text);
// The same for a byte string, e.g. a marker to look for in single-byte input.
std::optional<std::string> encodeToStd(QStringView text);
bool fits(std::u16string_view units);

} // namespace CodePage
