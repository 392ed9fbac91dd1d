#pragma once

#include "extract/ExtractColumns.h"

#include <QTreeView>

// ListView1: the input file list, one column "File(s)". Entries are path texts in insertion order.
// The entries live in one string list behind a model, so a list of a hundred thousand files
// costs one string each and appending many is a single insert.
class FileListView : public QTreeView, public FileListSource {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);
    ~FileListView() override;

    void AppendEntry(const QString& text);
    void AppendEntries(const QStringList& texts);
    // Removes the selected entry; the entries below move up. No selection: nothing happens.
    void RemoveCurrentEntry();
    void ClearEntries();
    int EntryCount() const;
    QString EntryText(int index) const; // 1-based; empty when out of range

    int entryCount() const override { return EntryCount(); }
    std::optional<QString> entryText(int index) const override;

    // Widths are given in twips (1/1440 inch), as the window's layout is.
    void setColumnWidthTwips(int twips);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int currentEntryRow() const; // 0-based, -1 when none
    void removeCurrentEntryQuietly();

    struct Impl;
    Impl* m_impl;
};
