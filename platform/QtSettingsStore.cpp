#include "platform/QtSettingsStore.h"

#include <QStringList>
#include <QVariant>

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
} // namespace

namespace {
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

QtSettingsStore::QtSettingsStore() : m_settings(perUserSettings()) {
    m_settings->beginGroup(SectionName);
}

QtSettingsStore::QtSettingsStore(const QString& iniFilePath)
    : m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat)) {
    m_settings->beginGroup(SectionName);
}

QtSettingsStore::~QtSettingsStore() = default;

QString QtSettingsStore::ReadSetting(const QString& key, const QString& defaultValue) const {
    if (!m_settings->contains(key))
        return defaultValue;
    return valueText(m_settings->value(key));
}

void QtSettingsStore::WriteSetting(const QString& key, const QString& value) {
    // A null QString would be written as an invalid value and read back as absent; the empty
    // text is a value of its own.
    m_settings->setValue(key, value.isNull() ? QStringLiteral("") : value);
    m_settings->sync();
    m_lastWriteOk = m_settings->status() == QSettings::NoError;
}

QString QtSettingsStore::location() const {
    return m_settings->fileName();
}
