// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filelist/FolderRoutines.h"
#include "support/CommandGate.h"

#include <QObject>
#include <QStringList>

class EventQueue;
class MessageBoxService;
class QAbstractItemView;
class QMimeData;

// Files and folders dropped onto the input file list. Installed on the list and its viewport, it
// makes the whole list a drop target, header and scroll bars included: a drag that carries local
// files may drop; any other drag shows the no-drop pointer. Dropped files are added unchanged; a
// dropped folder adds the files of its whole tree (names beginning with "~" left out), in the order
// the items were dropped. Names that cannot be read as text are left out, and the user is told how
// many.
class FileDrop : public QObject {
    Q_OBJECT
public:
    // Owned by `view`.
    FileDrop(QAbstractItemView* view, EventQueue& events, MessageBoxService& messages,
             EntryAppender appendEntries);

    // The local paths a drag carries, in the order the drag source gave them. Paths whose names
    // cannot be read as text are left out and counted in `unreadable`.
    static QStringList droppedPaths(const QMimeData* data, qsizetype* unreadable = nullptr);

    // Adds the dropped paths as a drop does; `unreadable` dropped names were left out already.
    // A drop while the last one's folders are still being walked is turned away with a message.
    void addDroppedPaths(const QStringList& paths, qsizetype unreadable = 0);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EventQueue& m_events;
    MessageBoxService& m_messages;
    EntryAppender m_appendEntries;
    CommandGate m_gate;
};

namespace FileDropText {
inline const QString StillAdding =
    QStringLiteral("The files dropped before are still being added. Please wait until they are "
                   "all in, then drop again.");
} // namespace FileDropText
