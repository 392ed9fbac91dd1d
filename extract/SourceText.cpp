#include "extract/SourceText.h"

#include "extract/CodePage.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"

#include <QFileInfo>

namespace {

[[noreturn]] void failOpen(const QFile& file) {
    const QFileInfo info(file.fileName());
    if (!info.exists())
        throw StepFailure{ErrorText::FileNotFound};
    if (file.error() == QFileDevice::PermissionsError || !info.isReadable())
        throw StepFailure{ErrorText::PermissionDenied};
    throw StepFailure{ErrorText::PathFileAccessError};
}

} // namespace

SourceFile::SourceFile(const QString& path) {
    if (!FileExists(path))
        return; // m_kind stays Missing: no text, no message
    const QFileInfo info(path);
    // Only ordinary files are read: a folder has no text, and a device or pipe could feed the
    // extraction forever.
    if (!info.isFile())
        throw StepFailure{ErrorText::PathFileAccessError};
    if (info.size() <= 0) {
        m_kind = SourceKind::Empty;
        return;
    }
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        failOpen(m_file);

    char head[2] = {0, 0};
    const qint64 got = m_file.read(head, 2);
    if (got < 0)
        throw StepFailure{ErrorText::DeviceIOError};
    const auto first = static_cast<unsigned char>(head[0]);
    const auto second = static_cast<unsigned char>(head[1]);
    if (got >= 1 && (first == 0xFF || first == 0xFE))
        m_kind = (first == 0xFE && got == 2 && second == 0xFF) ? SourceKind::Utf16BigEndian
                                                               : SourceKind::Utf16LittleEndian;
    else
        m_kind = SourceKind::CodePage;
    if (!m_file.seek(0))
        throw StepFailure{ErrorText::DeviceIOError};
}

std::size_t SourceFile::read(char* into, std::size_t size) {
    if (!m_file.isOpen())
        return 0;
    const qint64 got = m_file.read(into, qint64(size));
    if (got < 0)
        throw StepFailure{ErrorText::DeviceIOError};
    return std::size_t(got);
}

bool SourceFile::atEnd() const {
    return !m_file.isOpen() || m_file.pos() >= m_file.size();
}

QString ReadWholeFile(const QString& path) {
    SourceFile file(path);
    switch (file.kind()) {
    case SourceKind::Missing:
    case SourceKind::Empty:
        return {};
    default:
        break;
    }
    QByteArray bytes;
    char chunk[1 << 16];
    while (const std::size_t got = file.read(chunk, sizeof chunk))
        bytes.append(chunk, qsizetype(got));

    if (file.kind() == SourceKind::CodePage)
        return CodePage::decode(std::string_view(bytes.constData(), std::size_t(bytes.size())));

    const bool big = file.kind() == SourceKind::Utf16BigEndian;
    const qsizetype units = bytes.size() / 2; // a last odd byte is dropped
    QString text(units, Qt::Uninitialized);
    source_detail::decodeUtf16(bytes.constData(), std::size_t(units), big,
                               reinterpret_cast<char16_t*>(text.data()));
    return text;
}

QStringList SplitIntoLines(const QString& text) {
    QString t = text;
    t.remove(QChar(u'\r'));
    if (t.isEmpty())
        return {};
    return t.split(QChar(u'\n'), Qt::KeepEmptyParts);
}
