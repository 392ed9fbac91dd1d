// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtSettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString SectionName = QStringLiteral("Tessaly");
const QString OrganizationName = QStringLiteral("Quorvane");

// Every value is written as one QString, so it comes back as one. A value that arrives as a list
// was typed into the file by hand ("a, b" without quotes): give back its parts joined again.
QString valueText(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

bool continues(const QByteArray& line) {
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r'))
        --end;
    qsizetype backslashes = 0;
    while (end > backslashes && line[end - 1 - backslashes] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

std::unique_ptr<QSettings> perUserSettings() {
#ifdef Q_OS_WIN
    // Without an application name Qt would use "Software\Quorvane\OrganizationDefaults".
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\") +
                                           OrganizationName,
                                       QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       OrganizationName, QString());
#endif
}
} // namespace

// Enough of a file's state to tell that nobody wrote it since: a rewrite puts a new file in place.
struct QtSettingsStore::FileState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileState of(const QString& path) {
        FileState state;
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return state;
        state.exists = true;
        state.device = info.st_dev;
        state.inode = info.st_ino;
        state.size = info.st_size;
        state.modified = info.st_mtim;
        return state;
    }
    bool operator==(const FileState& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

QtSettingsStore::QtSettingsStore() : m_settings(perUserSettings()) {
    m_settings->beginGroup(SectionName);
    noteFileState();
}

QtSettingsStore::QtSettingsStore(const QString& iniFilePath)
    : m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat)) {
    m_settings->beginGroup(SectionName);
    noteFileState();
}

QtSettingsStore::~QtSettingsStore() = default;

void QtSettingsStore::noteFileState() {
    m_synced = std::make_unique<FileState>(FileState::of(m_settings->fileName()));
}

bool QtSettingsStore::fileIsAsSynced() const {
    return m_synced && *m_synced == FileState::of(m_settings->fileName());
}

QString QtSettingsStore::ReadSetting(const QString& key, const QString& defaultValue) const {
    if (!m_settings->contains(key))
        return defaultValue;
    QString value = valueText(m_settings->value(key));
    // Typed into the file, not by this program's boxes at their keys: as if it were not there.
    if (value.size() > MaxValueLength)
        return defaultValue;
    return value;
}

void QtSettingsStore::WriteSetting(const QString& key, const QString& value) {
    // A null QString would be written as an invalid value and read back as absent; the empty
    // text is a value of its own.
    const QString stored = value.isNull() ? QStringLiteral("") : value;
    // The file already holds it, as this store last saw it: rewriting it would change nothing.
    if (m_lastWriteOk && fileIsAsSynced() && m_settings->contains(key) &&
        valueText(m_settings->value(key)) == stored)
        return;
    m_settings->setValue(key, stored);
    m_settings->sync();
    m_lastWriteOk = m_settings->status() == QSettings::NoError;
    noteFileState();
}

bool QtSettingsStore::keepAside() {
    if (!m_keptAside.isEmpty())
        return true;
    // The same bytes under a second name, not a copy; where none can be made, the file is left
    // as it is rather than lose what it holds.
    const QString path = m_settings->fileName();
    const QByteArray original = QFile::encodeName(path);
    for (int n = 1; n < 100; ++n) {
        const QString name =
            path + QStringLiteral(".bak") + (n == 1 ? QString() : QStringLiteral(".%1").arg(n));
        if (::link(original.constData(), QFile::encodeName(name).constData()) == 0) {
            m_keptAside = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool QtSettingsStore::keepOnlyLinesOf(const QStringList& keys) {
    // Read line by line, without making sense of what is not kept: the lines of the declared
    // keys in the section go to the new file byte for byte, so they read as they did.
    const QString path = m_settings->fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QSet<QByteArray> wanted = [&] {
        QSet<QByteArray> names;
        for (const QString& key : keys)
            names.insert(key.toUtf8());
        return names;
    }();
    const QByteArray section = "[" + SectionName.toUtf8() + "]";
    // A line this long holds a value beyond the longest, however it is escaped.
    const qint64 longestLine = 8 * MaxValueLength;
    QByteArray kept = section + "\n";
    bool inSection = false;
    bool leavesOut = false; // a line that the new file would not hold
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // A backslash at the end (not one escaped by another) carries the line on.
        while (!file.atEnd() && continues(line) && line.size() <= longestLine)
            line += file.readLine();
        const QByteArray text = line.trimmed();
        if (text.startsWith('[')) {
            inSection = text == section;
            leavesOut = leavesOut || !inSection;
            continue;
        }
        const qsizetype equals = text.indexOf('=');
        if (inSection && equals > 0 && line.size() <= longestLine &&
            wanted.contains(text.left(equals).trimmed())) {
            kept += text;
            kept += '\n';
        } else {
            leavesOut = leavesOut || !text.isEmpty();
        }
    }
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();
    // A file of the program's own keys alone stays as it is: nothing to keep aside, nothing gained.
    if (!leavesOut)
        return true;
    if (!keepAside())
        return false;
    QSaveFile slim(path);
    if (!slim.open(QIODevice::WriteOnly) || slim.write(kept) != kept.size() || !slim.commit())
        return false;
    m_settings->sync(); // reads the new file in place of the old one
    return m_settings->status() == QSettings::NoError;
}

void QtSettingsStore::declareKeys(const QStringList& keys) {
    const QFileInfo file(m_settings->fileName());
    if (!file.isFile())
        return;
    // Far beyond what the program writes: the rest is never parsed, let alone rewritten.
    if (file.size() > MaxFileSize && !keepOnlyLinesOf(keys))
        return;
    // Values the program's boxes never held at their keys: out of the file, which keeps the rest.
    QStringList overLong;
    for (const QString& key : keys)
        if (m_settings->contains(key) && valueText(m_settings->value(key)).size() > MaxValueLength)
            overLong << key;
    if (!overLong.isEmpty() && keepAside()) {
        for (const QString& key : std::as_const(overLong))
            m_settings->remove(key);
        m_settings->sync();
    }
    m_lastWriteOk = m_settings->status() == QSettings::NoError;
    noteFileState();
}

QString QtSettingsStore::location() const {
    return m_settings->fileName();
}
