// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileDrop.h"

#include "platform/MessageBoxService.h"
#include "support/CommandSteps.h"

#include <QAbstractItemView>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <new>

FileDrop::FileDrop(QAbstractItemView* view, EventQueue& events, MessageBoxService& messages,
                   EntryAppender appendEntries)
    : QObject(view), m_events(events), m_messages(messages),
      m_appendEntries(std::move(appendEntries)), m_gate(FileDropText::StillAdding) {
    // Drags over the items reach the viewport; drags over the header and the scroll bars, which
    // take no drops themselves, reach the list.
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

QStringList FileDrop::droppedPaths(const QMimeData* data, qsizetype* unreadable) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        if (path.isEmpty())
            continue;
        // The address carries the name's bytes; bytes that are no text would be lost in the path.
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (url.host().isEmpty() && bytes != QFile::encodeName(url.toLocalFile())) {
            if (unreadable)
                ++*unreadable;
            continue;
        }
        paths.append(path);
    }
    return paths;
}

void FileDrop::addDroppedPaths(const QStringList& paths, qsizetype unreadable) {
    m_gate.run(m_messages, [&] {
        // Nothing here may escape into the event loop. A folder that cannot be read is skipped
        // quietly (a drop has no report of its own); if the program ends during a yield, or
        // memory runs out, the rest of the drop is dropped.
        try {
            qsizetype skipped = unreadable;
            for (const QString& path : paths) {
                if (!isFolderToWalk(path)) {
                    // Files are added unchanged, also ones that vanished meanwhile: the
                    // extraction tells the user about a file it cannot read.
                    m_appendEntries(QStringList{path});
                    continue;
                }
                QStringList folders{folderListEntry(path)};
                CollectSubfolders(folders, true, m_events);
                for (const QString& folder : folders) {
                    const QStringList entries =
                        folderEntries(folder, QStringLiteral("*.*"), true, nullptr, &skipped);
                    if (!entries.isEmpty())
                        m_appendEntries(entries);
                }
            }
            if (skipped > 0)
                m_messages.inform(unreadableNamesText(skipped));
        } catch (const CommandAborted&) {
        } catch (const std::bad_alloc&) {
        }
    });
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        qsizetype unreadable = 0;
        if (droppedPaths(drag->mimeData(), &unreadable).isEmpty() && unreadable == 0)
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        qsizetype unreadable = 0;
        const QStringList paths = droppedPaths(drop->mimeData(), &unreadable);
        if (paths.isEmpty() && unreadable == 0) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // Walk after the drop has completed, so the application the files came from is not held
        // up while a large folder is read.
        QMetaObject::invokeMethod(
            this, [this, paths, unreadable] { addDroppedPaths(paths, unreadable); },
            Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
