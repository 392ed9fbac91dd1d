#pragma once

#include "extract/ExtractionRun.h"

#include <QTreeView>

// ListView1: the input file list, one column "File(s)". Entries are path texts in insertion order.
class FileListView : public QTreeView, public FileListSource {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);
    ~FileListView() override;

    void AppendEntry(const QString& text);
    void AppendEntries(const QStringList& texts);
    void RemoveCurrentEntry();
    void ClearEntries();
    int EntryCount() const;
    QString EntryText(int index) const; // 1-based; empty when out of range

    int entryCount() const override { return EntryCount(); }
    std::optional<QString> entryText(int index) const override;

private:
    struct Impl;
    Impl* m_impl;
};
