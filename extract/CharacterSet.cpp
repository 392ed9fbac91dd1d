// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/CharacterSet.h"

#include "extract/CodePage.h"
#include "extract/Decompressor.h"
#include "platform/StepFailure.h"
#include "support/ErrorText.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace CharacterSet {

namespace {

// Lets a Converter close its UConverter on every return path, including the failure returns of
// openConverter.
struct CloseConverter {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

// Every sequence the set cannot map becomes one U+FFFD. The library's own substitution writes
// U+001A for a single byte in some sets, which would pass for a control character.
void replacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR)
        return; // reset, close, clone: nothing to write
    *error = U_ZERO_ERROR;
    static const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

Converter openConverter(const QByteArray& name) {
    if (name.isEmpty())
        return nullptr; // the library would open its default set
    UErrorCode error = U_ZERO_ERROR;
    Converter c(ucnv_open(name.constData(), &error));
    if (U_FAILURE(error))
        return nullptr;
    error = U_ZERO_ERROR;
    // If installing the callback fails, returning null closes the converter through its deleter,
    // so no converter runs with the library's U+001A substitution.
    ucnv_setToUCallBack(c.get(), replacementCharacter, nullptr, nullptr, nullptr, &error);
    return U_FAILURE(error) ? nullptr : std::move(c);
}

// The name a converter is shown under: its IANA or MIME name when that name leads back to it,
// else the library's own.
QString shownName(const char* canonical) {
    for (const char* standard : {"IANA", "MIME"}) {
        UErrorCode error = U_ZERO_ERROR;
        const char* name = ucnv_getStandardName(canonical, standard, &error);
        if (!name || U_FAILURE(error))
            continue;
        error = U_ZERO_ERROR;
        // Alias index 0 is the canonical name, so this checks that the standard name maps back to
        // this converter and not to another.
        const char* back = ucnv_getAlias(name, 0, &error);
        if (back && U_SUCCESS(error) && std::strcmp(back, canonical) == 0)
            return QString::fromLatin1(name);
    }
    return QString::fromLatin1(canonical);
}

// The UTF-8 form of each byte of a single-byte set, asked of the library once: a byte that
// stands for one character, always the same, whatever comes before or after it.
struct ByteTable {
    std::array<std::uint32_t, 256> bytes{}; // up to four UTF-8 bytes, first byte lowest
    std::array<std::uint8_t, 256> lengths{};
    bool asciiSame = true; // bytes below 0x80 stand for themselves
};

std::optional<ByteTable> byteTable(UConverter* converter) {
    // Only sets in which every character is exactly one byte get a table; any other set gets
    // nothing and is converted through the library.
    if (ucnv_getMaxCharSize(converter) != 1 || ucnv_getMinCharSize(converter) != 1)
        return std::nullopt;
    ByteTable table;
    for (int b = 0; b < 256; ++b) {
        // Each byte is converted from a reset state, with flush, so no byte's result depends on
        // the byte tried before it.
        ucnv_resetToUnicode(converter);
        const char byte = char(b);
        const char* source = &byte;
        UChar units[4];
        UChar* target = units;
        UErrorCode error = U_ZERO_ERROR;
        ucnv_toUnicode(converter, &target, units + 4, &source, &byte + 1, nullptr, true, &error);
        const auto count = std::size_t(target - units);
        // A library error, no output, more than two units, or two units that are not one surrogate
        // pair rejects the whole set, which then goes through the converter.
        if (U_FAILURE(error) || count == 0 || count > 2 ||
            (count == 2 && !(QChar::isHighSurrogate(units[0]) && QChar::isLowSurrogate(units[1]))))
            return std::nullopt;
        // Zeroed so the four bytes copied below are defined even for a short character: 'A' stores
        // 0x41 and three zeros, with length 1.
        char out[8] = {};
        const std::size_t length = CodePage::encodeUnits(
            std::u16string_view(reinterpret_cast<char16_t*>(units), count), out);
        std::memcpy(&table.bytes[std::size_t(b)], out, 4);
        table.lengths[std::size_t(b)] = std::uint8_t(length);
        // A single ASCII byte that maps elsewhere turns off the eight-byte copy in fromTable for
        // the whole set.
        if (b < 0x80 && (count != 1 || units[0] != b))
            table.asciiSame = false;
    }
    ucnv_resetToUnicode(converter);
    return table;
}

// The mutex serialises lookups from threads opening files at once. A null result is stored too, so
// a set without a table is probed only once per name.
std::shared_ptr<const ByteTable> cachedTable(const QByteArray& name, UConverter* converter) {
    static std::mutex mutex;
    static std::map<QByteArray, std::shared_ptr<const ByteTable>> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = tables.find(name);
    if (found != tables.end())
        return found->second;
    std::shared_ptr<const ByteTable> made;
    if (auto table = byteTable(converter))
        made = std::make_shared<const ByteTable>(*table);
    tables.emplace(name, made);
    return made;
}

constexpr std::size_t RawBytes = std::size_t(64) << 10;

// Converts an inner source to UTF-8 as it streams: raw bytes are read in RawBytes chunks into
// m_raw and turned into UTF-8 through the ByteTable or the library converter. Converted bytes the
// caller had no room for wait in m_pending for later reads.
class ConvertedSource : public ByteSource {
public:
    ConvertedSource(std::unique_ptr<ByteSource> inner, Converter converter,
                    std::shared_ptr<const ByteTable> table)
        : m_inner(std::move(inner)), m_converter(std::move(converter)), m_table(std::move(table)),
          m_raw(RawBytes) {}

