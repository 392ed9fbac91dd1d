// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/SourceText.h"

#include "extract/CodePage.h"

// Only the first byte decides: any lead 0xFF or 0xFE means UTF-16, and big-endian only for FE FF;
// FF alone or FE followed by anything else counts as little-endian.
SourceKind kindOf(std::string_view head) {
    if (head.empty())
        return SourceKind::Empty;
    const auto first = static_cast<unsigned char>(head[0]);
    if (first != 0xFF && first != 0xFE)
        return SourceKind::CodePage;
    const bool big =
        first == 0xFE && head.size() >= 2 && static_cast<unsigned char>(head[1]) == 0xFF;
    return big ? SourceKind::Utf16BigEndian : SourceKind::Utf16LittleEndian;
}

// Missing and Empty never begin with a mark; a code page source is checked for the UTF-8 mark EF
// BB BF.
bool beginsWithByteOrderMark(SourceKind kind, std::string_view head) {
    switch (kind) {
    case SourceKind::CodePage:
        return head.substr(0, 3) == std::string_view("\xEF\xBB\xBF");
    case SourceKind::Utf16LittleEndian:
        return head.substr(0, 2) == std::string_view("\xFF\xFE");
    case SourceKind::Utf16BigEndian:
        return head.substr(0, 2) == std::string_view("\xFE\xFF");
    case SourceKind::Missing:
    case SourceKind::Empty:
        break;
    }
    return false;
}

QString ReadWholeFile(const QString& path) {
    const std::unique_ptr<ByteSource> source = plainFiles().open(path);
    if (!source)
        return {};
    QByteArray bytes;
    char chunk[1 << 16];
    // Each read starts at the number of bytes already held and the loop ends when readAt returns
    // 0.
    while (const std::size_t got = source->readAt(std::uint64_t(bytes.size()), chunk, sizeof chunk))
        bytes.append(chunk, qsizetype(got));

    const SourceKind kind = kindOf(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (kind == SourceKind::Empty)
        return {};
    if (kind == SourceKind::CodePage)
        return CodePage::decode(std::string_view(bytes.constData(), std::size_t(bytes.size())));

    const bool big = kind == SourceKind::Utf16BigEndian;
    // Seven bytes, for example, give three units.
    const qsizetype units = bytes.size() / 2; // a last odd byte is dropped
    QString text(units, Qt::Uninitialized);
    source_detail::decodeUtf16(bytes.constData(), std::size_t(units), big,
                               reinterpret_cast<char16_t*>(text.data()));
    return text;
}

// Every CR is dropped, not only those before LF; a text that ends with LF gives a last empty line,
// e.g. "a\r\nb\n" gives "a", "b" and "".
QStringList SplitIntoLines(const QString& text) {
    QString t = text;
    t.remove(QChar(u'\r'));
    if (t.isEmpty())
        return {};
    return t.split(QChar(u'\n'), Qt::KeepEmptyParts);
}
