// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractionSettings.h"

#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;
class SettingsStore;

// The strip's buttons.
enum class StripButton { Add, Remove, MoveLeft, MoveRight };

// The column set's row above the results list: the set's columns in one line, the buttons that
// grow and order it, and the choice of the source columns ("File", "Line") the results lead
// with. The set and the choices are stored on every change. Selecting a column makes it the one
// being edited: the settings controls show it and what they change goes into it (the settings
// panel does both, through columnChosen and updateEdited).
class ColumnSetStrip : public QWidget {
    Q_OBJECT
public:
    ColumnSetStrip(QWidget* parent, SettingsStore& store);

    // Brings the set and the source choices back from the store.
    void restore();

    const std::vector<ExtractionSettings>& columns() const { return m_columns; }
    // The column being edited (0-based), while one is selected.
    std::optional<int> edited() const;
    void append(const ExtractionSettings& column);
    // The column being edited now reads `column`; nothing while none is.
    void updateEdited(const ExtractionSettings& column);

    bool fileColumn() const;
    bool lineColumn() const;

    QListWidget* list() const { return m_list; }
    QPushButton* button(StripButton which) const;
    QCheckBox* fileBox() const { return m_file; }
    QCheckBox* lineBox() const { return m_line; }

signals:
    // "Add As Column": the controls' column is wanted at the set's end.
    void addRequested();
    // A column was selected: the controls are to show it.
    void columnChosen(const ExtractionSettings& column);
    // The set or a source choice changed: what the results show may change.
    void changed();

private:
    void store();
    void showColumns();
    void selectionChanged();
    void removeEdited();
    void moveEdited(int by);
    void enableButtons();

    SettingsStore& m_store;
    std::vector<ExtractionSettings> m_columns;
    QListWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_left = nullptr;
    QPushButton* m_right = nullptr;
    QCheckBox* m_file = nullptr;
    QCheckBox* m_line = nullptr;
    // Set while the strip itself selects a column: that is no choice of the user's.
    bool m_reselecting = false;
};
