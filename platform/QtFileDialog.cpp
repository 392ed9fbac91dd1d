// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

QString QtFileDialog::translateFilter(const QString& windowsFilter) {
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    // The text splits into pairs of name and patterns. The trailing '|' leaves an empty last part
    // with no partner, which the bound i + 1 < size skips: "A (*.a)|*.a|B (*.*)|*.*|" gives five
    // parts, pairs at 0 and 2.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            if (p.isEmpty())
                continue;
            // "*.*" becomes "*", so files without an extension match too.
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        // A pair whose patterns are all blank yields no filter at all.
        if (patterns.isEmpty())
            continue;
        patterns.removeDuplicates();
        // Qt reads the patterns out of the parentheses of the name: put the real ones there.
        static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        // A name such as "All Files (*.*)" loses its trailing parentheses and becomes "All Files
        // (*)". A name that was nothing but parentheses falls back to its patterns.
        name.remove(shownPatterns);
        if (name.isEmpty())
            name = patterns.join(QLatin1Char(' '));
        filters << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    // Qt separates filters with ";;".
    return filters.join(QStringLiteral(";;"));
}

QString QtFileDialog::startFolder() const {
    // Never the working folder the program happened to be started in.
    if (!m_startFolder.isEmpty() && QFileInfo(m_startFolder).isDir())
        return m_startFolder;
    // The start folder is used only while it still exists as a folder.
    return QDir::homePath();
}

QStringList QtFileDialog::getOpenFileNames(const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), title, startFolder(),
                                         translateFilter(filter), nullptr,
                                         QFileDialog::DontUseNativeDialog);
}

// The initial name is placed in the start folder, so the dialog opens there with it filled in.
QString QtFileDialog::getSaveFileName(const QString& title, const QString& filter,
                                      const QString& initialName) {
    // The commands ask about overwriting themselves, in their own words.
    return QFileDialog::getSaveFileName(
        QApplication::activeWindow(), title, QDir(startFolder()).filePath(initialName),
        translateFilter(filter), nullptr,
        QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
}
