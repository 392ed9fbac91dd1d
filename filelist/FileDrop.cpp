#include "filelist/FileDrop.h"

#include "platform/MessageBoxService.h"
#include "support/CommandSteps.h"

#include <QAbstractItemView>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <new>

FileDrop::FileDrop(QAbstractItemView* view, EventQueue& events, MessageBoxService& messages,
                   EntryAppender appendEntries)
    : QObject(view), m_events(events), m_messages(messages),
      m_appendEntries(std::move(appendEntries)), m_gate(FileDropText::StillAdding) {
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->viewport()->installEventFilter(this);
}

QStringList FileDrop::droppedPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

void FileDrop::addDroppedPaths(const QStringList& paths) {
    m_gate.run(m_messages, [&] {
        // Nothing here may escape into the event loop. A folder that cannot be read is skipped
        // quietly (a drop has no report of its own); if the program ends during a yield, or
        // memory runs out, the rest of the drop is dropped.
        try {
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
                    const QStringList entries = folderEntries(folder, QStringLiteral("*.*"), true);
                    if (!entries.isEmpty())
                        m_appendEntries(entries);
                }
            }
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
        if (droppedPaths(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = droppedPaths(drop->mimeData());
        if (paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // Walk after the drop has completed, so the application the files came from is not held
        // up while a large folder is read.
        QMetaObject::invokeMethod(
            this, [this, paths] { addDroppedPaths(paths); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
