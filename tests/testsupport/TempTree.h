// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real folder tree in a temporary folder. Paths are relative to the root and use "/";
// a path ending in "/" is a folder, anything else a file (its folders are made as needed).
class TempTree {
public:
    explicit TempTree(const QStringList& paths = {}) {
        for (const QString& path : paths)
            add(path);
    }

    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const {
        return m_dir.path() + QLatin1Char('/') + relative;
    }

    void add(const QString& relative) {
        if (relative.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(path(relative));
            return;
        }
        const QString full = path(relative);
        QDir().mkpath(full.section(QLatin1Char('/'), 0, -2));
        QFile file(full);
        if (file.open(QIODevice::WriteOnly))
            file.write(relative.toUtf8());
    }

    // The entries these relative paths give under the root, in the given order.
    QStringList full(const QStringList& relatives) const {
        QStringList out;
        for (const QString& r : relatives)
            out << path(r);
        return out;
    }

private:
    QTemporaryDir m_dir;
};
