// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/RunInputs.h"
#include "support/RowBlocks.h"

#include <QTreeView>

#include <vector>

class QAction;

// ListView1: the input file list, one column "File(s)". Entries are path texts in insertion order,
// each with an identity of its own (see RunInputs.h), so that a run follows the entries however
// the list changes under it. The entries live in one string list behind a model, so a list of a
// hundred thousand files costs one string each and appending many is a single insert.
class FileListView : public QTreeView, public FileListSource {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);
    ~FileListView() override;

    void AppendEntry(const QString& text);
    void AppendEntries(const QStringList& texts);
    // Removes the selected entry; the entries below move up. No selection: nothing happens.
    void RemoveCurrentEntry();
    // Removes every selected entry at once; the others close up in their order.
    void RemoveSelectedEntries();
    void ClearEntries();
    int EntryCount() const override;
    QString EntryText(int index) const; // 1-based; empty when out of range

    std::optional<ListedEntry> entryAfter(EntryId id) const override;
    int countAfter(EntryId id) const override;

    // Widths are given in twips (1/1440 inch), as the window's layout is.
    void setColumnWidthTwips(int twips);

    // The entry the user sees highlighted (the current one when selected, else the first
    // selected), or nothing when none is.
    std::optional<QString> highlightedEntry() const;

    // The context menu's commands, in their order: "Preview With Current Settings",
    // "Remove Selected", "Open Containing Folder".
    QAction* previewAction() const;
    QAction* removeSelectedAction() const;
    QAction* openFolderAction() const;

signals:
    // The highlighted entry, or the entries, changed: what a preview shows may have changed.
    void highlightChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int currentEntryRow() const; // 0-based, -1 when none
    // Removes blocks of entries (first, last; sorted, apart) and highlights the next one.
    void removeRanges(const std::vector<RowRange>& ranges);
    void removeCurrentEntryQuietly();

    struct Impl;
    Impl* m_impl;
};

namespace FileListText {
inline const QString PreviewWithCurrentSettings = QStringLiteral("Preview With Current Settings");
inline const QString RemoveSelected = QStringLiteral("Remove Selected");
inline const QString OpenContainingFolder = QStringLiteral("Open Containing Folder");
} // namespace FileListText