    // The offset is ignored because reads are taken to follow one another. The loop runs until
    // some bytes are given: a raw chunk can convert to nothing (a sequence the converter holds
    // open), and zero would read as the end.
    std::size_t readAt(std::uint64_t, char* into, std::size_t size) override {
        std::size_t given = 0;
        while (given == 0 && size > 0) {
            if (m_pendingHead < m_pending.size()) {
                given = std::min(size, m_pending.size() - m_pendingHead);
                std::memcpy(into, m_pending.data() + m_pendingHead, given);
                m_pendingHead += given;
                break;
            }
            if (m_rawHead == m_rawTail && !fill())
                break;
            given = m_table ? fromTable(into, size) : fromConverter(into, size);
            if (given == 0 && m_rawHead == m_rawTail && m_innerEnded && m_flushed &&
                m_pendingHead == m_pending.size())
                break;
        }
        m_given += given;
        return given;
    }

    // Converted offsets do not map to file offsets, so this source is never split.
    std::optional<std::uint64_t> splittableLength() const override { return std::nullopt; }
    bool endsAtShortRead(std::uint64_t) const override {
        // A short read is the end only when the inner source has ended, the conversion has
        // flushed, and no raw or pending bytes remain.
        return m_innerEnded && m_flushed && m_rawHead == m_rawTail &&
               m_pendingHead == m_pending.size();
    }
    // The file's bytes taken in, less those still waiting to be converted.
    std::uint64_t bytesBehind(std::uint64_t) const override {
        // The inner source maps this back to its own file bytes, so a chain of converting sources
        // still reports file bytes. For example, 65536 bytes read with 1000 not yet converted
        // gives 64536.
        return m_inner->bytesBehind(m_innerAt - (m_rawTail - m_rawHead));
    }

private:
    // More raw bytes; false once the file has no more and nothing is left to flush.
    bool fill() {
        // After the inner source ends, the table path has nothing to flush. The converter path
        // gets one more call with no raw bytes, so fromConverter can flush the library's held
        // state.
        if (m_innerEnded)
            return !m_table && !m_flushed;
        m_rawHead = m_rawTail = 0;
        const std::size_t got = m_inner->readAt(m_innerAt, m_raw.data(), m_raw.size());
        m_innerAt += got;
        m_rawTail = got;
        // A short read that the inner source calls its end saves one more read that would only
        // give 0.
        if (got == 0 || (got < m_raw.size() && m_inner->endsAtShortRead(m_innerAt)))
            m_innerEnded = true;
        if (m_table && got == 0)
            m_flushed = true;
        return got != 0 || !m_table;
    }

    std::size_t fromTable(char* into, std::size_t size) {
        const ByteTable& t = *m_table;
        const auto* in = reinterpret_cast<const unsigned char*>(m_raw.data()) + m_rawHead;
        const auto* const inEnd = reinterpret_cast<const unsigned char*>(m_raw.data()) + m_rawTail;
        char* out = into;
        char* const outEnd = into + size;
        while (in != inEnd) {
            if (t.asciiSame && inEnd - in >= 8 && outEnd - out >= 8 && CodePage::eightAscii(in)) {
                std::memcpy(out, in, 8);
                in += 8, out += 8;
                continue;
            }
            const std::size_t length = t.lengths[*in];
            if (outEnd - out >= 4) {
                // With four bytes of room the whole entry is copied at once, and out advances only
                // by its length.
                std::memcpy(out, &t.bytes[*in], 4); // the spare bytes are overwritten next
            } else if (std::size_t(outEnd - out) >= length) {
                std::memcpy(out, &t.bytes[*in], length);
            } else {
                break;
            }
            out += length;
            ++in;
        }
        // A character longer than the room asked for waits, whole, for the next reads.
        if (out == into && in != inEnd) {
            const std::size_t length = t.lengths[*in];
            m_pending.resize(4);
            std::memcpy(m_pending.data(), &t.bytes[*in], 4);
            m_pending.resize(length);
            ++in;
            // Example: with size 1 and a two-byte character, one byte goes out now, m_pendingHead
            // becomes 1, and the next readAt serves the second byte from m_pending.
            out += size;
            std::memcpy(into, m_pending.data(), size);
            m_pendingHead = size;
        }
        m_rawHead = std::size_t(in - reinterpret_cast<const unsigned char*>(m_raw.data()));
        if (m_innerEnded && m_rawHead == m_rawTail)
            m_flushed = true;
        return std::size_t(out - into);
    }

