// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/EntryPath.h"

#include <QDir>

QString repairEntryPath(QString entry) {
#ifdef Q_OS_WIN
    // "C:\" + "\" + "a.txt" gives "C:\\a.txt".
    entry.replace(QStringLiteral(":\\\\"), QStringLiteral(":\\"));
#else
    // "/" + "/" + "a.txt" gives "//a.txt". On Linux any run of leading slashes names the
    // root, so one is enough; later doubled separators are left as the folder gave them.
    qsizetype leading = 0;
    while (leading < entry.size() && entry.at(leading) == QLatin1Char('/'))
        ++leading;
    if (leading > 1)
        entry.remove(0, leading - 1);
#endif
    return entry;
}

QString entryFromFolderAndName(const QString& folder, const QString& name) {
    return repairEntryPath(folder + QDir::separator() + name);
}