    // Through the library, to UTF-16 and then to UTF-8: what does not fit waits for the next read.
    std::size_t fromConverter(char* into, std::size_t size) {
        m_pending.clear();
        m_pendingHead = 0;
        const char* source = m_raw.data() + m_rawHead;
        const char* const sourceEnd = m_raw.data() + m_rawTail;
        // Flushing happens only on the chunk after which the inner source has ended, so a sequence
        // split between chunks stays open in the converter until the rest arrives.
        const bool flush = m_innerEnded;
        for (;;) {
            UChar* target = m_units.data() + m_carry;
            UErrorCode error = U_ZERO_ERROR;
            ucnv_toUnicode(m_converter.get(), &target, m_units.data() + m_units.size(), &source,
                           sourceEnd, nullptr, flush, &error);
            std::size_t units = std::size_t(target - m_units.data());
            // A pair of surrogates is not cut in two.
            m_carry = units && QChar::isHighSurrogate(m_units[units - 1]) ? 1 : 0;
            units -= m_carry;
            const std::size_t at = m_pending.size();
            m_pending.resize(at + units * CodePage::MaxOutputPerUnit);
            const std::size_t written = CodePage::encodeUnits(
                std::u16string_view(reinterpret_cast<char16_t*>(m_units.data()), units),
                m_pending.data() + at);
            m_pending.resize(at + written);
            if (m_carry)
                m_units[0] = m_units[units];
            // Overflow means m_units filled up before the source ran out, so the loop encodes what
            // it has and converts on. Any other failure stops the file.
            if (error != U_BUFFER_OVERFLOW_ERROR) {
                if (U_FAILURE(error))
                    throw StepFailure{ErrorText::InvalidArgument};
                break;
            }
        }
        m_rawHead = std::size_t(source - m_raw.data());
        if (flush && m_rawHead == m_rawTail) {
            if (m_carry) { // a high surrogate at the very end stands alone
                const std::size_t at = m_pending.size();
                m_pending.resize(at + 3);
                m_pending.resize(
                    at + CodePage::encodeUnits(
                             std::u16string_view(reinterpret_cast<char16_t*>(m_units.data()), 1),
                             m_pending.data() + at));
                m_carry = 0;
            }
            m_flushed = true;
        }
        const std::size_t given = std::min(size, m_pending.size());
        if (given > 0) // an empty vector's data() may be null
            std::memcpy(into, m_pending.data(), given);
        m_pendingHead = given;
        return given;
    }

    std::unique_ptr<ByteSource> m_inner;
    Converter m_converter;
    std::shared_ptr<const ByteTable> m_table;
    std::vector<char> m_raw;
    std::size_t m_rawHead = 0, m_rawTail = 0;
    std::uint64_t m_innerAt = 0;
    bool m_innerEnded = false;
    bool m_flushed = false;
    std::array<UChar, 16384> m_units{};
    std::size_t m_carry = 0;
    std::vector<char> m_pending;
    std::size_t m_pendingHead = 0;
    std::uint64_t m_given = 0;
};

} // namespace

QStringList offered() {
    static const QStringList names = [] {
        QStringList list;
        const int32_t count = ucnv_countAvailable();
        for (int32_t i = 0; i < count; ++i)
            if (const char* canonical = ucnv_getAvailableName(i))
                list << shownName(canonical);
        std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return list;
    }();
    return names;
}

std::optional<QString> known(const QString& name) {
    const QByteArray latin = name.toLatin1();
    // A name with characters outside Latin-1 does not survive toLatin1 unchanged. The empty name
    // would open the library's default set.
    if (name.isEmpty() || QString::fromLatin1(latin) != name)
        return std::nullopt;
    UErrorCode error = U_ZERO_ERROR;
    const char* canonical = ucnv_getAlias(latin.constData(), 0, &error);
    // Opening a converter checks that the alias is usable and that the U+FFFD callback can be
    // installed. The converter is closed at once.
    if (!canonical || U_FAILURE(error) || !openConverter(latin))
        return std::nullopt;
    return shownName(canonical);
}

std::unique_ptr<ByteSource> converted(std::unique_ptr<ByteSource> source, const QString& name) {
    // A null source (a path naming no file) stays null.
    if (name.isEmpty() || !source)
        return source;
    const QByteArray latin = name.toLatin1();
    Converter converter = openConverter(latin);
    if (!converter)
        throw StepFailure{ErrorText::InvalidArgument};
    // The set is that of the text, not of its packing.
    source = unpacked(std::move(source));
    // A null table, for a set that is not single-byte, sends every read through the converter.
    std::shared_ptr<const ByteTable> table = cachedTable(latin, converter.get());
    return std::make_unique<ConvertedSource>(std::move(source), std::move(converter),
                                             std::move(table));
}

} // namespace CharacterSet
